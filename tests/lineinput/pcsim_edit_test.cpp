// The line editor on the emulated PC with keys pressed as scan codes: the BIOS keyboard
// interrupt, its buffer and its own handling of Ins and Ctrl-Break take part, as on a PC.
#include <chrono>
#include <gtest/gtest.h>

#include <string>

#include "edit_probe_log.h"
#include "pcsim/machine.h"

using namespace std::chrono_literals;

namespace {

constexpr uint8_t ScanIns = 0x52, ScanHome = 0x47, ScanEnd = 0x4F, ScanLeft = 0x4B;
constexpr pcsim::CursorShape Tall{5, 7}, Normal{6, 7};

class EditorOnPc : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pc.Start("EDITTEST.COM", "K"));
    // The screen library calibrates its delay loop against the timer tick first.
    ASSERT_TRUE(pc.RunUntil([this] { return pc.ScreenText(ProbeRow - 1).find("Edit:") != std::string::npos; }, 1000));
    pc.RunFor(10);
  }
  // The 20 field cells, 0-based row and column as the BIOS counts them.
  std::string Field() { return pc.ScreenText(ProbeRow - 1).substr(ProbeFieldColumn - 1, ProbeFieldCells); }
  int CursorCell() { return pc.Cursor().col - (ProbeFieldColumn - 1) + 1; }
  bool InsertBit() { return pc.ShiftFlags() & 0x80; }
  void Press(uint8_t scan) {
    pc.PressKey(scan);
    pc.RunFor(20);
  }
  std::string Result() {
    std::vector<uint8_t> log = pc.File("EDIT.LOG");
    if (log.size() != sizeof(ProbeLog)) return "<no EDIT.LOG>";
    const ProbeLog* p = reinterpret_cast<const ProbeLog*>(log.data());
    return std::string(reinterpret_cast<const char*>(p->Result), p->ResultLength);
  }

  pcsim::Machine pc;
};

TEST_F(EditorOnPc, TypingScrollsAndInsKeepsCursorAndBiosBitWithTheMode) {
  EXPECT_EQ(pc.ScreenText(ProbeRow - 1).substr(4, 6), "Edit: ");
  EXPECT_EQ(CursorCell(), 1);
  EXPECT_EQ(pc.GetCursorShape(), Tall);
  EXPECT_TRUE(InsertBit());

  pc.TypeText("abcdefghijklmnopqrstuvwxyz0123");
  pc.RunFor(20);
  EXPECT_EQ(Field(), "lmnopqrstuvwxyz0123 ");
  EXPECT_EQ(CursorCell(), 20);

  // The BIOS flips the insert bit on Ins by itself; the editor must end up agreeing with it.
  Press(ScanIns);
  EXPECT_EQ(pc.GetCursorShape(), Normal);
  EXPECT_FALSE(InsertBit());
  Press(ScanHome);
  EXPECT_EQ(Field(), "abcdefghijklmnopqrst");
  EXPECT_EQ(CursorCell(), 1);
  pc.TypeText("XY");
  pc.RunFor(20);
  EXPECT_EQ(Field(), "XYcdefghijklmnopqrst") << "overtype replaces";

  Press(ScanIns);
  EXPECT_EQ(pc.GetCursorShape(), Tall);
  EXPECT_TRUE(InsertBit());
  Press(ScanEnd);
  Press(ScanLeft);
  pc.TypeText("!");
  pc.RunFor(20);
  EXPECT_EQ(Field(), "lmnopqrstuvwxyz012!3");

  pc.PressEnter();
  pcsim::RunResult r = pc.WaitForExit(2000ms);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(Result(), "XYcdefghijklmnopqrstuvwxyz012!3");
  EXPECT_TRUE(InsertBit()) << "the bit stays as the editor last set it";
}

TEST_F(EditorOnPc, CtrlBreakCancelsTheEditWithoutBreakingTheProgram) {
  pc.TypeText("abc");
  pc.PressCtrlBreak();
  pcsim::RunResult r = pc.WaitForExit(2000ms);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.type, pcsim::ExitType::Normal);
  EXPECT_EQ(r.code, 4) << "EDITTEST ends with 4 when the edit was cancelled";
  // The BIOS's Ctrl-Break flag stays up for DOS, which shows ^C at its next break check, the
  // prompt after the program: that is DOS's, the program itself wrote none.
  const std::string screen = pc.ScreenDump();
  EXPECT_EQ(screen.substr(0, screen.rfind("C:\\>")).find("^C"), std::string::npos) << screen;
}

}  // namespace
