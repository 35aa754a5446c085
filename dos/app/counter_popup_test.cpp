// The counting dialog against the host screen and a scripted editor and prompt: where each
// text lands and in which attribute, what every pass starts from, and that a pop-up gives
// back exactly what it took.
#include "app/counter_popup.h"
#include "app/dialog_state.h"

#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <string_view>

#include "app/host/dialog_fakes.h"
#include "golden_screen.h"
#include "lineinput/line_editor.h"

using fake::AskCalls;
using fake::EditCalls;
using fake::Screen;
using fake::Text;
using fake::TheScreen;

namespace {

constexpr uint8_t Colour = 3;

// The 'x' fill gives the text a length byte of 120 and no zero byte anywhere, so a dialog that
// opened with uncleared text would show it as the editor's starting text.
void Load() {
  // What the main body does once at installation.
  memset(&InputText, 'x', sizeof InputText);
  FirstTime = true;
  ResetDialogState(&FirstTime);
}

std::string Input() { return std::string(InputText.Text, InputText.Len); }

// Compares whole rows, characters and attributes together. Rows count from 1 and both ends are
// included, hence the y - 1 into Cells; a range with fromRow above toRow counts as equal.
bool SameCells(const Screen& a, const Screen& b, int fromRow, int toRow) {
  for (int y = fromRow; y <= toRow; ++y)
    if (memcmp(a.Cells[y - 1], b.Cells[y - 1], sizeof a.Cells[0])) return false;
  return true;
}

std::string Repeat(char c, int n) { return std::string(size_t(n), c); }
// Appends only: g++ 12 at -O2 mistakes `"literal" + std::string&&` for an overlapping copy.
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

class DialogLayout : public ::testing::TestWithParam<uint8_t> {};

// Looks at the copy of the screen taken when the question was asked, because by the time
// CounterPopup returns the rows underneath have been put back. The expected attributes come from
// the golden file for the mode under test, so one set of rows serves all three modes.
TEST_P(DialogLayout, RowsAsTheDialogDrawsThem) {
  const uint8_t mode = GetParam();
  const GoldenScreen golden = ReadGolden("dialog");
  ASSERT_EQ(golden.Problem, "");
  ASSERT_TRUE(golden.Colours.count(mode));
  const std::map<char, uint8_t>& colours = golden.Colours.at(mode);
  const uint8_t Box = colours.at('b'), Note = colours.at('n'), Field = colours.at('f');
  fake::Reset(mode, 80, 25);
  Load();
  // The third value is what the fake editor draws in the field, the second what it stores. They
  // differ by two leading spaces here, so the field shows them but the count on row 7 is still 9.
  fake::EditScript = {{false, "two words", "  two words"}};
  CounterPopup(NilPtr);
  ASSERT_EQ(AskCalls.size(), 1u);
  const Screen& s = AskCalls[0].At;

  std::vector<std::vector<uint16_t>> rows;
  for (const auto& row : s.Cells) rows.emplace_back(std::begin(row), std::end(row));
  ExpectGoldenRows(golden, rows, mode);

  const fake::AskCall& ask = AskCalls[0];
  EXPECT_EQ(ask.Prompt, "Do Another?");
  EXPECT_EQ(ask.Row, 9);
  EXPECT_EQ(ask.Col, 3);
  EXPECT_EQ(ask.Attr, Field);
  EXPECT_EQ(ask.Default, 'N');
  const fake::EditCall& edit = EditCalls[0];
  EXPECT_EQ(edit.Prompt, "");
  EXPECT_EQ(edit.Row, 5);
  EXPECT_EQ(edit.Col, 3);
  EXPECT_EQ(edit.MaxLen, 254);
  EXPECT_EQ(edit.PromptAttr, Box);
  EXPECT_EQ(edit.StringAttr, Field);
  EXPECT_EQ(edit.CtrlAttr, Field);
  EXPECT_EQ(BoxAttr, Box);
  EXPECT_EQ(NoteAttr, Note);
  EXPECT_EQ(FieldAttr, Field);
}

// Mode 3 takes the colour branch of ChooseColours; 2 and 7 both take the monochrome one.
INSTANTIATE_TEST_SUITE_P(Modes, DialogLayout, ::testing::Values(3, 2, 7),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

TEST(CountingDialog, CountsWhatTheEditorGivesBack) {
  // Views, not strings, in the table: g++ 12 at -O2 takes the clean-up path of a half-built
  // table of strings for a read of an uninitialised one.
  const std::string longest = Repeat('a', 254);
  // Start is the text already in InputText when the pop-up opens, Result what the scripted editor
  // stores unless Cancel is set, and Shown the decimal count expected on row 7. The 254 case is
  // the longest text the dialog lets the editor accept.
  struct Case {
    bool Cancel;
    std::string_view Result, Start, Shown;
  };
  const Case cases[] = {
      {false, "", "", "0"},
      {false, "two words", "", "9"},
      {false, longest, "", "254"},
      // Esc: the editor gives back the starting text, and that is what is counted.
      {true, "", "kept text", "9"},
  };
  for (const Case& c : cases) {
    fake::Reset(Colour, 80, 25);
    Load();
    // Has to follow Load, which zeroes the whole string. The cancelled case depends on it: the
    // fake editor leaves "kept text" alone, and its 9 characters are counted.
    InputText.Len = uint8_t(c.Start.size());
    memcpy(InputText.Text, c.Start.data(), c.Start.size());
    fake::EditScript = {{c.Cancel, std::string(c.Result)}};
    CounterPopup(NilPtr);
    ASSERT_EQ(AskCalls.size(), 1u);
    // The label is 38 characters from column 3, so the digits begin at column 41. For "254" the
    // text ends at column 43, and the next check wants column 44 blank, so that no stray digit
    // could pass unnoticed.
    EXPECT_EQ(Text(AskCalls[0].At, 3, 7, 38 + int(c.Shown.size())),
              Cat({"The # of characters in the string is: ", c.Shown}));
    EXPECT_EQ(Text(AskCalls[0].At, 41 + int(c.Shown.size()), 7, 1), " ");
    EXPECT_EQ(CharCount, std::stoi(std::string(c.Shown)));
  }
}

// Three passes in one pop-up: an accepted text, a cancel, another accepted text. The third must
// start from "first", since the cancel changed nothing.
TEST(CountingDialog, EveryPassStartsFromThePreviousTextAndResetsTheEditorOptions) {
  fake::Reset(Colour, 80, 25);
  Load();
  fake::EditScript = {{false, "first"}, {true, ""}, {false, "third"}};
  fake::AnswerScript = {true, true, false};
  // Something else in line input may have changed the shared options since the last pop-up.
  EditOptions.FieldWidthLimit = 0;
  EditOptions.CursorPastEnd = 1;
  EditOptions.WindowRelative = 0;
  CounterPopup(NilPtr);
  ASSERT_EQ(EditCalls.size(), 3u);
  EXPECT_EQ(EditCalls[0].Start, "");
  EXPECT_EQ(EditCalls[1].Start, "first");
  EXPECT_EQ(EditCalls[2].Start, "first");
  for (const fake::EditCall& e : EditCalls) {
    EXPECT_EQ(e.FieldWidthLimit, 70);
    EXPECT_EQ(e.CursorPastEnd, 0);
    EXPECT_EQ(e.WindowRelative, 1);
  }
  EXPECT_EQ(Text(AskCalls[1].At, 3, 7, 39), "The # of characters in the string is: 5");
  EXPECT_FALSE(EditCancelled);  // reset at the start of the pass that followed the cancel
  EXPECT_FALSE(DoAnother);

  // The next pop-up offers the last pass's text; installation alone clears it.
  fake::EditScript = {{false, "third"}};
  // The answer script is used up by now, and the fake prompt then answers no, so this pop-up makes
  // a single pass.
  CounterPopup(NilPtr);
  EXPECT_EQ(EditCalls.back().Start, "third");
  EXPECT_EQ(Input(), "third");
  EXPECT_FALSE(FirstTime);
}

// With the flag clear the text must survive, so its length byte is still 'x'. With the flag set
// all 256 bytes, the length byte and 255 characters, must become zero.
TEST(ResetDialogState, ClearsTheWholeTextOnlyTheFirstTime) {
  memset(&InputText, 'x', sizeof InputText);
  bool flag = false;
  ResetDialogState(&flag);
  EXPECT_EQ(InputText.Len, 'x');
  flag = true;
  CharCount = 7;
  EditCancelled = true;
  ResetDialogState(&flag);
  const uint8_t* bytes = InputText.Bytes();
  for (int i = 0; i < 256; ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_FALSE(flag);
  EXPECT_EQ(CharCount, 0);
  EXPECT_FALSE(EditCancelled);
}

struct RowsCase {
  uint8_t Mode, Rows;
};

class GivesBack : public ::testing::TestWithParam<RowsCase> {};

// Runs two passes, so that a second pass drawing over the first cannot upset what is put back. The
// reference copy is taken after Load and before the pop-up, over the patterned screen that Reset
// leaves.
TEST_P(GivesBack, ScreenCursorAndHeapAfterNo) {
  fake::Reset(GetParam().Mode, 80, GetParam().Rows);
  Load();
  const Screen before = TheScreen;
  fake::EditScript = {{false, "abc"}, {false, "abcd"}};
  fake::AnswerScript = {true, false};
  CounterPopup(NilPtr);
  ASSERT_EQ(AskCalls.size(), 2u);
  for (const fake::AskCall& a : AskCalls) {
    EXPECT_TRUE(SameCells(a.At, before, 11, GetParam().Rows)) << "rows below the dialog changed";
    // Bit 5 of the shape's high byte, the start scan line, is what hides a text cursor. Reset
    // starts from 0x0507, so 0x20 there can only come from the dialog.
    EXPECT_EQ(a.At.Shape & 0xFF00, 0x2000) << "the cursor shows while the dialog is up";
    EXPECT_EQ(a.At.WinY2, 10);
  }
  EXPECT_EQ(TheScreen.WritesOffScreen, 0);
  // Goes on to the last row the fake screen holds, not just the last one of the mode, so writes
  // below the visible screen are caught too.
  EXPECT_TRUE(SameCells(TheScreen, before, 1, fake::MaxRows));
  EXPECT_EQ(TheScreen.CursorX, before.CursorX);
  EXPECT_EQ(TheScreen.CursorY, before.CursorY);
  EXPECT_EQ(TheScreen.Shape, before.Shape);
  // Reset starts with insert off and the fake editor turns it on at every call, so off here means
  // the dialog restored the saved state.
  EXPECT_FALSE(fake::BiosInsert) << "the editor's insert mode stayed in the BIOS state";
  EXPECT_EQ(fake::HeapInUse, 0);
  EXPECT_TRUE(IsNil(SaveBuffer));
  EXPECT_TRUE(fake::Tones.empty());
}

// The taller screens check that saving and restoring ten rows does not depend on a 25-line
// display.
INSTANTIATE_TEST_SUITE_P(Lines, GivesBack,
                         ::testing::Values(RowsCase{3, 25}, RowsCase{3, 43}, RowsCase{3, 50}, RowsCase{7, 25}),
                         [](const auto& info) {
                           return "Mode" + std::to_string(info.param.Mode) + "Rows" + std::to_string(info.param.Rows);
                         });

struct BeepCase {
  const char* What;
  uint8_t Mode;
  uint16_t Columns;
  uint16_t HeapBytes;
};

class BeepsOnly : public ::testing::TestWithParam<BeepCase> {};

// Covers both early returns of CounterPopup: the unsuitable video mode, and the failed screen
// save. In neither may the editor or the question be reached, nor a restore be tried without a
// buffer.
TEST_P(BeepsOnly, OneToneAndTheScreenUntouched) {
  const BeepCase c = GetParam();
  fake::Reset(c.Mode, c.Columns, 25);
  fake::HeapFreeBytes = c.HeapBytes;
  Load();
  const Screen before = TheScreen;
  CounterPopup(NilPtr);
  ASSERT_EQ(fake::Tones.size(), 1u);
  EXPECT_EQ(fake::Tones[0].Hertz, 300);
  EXPECT_EQ(fake::Tones[0].Ms, 400u);
  EXPECT_TRUE(SameCells(TheScreen, before, 1, fake::MaxRows));
  EXPECT_EQ(TheScreen.CursorX, before.CursorX);
  EXPECT_EQ(TheScreen.CursorY, before.CursorY);
  EXPECT_EQ(TheScreen.Shape, before.Shape);
  EXPECT_TRUE(EditCalls.empty());
  EXPECT_TRUE(AskCalls.empty());
  EXPECT_EQ(fake::HeapInUse, 0);
  EXPECT_EQ(fake::RestoreWithoutBuffer, 0);
  EXPECT_TRUE(IsNil(SaveBuffer));
}

// Mode 0x12 has 80 columns, so the width check alone would let it through; modes 0 and 1 are text
// and fail on width. NoBuffer has a good mode but one byte less than the 80 * 10 * 2 = 1600 that
// the saved rows take.
INSTANTIATE_TEST_SUITE_P(Unsuitable, BeepsOnly,
                         ::testing::Values(BeepCase{"Graphics", 0x12, 80, 6144}, BeepCase{"Cga", 4, 40, 6144},
                                           BeepCase{"Text40", 1, 40, 6144}, BeepCase{"Text40Bw", 0, 40, 6144},
                                           BeepCase{"NoBuffer", 3, 80, 1599}),
                         [](const auto& info) { return std::string(info.param.What); });

}  // namespace
