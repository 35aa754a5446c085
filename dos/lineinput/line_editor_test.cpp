/*
 * Drives EditString with scripted keystrokes and checks the string, screen cells, cursor and
 * global state it leaves behind. A Snap is taken at each wait for a key, so Snaps[i] shows the
 * state just before key i acts, and Snaps.back() the state before the closing key, not after it.
 * String positions and screen columns count from 1, and the prompt, or the field when there is
 * none, starts at column 3 of row 5 unless a run sets Col. The tests tune the global EditOptions,
 * and a change holds for later RunEdit calls in the same test. Cases that differ just in keys and
 * expected values sit in tables run by the parameterized tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lineinput/host/editor_fixture.h"
#include "screen/screen.h"
#include "case_name.h"

namespace {
using namespace key;
using std::string;

// Builds text such as "012345678901" for n = 12, so that a field scrolled one cell too far or too
// short shows different characters and fails the comparison.
std::string Digits(int n) {
  string s;
  for (int i = 0; i < n; ++i) s += char('0' + i % 10);
  return s;
}

// A single Enter gives a single wait and so a single snapshot. The snapshot holds what is true
// during the edit; the checks on fake::TheScreen at the end cover what EditString puts back on
// return.
TEST_F(EditorTest, ShowsPromptAndStringAndRestoresCursorAndBreakCheck) {
  PutCursorState(0x1428, 0x0D0E);  // column 40, row 20, an odd shape
  RunEdit({.Start = "abc", .Keys = {Enter}, .MaxLen = 10, .Prompt = "Name: "});
  ASSERT_EQ(Snaps.size(), 1u);
  const Snap& s = Snaps[0];
  EXPECT_EQ(fake::Text(3, 5, 6), "Name: ");
  EXPECT_EQ(fake::Attrs(3, 5, 6), std::vector<uint8_t>(6, PromptAttr));
  // Field: 11 cells from column 9 (MaxLen + 1 with CursorPastEnd), padded with spaces.
  EXPECT_EQ(fake::Text(9, 5, 11), "abc        ");
  EXPECT_EQ(fake::Attrs(9, 5, 11), std::vector<uint8_t>(11, StringAttr));
  EXPECT_EQ(fake::Attrs(20, 5, 1)[0], 0x07) << "nothing drawn behind the field";
  // The prompt takes columns 3 to 8, so the field starts at 9. CursorAtEnd puts the cursor at
  // position 4, behind "abc", which is column 9 + 3 = 12.
  EXPECT_EQ(s.CursorX, 12);
  EXPECT_EQ(s.CursorY, 5);
  EXPECT_EQ(s.Shape, fake::ShapeTall);
  EXPECT_EQ(s.Shift, OtherShiftBits | 0x80);
  // Break checking is off while the editor waits, so that Ctrl-Break arrives as key word 0000h and
  // can be looked up as a cancel key.
  EXPECT_FALSE(s.BreakCheck);

  EXPECT_EQ(Result, "abc");
  EXPECT_FALSE(Escaped);
  EXPECT_EQ(LastEditCommand, CmdAccept);
  EXPECT_EQ(LastEditKey, Enter);
  EXPECT_EQ(fake::TheScreen.CursorX, 40);
  EXPECT_EQ(fake::TheScreen.CursorY, 20);
  EXPECT_EQ(fake::TheScreen.Shape, 0x0D0E);
  EXPECT_TRUE(BreakCheck);
  EXPECT_EQ(fake::ShiftFlags(), OtherShiftBits | 0x80) << "the insert bit stays as last set";
  EXPECT_EQ(fake::TheScreen.WritesOffScreen, 0);
}

// One row of the table: Options, when set, changes EditOptions before the run, and Keys leaves out
// the closing Enter, which the test appends.
struct FirstKeyCase {
  const char* What;
  std::function<void()> Options;
  std::vector<uint16_t> Keys;
  string Expected;
};
void PrintTo(const FirstKeyCase& c, std::ostream* os) { *os << c.What; }

class FirstKey : public EditorTest, public ::testing::WithParamInterface<FirstKeyCase> {};

// The first step uses up the clearing chance whatever it is, even a key with no command. The
// starting string has to survive each first step except an entered character with ClearOnFirstChar
// on.
TEST_P(FirstKey, OnlyATypedCharacterFirstDiscardsTheStartingString) {
  if (GetParam().Options) GetParam().Options();
  RunEdit({.Start = "abc", .Keys = GetParam().Keys + std::vector<uint16_t>{Enter}});
  EXPECT_EQ(Result, GetParam().Expected);
}

// "Left first" moves from position 4 to 3, so x lands before c. In the Ctrl-Q case x is taken as
// the second key of a sequence; no entry matches 11h 18h, so both keys are swallowed as one step
// without effect, and y is then appended instead of clearing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstKey,
    ::testing::Values(FirstKeyCase{"typed x", nullptr, {Ch('x')}, "x"},
                      FirstKeyCase{"typed x y", nullptr, {Ch('x'), Ch('y')}, "xy"},
                      FirstKeyCase{"Left first", nullptr, {Left, Ch('x')}, "abxc"},
                      FirstKeyCase{"Home first", nullptr, {Home, Ch('x')}, "xabc"},
                      FirstKeyCase{"Backspace first", nullptr, {Backspace, Ch('x')}, "abx"},
                      FirstKeyCase{"Tab first", nullptr, {Tab, Ch('x')}, "abcx"},
                      FirstKeyCase{"F2 first", nullptr, {F2, Ch('x')}, "abcx"},
                      FirstKeyCase{"failed Ctrl-Q sequence first", nullptr, {Ctrl('Q'), Ch('x'), Ch('y')}, "abcy"},
                      FirstKeyCase{"option off", [] { EditOptions.ClearOnFirstChar = 0; }, {Ch('x')}, "abcx"},
                      FirstKeyCase{"cursor at start",
                                   [] {
                                     // Clearing has to be off here as well: otherwise x would
                                     // replace "abc", and the result would not tell where the
                                     // cursor started.
                                     EditOptions.ClearOnFirstChar = 0;
                                     EditOptions.CursorAtEnd = 0;
                                   },
                                   {Ch('x')},
                                   "xabc"}),
    PrintedName());

// A full 254-character string in a 70-cell field, as the counting dialog uses it.
struct FullCase {
  const char* What;
  bool CursorPastEnd;
  std::vector<uint16_t> Keys;
  string Tail;    // the last two characters of the result
  int Pos;        // where the cursor stands before the final Enter
  // Cell is 69 for the one case that steps Left from position 255: the offset stays at 185, so
  // position 254 shows one cell further left.
  int Cell = 70;  // and in which cell of the field
};
void PrintTo(const FullCase& c, std::ostream* os) { *os << c.What; }

class FullString : public EditorTest, public ::testing::WithParamInterface<FullCase> {};

// The starting string already has the greatest length, so typing may replace characters but not
// add any. The result size is asserted first because substr(252) needs a string at least that
// long.
TEST_P(FullString, KeepsTheCursorAndTheLengthInBounds) {
  const FullCase& c = GetParam();
  EditOptions.FieldWidthLimit = 70;
  EditOptions.CursorPastEnd = c.CursorPastEnd;
  RunEdit({.Start = string(254, 'a'), .Keys = c.Keys + std::vector<uint16_t>{Enter}});
  ASSERT_EQ(Result.size(), 254u);
  EXPECT_EQ(Result.substr(252), c.Tail);
  EXPECT_EQ(Snaps.back().Pos, c.Pos);
  // A position is the offset plus the cell, both for a 1-based cell: position 255 in cell 70 means
  // 185 characters are scrolled out on the left.
  EXPECT_EQ(Snaps.back().FieldOffset, c.Pos - c.Cell);
  EXPECT_EQ(Snaps.back().CursorX, 3 + c.Cell - 1);
}

// The cases that type begin with End, Ins or Left, so that the first character does not clear the
// string. Without CursorPastEnd the cursor cannot advance beyond 254: after Ins, x is written
// there and y overwrites it, giving "ay". Starting one further left, x goes to 253, y to 254, and
// z replaces y, giving "xz".
INSTANTIATE_TEST_SUITE_P(
    Cases, FullString,
    ::testing::Values(FullCase{"insert, past end: ignored", true, {End, Ch('x')}, "aa", 255},
                      FullCase{"overtype, past end: ignored", true, {Ins, End, Ch('x')}, "aa", 255},
                      FullCase{"overtype replaces the last", true, {Ins, Left, Ch('x')}, "ax", 255},
                      FullCase{"insert, at 254: ignored", true, {Left, Ch('x')}, "aa", 254, 69},
                      FullCase{"no past end: End stays on 254", false, {End}, "aa", 254},
                      FullCase{"no past end: starts on 254", false, {}, "aa", 254},
                      FullCase{"no past end: insert ignored", false, {End, Ch('x')}, "aa", 254},
                      FullCase{"no past end: overtype stays on 254", false, {Ins, Ch('x'), Ch('y')}, "ay", 254},
                      FullCase{
                          "no past end: overtype earlier", false, {Ins, Left, Ch('x'), Ch('y'), Ch('z')}, "xz", 254}),
    PrintedName());

// MaxLen 8 cuts the start to " hello w", and trimming then drops the leading space. The first key,
// Ctrl-Y, empties the line, so the text can come back only from the saved starting string.
TEST_F(EditorTest, CancelBringsBackTheStartingStringCutAndTrimmed) {
  for (uint16_t cancel : {Esc, CtrlBreak}) {
    RunEdit({.Start = " hello world ", .Keys = {Ctrl('Y'), Ch('x'), Ch('y'), cancel}, .MaxLen = 8});
    EXPECT_EQ(Result, "hello w");
    EXPECT_TRUE(Escaped);
    EXPECT_EQ(LastEditCommand, CmdCancel);
    EXPECT_EQ(LastEditKey, cancel);
    // The last drawing happens before the result is trimmed, so the field keeps the leading space
    // that Result no longer has. It has MaxLen + 1 = 9 cells, the ninth being padding.
    EXPECT_EQ(fake::Text(3, 5, 9), " hello w ") << "the field shows the starting string again";
    EXPECT_TRUE(BreakCheck);
  }
}

// The second key of Ctrl-Q L may be typed plain in either case: 'l' (6Ch) folds to 'L' (4Ch) and
// then to 0Ch, the code stored in the table. The cursor returns behind the last character, so d is
// appended.
TEST_F(EditorTest, RestoreBringsBackTheStartingStringAndGoesOn) {
  for (auto restore : {std::vector<uint16_t>{Ctrl('R')}, std::vector<uint16_t>{Ctrl('Q'), Ch('L')},
                       std::vector<uint16_t>{Ctrl('Q'), Ch('l')}}) {
    RunEdit({.Start = "abc",
             .Keys = std::vector<uint16_t>{Ctrl('Y'), Ch('x')} + restore + std::vector<uint16_t>{Ch('d'), Enter}});
    EXPECT_EQ(Result, "abcd");
    EXPECT_FALSE(Escaped);
    EXPECT_EQ(LastEditCommand, CmdAccept);
  }
  // Restore as the first step: a character typed later no longer clears.
  RunEdit({.Start = "abc", .Keys = {Ctrl('R'), Ch('x'), Enter}});
  EXPECT_EQ(Result, "abcx");
}

// For four spaces the front scan runs first up to 5 while last stays 4, so the length is 4 + 1 - 5
// = 0 and the back scan does not start.
TEST_F(EditorTest, TrimsOnlyLeadingAndTrailingSpaces) {
  RunEdit({.Start = "  two words  ", .Keys = {Enter}});
  EXPECT_EQ(Result, "two words");
  RunEdit({.Start = "    ", .Keys = {Enter}});
  EXPECT_EQ(Result, "");
  RunEdit({.Start = "\ttab\t", .Keys = {Enter}});
  EXPECT_EQ(Result, "\ttab\t") << "only 20h is trimmed";
  EditOptions.TrimResult = 0;
  RunEdit({.Start = "  two words  ", .Keys = {Enter}});
  EXPECT_EQ(Result, "  two words  ");
}

// Fixture for texts wider than the field. CursorPastEnd = 0 limits the cursor only when the string
// is full; the 100-character texts used here still let it stand at position 101.
class Scrolling : public EditorTest {
 protected:
  // The options are set after the base setup, so that they hold over anything it puts in place.
  void SetUp() override {
    EditorTest::SetUp();
    EditOptions.FieldWidthLimit = 70;
    EditOptions.CursorPastEnd = 0;
  }
  // The 70 cells of the field on row 5 from column 3, and what they should show.
  string Field() { return fake::Text(3, 5, 70); }
  // The offset is compared with the size first because substr throws when it starts beyond the
  // end. For 100 characters at offset 31 it gives 69 characters and one space.
  static string Expect(const string& text, int offset) {
    string s = text.size() > size_t(offset) ? text.substr(size_t(offset), 70) : "";
    return s + string(70 - s.size(), ' ');
  }
};

// Snaps[0] is the start, [1] follows Home, [2] End and [3] the second Home, so Snaps[3 + n] is the
// state after n steps to the right.
TEST_F(Scrolling, EndHomeAndOneCellPerStepToTheRight) {
  string text = Digits(100);
  std::vector<string> fields;
  // The screen holds just the latest drawing, so the field is copied at each wait; fields[i] then
  // belongs to Snaps[i].
  AlsoOnKey = [&] { fields.push_back(Field()); };
  RunEdit({.Start = text,
           .Keys = std::vector<uint16_t>{Home, End, Home} + Repeat(Right, 72) + std::vector<uint16_t>{Enter}});

  // Start and End: the cursor behind the last character in cell 70.
  for (int i : {0, 2}) {
    // Position 101 has to be in cell 70, which gives the offset 101 - 70 = 31.
    EXPECT_EQ(Snaps[size_t(i)].Pos, 101);
    EXPECT_EQ(Snaps[size_t(i)].FieldOffset, 31);
    EXPECT_EQ(Snaps[size_t(i)].CursorX, 3 + 69);
    EXPECT_EQ(fields[size_t(i)], Expect(text, 31));
  }
  EXPECT_EQ(Snaps[1].FieldOffset, 0);
  EXPECT_EQ(Snaps[1].CursorX, 3);
  EXPECT_EQ(fields[1], Expect(text, 0));
  // After Home, 69 steps right stay in view; each further step scrolls by one.
  EXPECT_EQ(Snaps[3 + 69].Pos, 70);
  EXPECT_EQ(Snaps[3 + 69].FieldOffset, 0);
  for (int extra = 1; extra <= 3; ++extra) {
    const Snap& s2 = Snaps[size_t(3 + 69 + extra)];
    EXPECT_EQ(s2.Pos, 70 + extra);
    EXPECT_EQ(s2.FieldOffset, extra);
    EXPECT_EQ(s2.CursorX, 3 + 69);
    EXPECT_EQ(fields[size_t(3 + 69 + extra)], Expect(text, extra));
  }
}

// Each Backspace moves the end of the text one to the left. The offset follows, 31 to 30 to 29, so
// that the end stays in cell 70 and no needless blank cells open up on the right.
TEST_F(Scrolling, BackspaceWithTheTextEndInsideTheFieldPullsTheTextRight) {
  string text = Digits(100);
  RunEdit({.Start = text, .Keys = {End, Backspace, Backspace, Enter}});
  EXPECT_EQ(Snaps[1].FieldOffset, 31);
  EXPECT_EQ(Snaps[2].FieldOffset, 30);
  EXPECT_EQ(Snaps[2].Pos, 100);
  EXPECT_EQ(Snaps[3].FieldOffset, 29);
  EXPECT_EQ(Snaps[3].CursorX, 3 + 69);
  EXPECT_EQ(Field(), Expect(text.substr(0, 98), 29));
  EXPECT_EQ(Result, text.substr(0, 98));
}

// After Home and 80 steps the cursor is at 81 with offset 11. Deleting character 80 leaves 99
// characters, still enough to fill the visible positions 12 to 81, so the offset stays and the
// cursor moves to cell 69 instead.
TEST_F(Scrolling, BackspaceWithTheTextRunningOnLeavesTheOffset) {
  string text = Digits(100);
  RunEdit({.Start = text,
           .Keys = std::vector<uint16_t>{Home} + Repeat(Right, 80) + std::vector<uint16_t>{Backspace, Enter}});
  const Snap& before = Snaps[Snaps.size() - 2];
  const Snap& after = Snaps.back();
  EXPECT_EQ(before.Pos, 81);
  EXPECT_EQ(before.FieldOffset, 11);
  EXPECT_EQ(after.Pos, 80);
  EXPECT_EQ(after.FieldOffset, 11);
  EXPECT_EQ(after.CursorX, 3 + 68);
  EXPECT_EQ(Result, text.substr(0, 79) + text.substr(80));
}

// Positions count from 1, and length + 1 means behind the last character, such as 8 for "one two".
struct WordCase {
  string Start;
  int From;  // cursor position before the key
  uint16_t Key;
  int To;         // cursor position after it
  string Result;  // with the key deleting, the resulting string
};
void PrintTo(const WordCase& c, std::ostream* os) {
  *os << "'" << c.Start << "' from " << c.From << ", " << key::Name(c.Key);
}

class WordKeys : public EditorTest, public ::testing::WithParamInterface<WordCase> {};

// Home uses up the first step and gives a known start, from which From - 1 steps right reach From.
// Trimming is off so that a result such as "one " keeps the space the deletion left.
TEST_P(WordKeys, MoveOrDeleteByWords) {
  const WordCase& c = GetParam();
  EditOptions.TrimResult = 0;
  RunEdit({.Start = c.Start,
           .Keys = std::vector<uint16_t>{Home} + Repeat(Right, c.From - 1) + std::vector<uint16_t>{c.Key, Enter}});
  // The last snapshot is taken at the wait for Enter, after the tested key; the one before it
  // shows the position the key started from.
  EXPECT_EQ(Snaps[Snaps.size() - 2].Pos, c.From);
  EXPECT_EQ(Snaps.back().Pos, c.To);
  EXPECT_EQ(Result, c.Result);
}

const string Three = "one two  three";  // words at 1, 5 and 10; the end is 15
// Control letters and extended keys are mixed because both lead to the same commands. Ctrl-T
// inside a word deletes to the start of the next word, spaces included: from 2 in "one two" it
// takes "ne " and leaves "otwo". With no word following, a move to the right ends behind the
// string, as from 8 to 9 in "one two ".
INSTANTIATE_TEST_SUITE_P(
    Cases, WordKeys,
    ::testing::Values(WordCase{Three, 6, CtrlLeft, 5, Three},  // inside a word: its first character
                      WordCase{Three, 5, CtrlLeft, 1, Three},  // on a first character: the previous word
                      WordCase{Three, 1, CtrlLeft, 1, Three}, WordCase{Three, 15, Ctrl('A'), 10, Three},
                      WordCase{Three, 9, CtrlLeft, 5, Three},  // from the spaces
                      WordCase{Three, 1, CtrlRight, 5, Three}, WordCase{Three, 5, Ctrl('F'), 10, Three},
                      WordCase{Three, 10, CtrlRight, 15, Three}, WordCase{Three, 15, CtrlRight, 15, Three},
                      // From a space: to the next word's start, whichever space of the run it is.
                      WordCase{Three, 4, CtrlRight, 5, Three}, WordCase{Three, 8, CtrlRight, 10, Three},
                      WordCase{Three, 9, CtrlRight, 10, Three}, WordCase{"one two ", 8, CtrlRight, 9, "one two "},
                      WordCase{"one two", 2, Ctrl('T'), 2, "otwo"},
                      WordCase{"one two three", 2, Ctrl('T'), 2, "otwo three"},
                      WordCase{"one   two", 4, Ctrl('T'), 4, "onetwo"},  // on a space: only the spaces
                      WordCase{"one two", 5, Ctrl('T'), 5, "one "}, WordCase{"one two", 8, Ctrl('T'), 8, "one two"},
                      WordCase{"one two", 3, CtrlEnd, 3, "on"}, WordCase{"one two", 3, CtrlHome, 1, "e two"},
                      WordCase{"one two", 3, Del, 3, "on two"}, WordCase{"one two", 8, Del, 8, "one two"},
                      WordCase{"one two", 1, Backspace, 1, "one two"}, WordCase{"one two", 3, Ctrl('X'), 1, ""},
                      WordCase{"one two", 3, Ctrl('D'), 4, "one two"}, WordCase{"one two", 8, Right, 8, "one two"},
                      WordCase{"one two", 3, Ctrl('S'), 2, "one two"}),
    PrintedName());

// The plain 'y' after Ctrl-Q becomes 19h and matches the entry 11h 19h. The cursor is at position
// 3, so "on" is kept.
TEST_F(EditorTest, CtrlQYDeletesToTheEnd) {
  RunEdit({.Start = "one two", .Keys = {Home, Right, Right, Ctrl('Q'), Ch('y'), Enter}});
  EXPECT_EQ(Result, "on");
}

// The refused Ctrl-P must not wait for another key. Ctrl-A is therefore read as a command of its
// own and moves from position 4 to 1 instead of being entered.
TEST_F(EditorTest, LiteralIsRefusedWhenControlCharactersWouldLookLikeLetters) {
  RunEdit({.Start = "abc", .Keys = {Ctrl('P'), Ctrl('A'), Enter}, .SAttr = 0x71, .CAttr = 0x71});
  EXPECT_EQ(Result, "abc");
  EXPECT_EQ(Snaps[2].Pos, 1) << "Ctrl-A after the refused literal moves a word left";
}

// A key source can look at LastEditCommand while it waits. The refusal has to change that global
// as well as the local command, or the next wait would still see CmdLiteral.
TEST_F(EditorTest, RefusedLiteralLeavesNoCommandBehindForTheNextWait) {
  std::vector<int> commands;
  AlsoOnKey = [&] { commands.push_back(LastEditCommand); };
  RunEdit({.Start = "abc", .Keys = {Ctrl('P'), Ctrl('P'), Ch('x'), Enter}, .SAttr = 0x71, .CAttr = 0x71});
  // The first wait sees what an earlier edit left; each later one the step before it.
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[1], CmdNone) << "the refused Ctrl-P is a step that did nothing";
  EXPECT_EQ(commands[2], CmdNone);
  EXPECT_EQ(commands[3], CmdChar);
  EXPECT_EQ(Result, "abcx") << "it was the first step, so the character no longer clears";
}

// The key after Ctrl-P is read directly, without the key table, so F1 and Enter are entered as
// characters instead of asking for help or accepting. The last Enter, with no Ctrl-P before it,
// ends the edit.
TEST_F(EditorTest, LiteralEntersAnyKeyWithABlockCursorWhileWaiting) {
  RunEdit({.Start = "abc", .Keys = {Ctrl('P'), Ctrl('A'), Ctrl('P'), F1, Ctrl('P'), Enter, Enter}});
  // The explicit length 3 is needed because F1 has character code 0, which would otherwise end the
  // literal after its first character.
  EXPECT_EQ(Result, string("\x01\x00\x0D", 3)) << "a literal first key clears like a character";
  EXPECT_EQ(Snaps[1].Shape, fake::ShapeBlock);
  EXPECT_EQ(Snaps[2].Shape, fake::ShapeTall);
  // Control characters show as code + 40h: 01h as A, 00h as @ and 0Dh as M.
  EXPECT_EQ(fake::Text(3, 5, 3), "A@M");
  EXPECT_EQ(fake::Attrs(3, 5, 4), (std::vector<uint8_t>{CtrlAttr, CtrlAttr, CtrlAttr, StringAttr}));
  EditOptions.ShowControlLetters = 0;
  RunEdit({.Start = string("\x01", 1), .Keys = {Enter}});
  EXPECT_EQ(fake::Text(3, 5, 1), "\x01");
  // With ShowControlLetters off the raw code is drawn, but the control attribute still marks it.
  EXPECT_EQ(fake::Attrs(3, 5, 1)[0], CtrlAttr);
}

// Snaps[2] is the wait for the literal key and Snaps[3] the next one. The cursor stands behind
// "abc", where overtype has nothing to replace and so appends.
TEST_F(EditorTest, LiteralInOvertypeGoesBackToTheNormalCursor) {
  RunEdit({.Start = "abc", .Keys = {Ins, Ctrl('P'), Ctrl('B'), Enter}});
  EXPECT_EQ(Snaps[2].Shape, fake::ShapeBlock);
  EXPECT_EQ(Snaps[3].Shape, fake::ShapeNormal);
  EXPECT_EQ(Result, "abc\x02");
}

TEST_F(EditorTest, ForceUpperUsesTheCodePageTable) {
  EditOptions.ForceUpper = 1;
  RunEdit({.Start = "", .Keys = {Ch(0x82), Ch(0x83), Ch('q'), Ch(0x98), Ch(0xE1), Enter}});
  // The literal is split because a hex escape takes in all hex digits that follow: written in one
  // piece, \x90 would swallow the A.
  EXPECT_EQ(Result,
            "\x90"
            "AQY\xE1");
  EXPECT_EQ(LastEditKey, Enter);
}

// Checks all 256 codes, so a wrong change to a code that is no letter fails too. Some letters lose
// their accent because code page 437 has no such capital: 83h becomes 41h, while 82h has its own
// capital at 90h.
TEST(UpcaseIntl, MapsLettersAndLeavesEverythingElse) {
  const std::pair<uint8_t, uint8_t> accented[] = {
      {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41}, {0x86, 0x8F}, {0x87, 0x80},
      {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49}, {0x8C, 0x49}, {0x8D, 0x49}, {0x91, 0x92},
      {0x93, 0x4F}, {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55}, {0x97, 0x55}, {0x98, 0x59}, {0xA0, 0x41},
      {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55}, {0xA4, 0xA5}, {0xA6, 0x41}, {0xA7, 0x4F}};
  uint8_t expected[256];
  for (int c = 0; c < 256; ++c) expected[c] = uint8_t(c >= 'a' && c <= 'z' ? c - 32 : c);
  for (auto [in, out] : accented) expected[in] = out;
  for (int c = 0; c < 256; ++c) EXPECT_EQ(UpcaseIntl(uint8_t(c)), expected[c]) << c;
}

// The limit of 254 lets the position behind a full string, 255, still fit in a byte; with 255
// characters the field limit would be 256 and wrap to 0.
TEST_F(EditorTest, MaxLen255ActsAs254) {
  EditOptions.FieldWidthLimit = 70;
  RunEdit({.Start = string(255, 'b'), .Keys = {End, Ch('x'), Enter}, .MaxLen = 255});
  EXPECT_EQ(Result, string(254, 'b'));
  EXPECT_EQ(Snaps[0].Pos, 255);
}

TEST_F(EditorTest, StartingStringLongerThanMaxLenIsCut) {
  RunEdit({.Start = "abcdef", .Keys = {Enter}, .MaxLen = 4});
  EXPECT_EQ(Result, "abcd");
}

// The three Ins keys give overtype, insert and overtype again, so x replaces a. The other shift
// bits must stay the same at each step, since just the insert bit belongs to the editor.
TEST_F(EditorTest, InsertKeyTogglesCursorShapeAndTheBiosBitOnly) {
  RunEdit({.Start = "abc", .Keys = {Ins, Ins, Ins, Home, Ch('x'), Enter}});
  EXPECT_EQ(Snaps[0].Shape, fake::ShapeTall);
  EXPECT_EQ(Snaps[0].Shift, OtherShiftBits | 0x80);
  EXPECT_EQ(Snaps[1].Shape, fake::ShapeNormal);
  EXPECT_EQ(Snaps[1].Shift, OtherShiftBits);
  EXPECT_EQ(Snaps[2].Shape, fake::ShapeTall);
  EXPECT_EQ(Snaps[2].Shift, OtherShiftBits | 0x80);
  EXPECT_EQ(Snaps[3].Shift, OtherShiftBits);
  EXPECT_EQ(Result, "xbc") << "overtype replaces";
  EXPECT_EQ(fake::ShiftFlags(), OtherShiftBits);
  EXPECT_TRUE(fake::InterruptsOn);
}

// The run starts with the insert bit already set. The bit has to be written from the editor's own
// mode, not flipped or taken over, or it would disagree with the normal cursor shape.
TEST_F(EditorTest, OvertypeByDefaultClearsAStaleInsertBit) {
  fake::Reset(OtherShiftBits | 0x80);
  EditOptions.InsertByDefault = 0;
  RunEdit({.Start = "abc", .Keys = {Home, Ch('x'), Enter}});
  EXPECT_EQ(Snaps[0].Shape, fake::ShapeNormal);
  EXPECT_EQ(Snaps[0].Shift, OtherShiftBits);
  EXPECT_EQ(Result, "xbc");
}

// MaxLen 5 gives six cells: three characters, with 01h shown as A, and three dots. PadChar stays
// in force for the masked run, where six masks and three dots fill nine cells.
TEST_F(EditorTest, DisplayOptions) {
  EditOptions.PadChar = '.';
  RunEdit({.Start = string("a\x01z", 3), .Keys = {Enter}, .MaxLen = 5});
  EXPECT_EQ(fake::Text(3, 5, 6), "aAz...");
  EXPECT_EQ(fake::Attrs(3, 5, 3), (std::vector<uint8_t>{StringAttr, CtrlAttr, StringAttr}));

  EditOptions.MaskInput = 1;
  RunEdit({.Start = "secret", .Keys = {Enter}, .MaxLen = 8});
  EXPECT_EQ(fake::Text(3, 5, 9), "\x07\x07\x07\x07\x07\x07...");
  EXPECT_EQ(fake::Attrs(3, 5, 9), std::vector<uint8_t>(9, StringAttr));
  EXPECT_EQ(Result, "secret");
}

TEST_F(EditorTest, MaskedFieldScrolledShowsMasksOnlyWhereCharactersAre) {
  EditOptions.MaskInput = 1;
  EditOptions.PadChar = '.';
  EditOptions.FieldWidthLimit = 10;
  // 15 characters in 10 cells: at the end the field shows positions 7 to 16, the last one
  // behind the string.
  RunEdit({.Start = "abcdefghijklmno", .Keys = {Enter}, .MaxLen = 20});
  EXPECT_EQ(Snaps[0].FieldOffset, 6);
  // Whether a cell gets a mask depends on its position in the string, not on its cell number:
  // positions 7 to 15 give nine masks, and 16 gives the padding.
  EXPECT_EQ(fake::Text(3, 5, 10), string(9, '\x07') + ".");
}

// Column 3 and row 5 count from the window corner at 11, 3, so the prompt lands at column 11 + 3 -
// 1 = 13 and row 3 + 5 - 1 = 7. The field begins at 14, and the cursor at position 3 is in column
// 16.
TEST_F(EditorTest, WindowRelativePlacesFieldAndCursorInTheWindow) {
  SetTextWindow(11, 3, 70, 12);
  EditOptions.WindowRelative = 1;
  RunEdit({.Start = "ab", .Keys = {Enter}, .MaxLen = 5, .Prompt = ">"});
  EXPECT_EQ(fake::Text(13, 7, 4), ">ab ");
  EXPECT_EQ(Snaps[0].CursorX, 16);
  EXPECT_EQ(Snaps[0].CursorY, 7);
}

TEST_F(EditorTest, HelpKeyCallsTheHookWhenThereIsOne) {
  RunEdit({.Start = "abc", .Keys = {F1, Enter}});
  EXPECT_EQ(Result, "abc");

  // HelpHook is a plain function pointer, so the lambda cannot capture anything and passes its
  // arguments out through statics. They outlive the test body, hence the explicit reset of calls.
  static int calls;
  static uint8_t byteArg;
  static FarPtr ptrArg;
  static uint16_t indexArg;
  calls = 0;
  HelpIndex = 0x1234;
  HelpHook = [](uint8_t b, FarPtr p, uint16_t i) {
    ++calls;
    byteArg = b;
    ptrArg = p;
    indexArg = i;
  };
  RunEdit({.Start = "abc", .Keys = {F1, Ch('x'), Enter}});
  HelpIndex = 0;
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(byteArg, 2);
  EXPECT_TRUE(IsNil(ptrArg));
  EXPECT_EQ(indexArg, 0x1234);
  // Help counts as the first step, so x is appended to the string instead of replacing it.
  EXPECT_EQ(Result, "abcx");
}

// Command codes from CmdUser0 to CmdUser9 can be put in the key table to end the edit. The caller
// tells them apart by LastEditCommand; the result is stored and trimmed as with Enter, and escaped
// stays false.
TEST_F(EditorTest, ApplicationExitCommandsEndLikeAccept) {
  uint8_t saved[KeyTableAreaSize];
  memcpy(saved, EditorKeys.KeyTable, sizeof saved);
  // Each entry starts with the count of bytes after it, the key bytes plus the command, and the 0
  // ends the table. The old entries remain in the area behind that 0.
  const uint8_t table[] = {3, 0x00, 0x44, CmdUser0 + 3, 2, 0x0D, CmdAccept, 0};
  memcpy(EditorKeys.KeyTable, table, sizeof table);
  RunEdit({.Start = " abc ", .Keys = {Ch('x'), F10}});
  // The table is global, so it is put back right after the run, before the checks.
  memcpy(EditorKeys.KeyTable, saved, sizeof saved);
  EXPECT_EQ(Result, "x");
  EXPECT_FALSE(Escaped);
  EXPECT_EQ(LastEditCommand, CmdUser0 + 3);
}

// The field would need 51 cells from column 60, but 80 - 60 + 1 = 21 fit on the row. After 30
// characters the cursor is at position 31, so the offset is 31 - 21 = 10. Row 6 is checked for
// text spilling over.
TEST_F(EditorTest, FieldPastTheRightEdgeIsCutToTheRow) {
  RunEdit({.Start = "", .Keys = Repeat(Ch('k'), 30) + std::vector<uint16_t>{Enter}, .MaxLen = 50, .Col = 60});
  EXPECT_EQ(Snaps[0].FieldWidth, 21);
  EXPECT_EQ(Snaps.back().FieldOffset, 31 - 21);
  EXPECT_EQ(Snaps.back().CursorX, 80);
  EXPECT_EQ(fake::Text(1, 6, 5), "     ");
  EXPECT_EQ(fake::TheScreen.WritesOffScreen, 0);
  EXPECT_EQ(Result, string(30, 'k'));
}

// The field keeps one cell with either setting of CursorPastEnd, so the cursor has a place at
// position 1, and neither insert nor overtype can put a character there.
TEST_F(EditorTest, MaxLenZeroTakesNothing) {
  for (uint8_t pastEnd : {0, 1}) {
    EditOptions.CursorPastEnd = pastEnd;
    RunEdit({.Start = "abc", .Keys = {Ch('x'), Ins, Ch('y'), Enter}, .MaxLen = 0});
    EXPECT_EQ(Result, "");
    for (const Snap& s : Snaps) EXPECT_EQ(s.Pos, 1);
  }
}

}  // namespace
