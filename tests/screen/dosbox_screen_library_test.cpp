// The text-screen library drawing into DOSBox's VGA text mode, read back cell by cell.
#include <gtest/gtest.h>

#include "dosbox_session.h"

namespace {

// The three programs run once, in one DOSBox session, and each screen is dumped right after its
// program, before the next can draw over it. The tests only read dumps and exit codes, so their
// order does not matter.
class ScreenLibrary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = new DosboxSession("ScreenLibrary");
    session_->AddProgram("SCRTEST");
    ranOk_ = session_->Run({
        DosboxSession::RunRecorded("SCRTEST", "DRAW"),
        DosboxSession::DumpScreen("DRAW.SCR"),
        DosboxSession::RunRecorded("SCRTEST B", "BREAK"),
        DosboxSession::DumpScreen("BREAK.SCR"),
        DosboxSession::RunRecorded("SCRTEST Q", "QUIET"),
        DosboxSession::DumpScreen("QUIET.SCR"),
    });
  }
  static void TearDownTestSuite() { delete session_; }

  ScreenDump Screen(const char* file) {
    // A failed session shows up in each test that reads a screen. EXPECT is needed here because
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(ranOk_);
    return session_->ReadScreen(file);
  }
  // Text of `length` cells from a 1-based row and column.
  static std::string Cells(const ScreenDump& s, int row, int column, int length) {
    std::string t;
    for (int c = 0; c < length; ++c) t += char(s.Char(row - 1, column - 1 + c));
    return t;
  }

  static DosboxSession* session_;
  static bool ranOk_;
};
DosboxSession* ScreenLibrary::session_;
bool ScreenLibrary::ranOk_;

TEST_F(ScreenLibrary, StandardOutputObeysControlsWrapsAndScrollsInsideTheWindow) {
  ScreenDump s = Screen("DRAW.SCR");
  ASSERT_EQ(session_->ExitCode("DRAW"), 0) << s.Text();
  // The window is columns 11 to 30, rows 3 to 6. Five lines were written into its four rows, so
  // "Hello" scrolled away. In "AB", backspace, "C" the C replaced the B.
  EXPECT_EQ(Cells(s, 3, 11, 20), "AC                  ") << s.Text();
  EXPECT_EQ(Cells(s, 4, 11, 20), "12345678901234567890");
  // The twenty digits fill the row exactly, so XY wraps to the next one.
  EXPECT_EQ(Cells(s, 5, 11, 20), "XY                  ");
  EXPECT_EQ(Cells(s, 6, 11, 20), "end                 ");
  for (int row = 3; row <= 6; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(s.Attr(row - 1, 10 - 1), 0x07);  // left of the window
    EXPECT_EQ(s.Attr(row - 1, 11 - 1), 0x1E);
    EXPECT_EQ(s.Attr(row - 1, 30 - 1), 0x1E);
    EXPECT_EQ(s.Attr(row - 1, 31 - 1), 0x07);  // right of it
  }
  EXPECT_EQ(s.RowText(2 - 1), "");  // nothing scrolled out above the window
  EXPECT_EQ(s.RowText(7 - 1), "");
}

TEST_F(ScreenLibrary, DirectWritesFramesAndIntensity) {
  ScreenDump s = Screen("DRAW.SCR");
  // Column 5, row 2 of a window starting at column 50, row 20 is screen column 54, row 21. Six of
  // the sixteen letters fit before the edge at column 59.
  EXPECT_EQ(Cells(s, 21, 50, 11), "    ABCDEF ") << s.Text();
  EXPECT_EQ(s.Attr(21 - 1, 54 - 1), 0x2F);
  EXPECT_EQ(s.Attr(21 - 1, 60 - 1), 0x07);
  EXPECT_EQ(Cells(s, 24, 2, 8), "Absolute");
  EXPECT_EQ(s.Attr(24 - 1, 2 - 1), 0x4F);

  // Twenty cells: a corner, six lines, the six-letter header from column 48, six lines, a corner.
  EXPECT_EQ(Cells(s, 10, 41, 20), "\xD5\xCD\xCD\xCD\xCD\xCD\xCDHeader\xCD\xCD\xCD\xCD\xCD\xCD\xB8");
  EXPECT_EQ(s.Attr(10 - 1, 41 - 1), 0x1F);
  EXPECT_EQ(s.Attr(10 - 1, 48 - 1), 0x4E);
  EXPECT_EQ(s.Attr(10 - 1, 54 - 1), 0x1F);
  for (int row = 11; row <= 13; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Cells(s, row, 41, 20), "\xB3                  \xB3");
    EXPECT_EQ(s.Attr(row - 1, 45 - 1), 0x07);  // interior untouched
  }
  EXPECT_EQ(Cells(s, 14, 41, 20), "\xD4\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBE");

  EXPECT_EQ(Cells(s, 16, 1, 3), "HLM");
  EXPECT_EQ(s.Attr(16 - 1, 0), 0x0F);
  EXPECT_EQ(s.Attr(16 - 1, 1), 0x07);
  // M was written after SetLowIntensity on 9Fh: bits 80h and 08h are both cleared, leaving 17h.
  EXPECT_EQ(s.Attr(16 - 1, 2), 0x17);

  // The program moved to column 7, row 8 counted from 1; the dump counts from 0.
  EXPECT_EQ(s.CursorColumn, 6);
  EXPECT_EQ(s.CursorRow, 7);
  EXPECT_EQ(s.CursorShape, 0x0507);
}

TEST_F(ScreenLibrary, CtrlBreakWithBreakCheckPrintsCaretCAndEndsWith255) {
  ScreenDump s = Screen("BREAK.SCR");
  EXPECT_EQ(session_->ExitCode("BREAK"), 255);
  EXPECT_EQ(s.RowText(0), "^C") << s.Text();
  // "after" must not appear: the write that notices the break ends the program.
  EXPECT_EQ(s.RowText(1), "");
}

TEST_F(ScreenLibrary, CtrlBreakWithoutBreakCheckIsNotRecorded) {
  ScreenDump s = Screen("QUIET.SCR");
  EXPECT_EQ(session_->ExitCode("QUIET"), 0);
  EXPECT_EQ(s.RowText(0), "after") << s.Text();
}

}  // namespace
