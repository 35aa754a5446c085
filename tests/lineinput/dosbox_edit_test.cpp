// The line editor in DOSBox: keys through the BIOS keyboard buffer, the field, the hardware
// cursor and the BIOS insert bit as DOSBox's BIOS and video memory show them.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "dosbox_session.h"
#include "edit_probe_log.h"

namespace {

std::string Cells(const ProbeWait& w) { return std::string(reinterpret_cast<const char*>(w.Field), ProbeFieldCells); }

class EditorInDosbox : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = new DosboxSession("EditorInDosbox");
    session_->AddProgram("EDITTEST");
    ranOk_ = session_->Run({DosboxSession::RunRecorded("EDITTEST", "EDIT"), DosboxSession::DumpScreen("EDIT.SCR")});
    std::string raw = session_->ReadText("EDIT.LOG");
    loaded_ = raw.size() == sizeof log_;
    if (loaded_) memcpy(&log_, raw.data(), sizeof log_);
  }
  static void TearDownTestSuite() { delete session_; }
  void SetUp() override {
    ASSERT_TRUE(ranOk_);
    ASSERT_EQ(session_->ExitCode("EDIT"), 0);
    ASSERT_TRUE(loaded_) << "EDIT.LOG missing or of the wrong size";
    ASSERT_EQ(log_.Count, 38);
  }
  // The hardware cursor's 1-based column at wait i, and the expected one for a position and
  // scroll offset.
  static int Column(int i) { return log_.Waits[i].CursorColumn + 1; }
  static int ColumnOf(int pos, int offset) { return ProbeFieldColumn + pos - 1 - offset; }

  static DosboxSession* session_;
  static bool ranOk_, loaded_;
  static ProbeLog log_;
};
DosboxSession* EditorInDosbox::session_;
bool EditorInDosbox::ranOk_, EditorInDosbox::loaded_;
ProbeLog EditorInDosbox::log_;

constexpr uint16_t Tall = 0x0507, Normal = 0x0607;
const std::string Typed = "abcdefghijklmnopqrstuvwxyz0123";

TEST_F(EditorInDosbox, FieldScrollsOneCellPerCharacterOnceFull) {
  for (int k = 0; k <= 30; ++k) {
    SCOPED_TRACE(k);
    const ProbeWait& w = log_.Waits[k];
    int offset = k + 1 > ProbeFieldCells ? k + 1 - ProbeFieldCells : 0;
    std::string shown = Typed.substr(size_t(offset), size_t(k - offset));
    EXPECT_EQ(Cells(w), shown + std::string(ProbeFieldCells - shown.size(), ' '));
    EXPECT_EQ(Column(k), ColumnOf(k + 1, offset));
    EXPECT_EQ(w.CursorRow + 1, ProbeRow);
  }
  // Home scrolls back to the start; End and a Backspace at the end pull the text right.
  EXPECT_EQ(Cells(log_.Waits[32]), Typed.substr(0, 20));
  EXPECT_EQ(Column(32), ColumnOf(1, 0));
  EXPECT_EQ(Cells(log_.Waits[36]), "lmnopqrstuvwxyz0123 ");
  EXPECT_EQ(Column(36), ColumnOf(31, 11));
  EXPECT_EQ(Cells(log_.Waits[37]), Typed.substr(10, 19) + " ");
  EXPECT_EQ(Column(37), ColumnOf(30, 10));
}

TEST_F(EditorInDosbox, CursorShapeAndBiosInsertBitFollowTheMode) {
  for (int i = 0; i < 38; ++i) {
    SCOPED_TRACE(i);
    bool insert = i <= 30 || i >= 35;  // Ins at wait 30 switches to overtype, at 34 back
    EXPECT_EQ(log_.Waits[i].CursorShape, insert ? Tall : Normal);
    EXPECT_EQ(log_.Waits[i].ShiftFlags & 0x80, insert ? 0x80 : 0);
  }
  // Overtype replaced the first character instead of inserting.
  EXPECT_EQ(Cells(log_.Waits[33]).substr(0, 3), "Xbc");
}

TEST_F(EditorInDosbox, ResultAndScreenAfterTheEdit) {
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(log_.Result), log_.ResultLength),
            "Xbcdefghijklmnopqrstuvwxyz012");
  EXPECT_EQ(log_.LastCommand, 3);
  ScreenDump s = session_->ReadScreen("EDIT.SCR");
  std::string row;
  for (int c = 0; c < 26; ++c) row += char(s.Char(ProbeRow - 1, 5 - 1 + c));
  EXPECT_EQ(row, "Edit: " + Typed.substr(10, 19) + " ") << s.Text();
  EXPECT_EQ(s.Attr(ProbeRow - 1, 4), 0x1F);
  EXPECT_EQ(s.Attr(ProbeRow - 1, 10), 0x71);
}

}  // namespace
