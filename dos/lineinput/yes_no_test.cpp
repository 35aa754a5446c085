/*
 * Checks the yes/no question and the single-key choice beneath it by feeding scripted key words to
 * the real code and inspecting a fake screen. A hook run at each key read stores what the user
 * would see at that moment, so a test can judge both the state during a wait and the state after
 * the answer. Screen, options and key hook are globals, so the fixture sets them before each test
 * and the helpers refill the key script for each question.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lineinput/line_editor.h"
#include "lineinput/host/fake_platform.h"
#include "lineinput/yes_no.h"
#include "screen/screen.h"
#include "case_name.h"

namespace {
using namespace key;

// Copied before any test runs, so each test can change options freely and get these back.
const EditOptionBytes Defaults = EditOptions;
// Length-prefixed: the first byte counts the 11 characters after it.
const uint8_t Question[] = {11, 'D', 'o', ' ', 'A', 'n', 'o', 't', 'h', 'e', 'r', '?'};
constexpr uint8_t Attr = 0x71;

struct Wait {
  int CursorX, CursorY;
  uint16_t Shape;
  bool BreakCheck;
  std::string Row;  // row 9 from column 3
};

// The cursor starts at 0x1428, row 20 and column 40, well away from the question at column 3, row
// 9, so a cursor that was moved or not put back shows up.
class YesNo : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    EditOptions = Defaults;
    GetKeyHook = fake::ScriptedKey;
    PutCursorState(0x1428, 0x0D0E);
    fake::OnKeyRead([this] {
      waits.push_back(Wait{fake::TheScreen.CursorX, fake::TheScreen.CursorY, fake::TheScreen.Shape, BreakCheck,
                           fake::Text(3, 9, 20)});
    });
  }
  // The hook captures this fixture, so it must be dropped before the object is destroyed.
  void TearDown() override {
    EditOptions = Defaults;
    fake::OnKeyRead(nullptr);
  }
  // Pins the exact key that ends the question: running out of keys means it was not accepted, and
  // keys left over mean an earlier one was.
  bool Ask(uint8_t deflt, const std::vector<uint16_t>& keys) {
    fake::ClearKeys();
    fake::QueueKeys(keys);
    waits.clear();
    bool answer = false;
    try {
      answer = AskYesNo(Question, 3, 9, Attr, deflt);
    } catch (fake::KeysExhausted&) {
      ADD_FAILURE() << "still waiting after the last key";
    }
    EXPECT_EQ(fake::KeysLeft(), 0u) << "answered before the last key";
    return answer;
  }
  void ExpectCursorRestored() {
    EXPECT_EQ(fake::TheScreen.CursorX, 40);
    EXPECT_EQ(fake::TheScreen.CursorY, 20);
    EXPECT_EQ(fake::TheScreen.Shape, 0x0D0E);
    EXPECT_TRUE(BreakCheck);
  }
  std::vector<Wait> waits;
};

struct Answer {
  const char* What;
  uint8_t Default;
  std::vector<uint16_t> Keys;
  bool Yes;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Answer.
void PrintTo(const Answer& a, std::ostream* os) { *os << a.What; }

class Answers : public YesNo, public ::testing::WithParamInterface<Answer> {};

TEST_P(Answers, EndOnlyOnYOrNOrEnterWithADefault) {
  EXPECT_EQ(Ask(GetParam().Default, GetParam().Keys), GetParam().Yes);
  ExpectCursorRestored();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Answers,
    ::testing::Values(Answer{"y", 'N', {Ch('y')}, true}, Answer{"Y", 'N', {Ch('Y')}, true},
                      Answer{"n", 'N', {Ch('n')}, false}, Answer{"N", 'Y', {Ch('N')}, false},
                      Answer{"Enter takes N", 'N', {Enter}, false}, Answer{"Enter takes Y", 'Y', {Enter}, true},
                      Answer{"lower-case default", 'y', {Enter}, true},
                      Answer{"y with diaeresis", 'N', {Ch(0x98)}, true},
                      Answer{"ignored keys",
                             'N',
                             {Esc, Tab, Ch(' '), F1, Left, Up, CtrlBreak, Ch('x'), Ch('1'), Ctrl('N'), Ch('y')},
                             true},
                      Answer{"no default: Enter ignored", 'X', {Enter, Ch('n')}, false},
                      Answer{"default 0: Enter ignored", 0, {Enter, Enter, Ch('Y')}, true}),
    PrintedName());

// The tail " [N]  " is 6 cells behind 11, so columns 3 to 19 take the attribute, column 20 keeps
// its old 0x07, and the cursor waits at 3 + 11 + 6 - 1 = 19.
TEST_F(YesNo, ShowsTheDefaultAndWaitsBehindIt) {
  Ask('N', {Ch('n')});
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(waits[0].Row, "Do Another? [N]     ");
  EXPECT_EQ(fake::Attrs(3, 9, 17), std::vector<uint8_t>(17, Attr));
  EXPECT_EQ(fake::Attrs(20, 9, 1)[0], 0x07);
  EXPECT_EQ(waits[0].CursorX, 19);
  EXPECT_EQ(waits[0].CursorY, 9);
  EXPECT_EQ(waits[0].Shape, fake::ShapeNormal);
  EXPECT_FALSE(waits[0].BreakCheck);
  EXPECT_EQ(LastEditKey, Ch('n'));
}

TEST_F(YesNo, WithoutADefaultNoBracketsAreShown) {
  Ask('X', {Ch('y')});
  EXPECT_EQ(waits[0].Row, "Do Another?         ");
  EXPECT_EQ(waits[0].CursorX, 14) << "on the space behind the question";
}

// Index 16 of the saved row is column 19, the answer cell. Enter is echoed as the default it
// stands for, and the option, switched off during the wait, must be back on.
TEST_F(YesNo, EchoWritesTheFinalAnswerOnceAfterTheDefault) {
  EditOptions.EchoChoice = 1;
  EXPECT_FALSE(Ask('N', {Ch('x'), Enter}));
  EXPECT_EQ(waits[1].Row.substr(16, 1), " ") << "nothing echoed while waiting";
  EXPECT_EQ(fake::Text(19, 9, 1), "N");
  EXPECT_EQ(EditOptions.EchoChoice, 1);

  EXPECT_TRUE(Ask('N', {Ch('y')}));
  EXPECT_EQ(fake::Text(19, 9, 1), "Y");
}

TEST_F(YesNo, HiddenCursorStaysWhereItWasAndComesBack) {
  EditOptions.HideChoiceCursor = 1;
  Ask('N', {Ch('n')});
  EXPECT_EQ(waits[0].Shape, fake::ShapeHidden);
  EXPECT_EQ(waits[0].CursorX, 40);
  EXPECT_EQ(waits[0].CursorY, 20);
  ExpectCursorRestored();
}

// With the window's corner at column 5, row 2, column 3 becomes 5 + 3 - 1 = 7 and row 9 becomes 2
// + 9 - 1 = 10.
TEST_F(YesNo, WindowRelativeCountsFromTheWindow) {
  SetTextWindow(1, 1, 80, 10);
  SetTextWindow(5, 2, 60, 10);
  EditOptions.WindowRelative = 1;
  PutCursorState(0x1428, 0x0D0E);
  Ask('N', {Ch('n')});
  EXPECT_EQ(fake::Text(7, 10, 16), "Do Another? [N] ");
  EXPECT_EQ(waits[0].CursorX, 4 + 19);
  EXPECT_EQ(waits[0].CursorY, 10);
}

class Choice : public YesNo {
 protected:
  // Unlike Ask, this does not catch an exhausted script, so the exception itself fails the test.
  uint8_t Get(const ChoiceSet& set, const std::vector<uint16_t>& keys) {
    fake::ClearKeys();
    fake::QueueKeys(keys);
    waits.clear();
    const uint8_t prompt[] = {4, 'P', 'i', 'c', 'k'};
    uint8_t ch = 0;
    GetChoice(prompt, 3, 9, Attr, set, ch);
    EXPECT_EQ(fake::KeysLeft(), 0u);
    return ch;
  }
};

// F1 has scan code 0x3B, and 0x3B with bit 7 set is 0xBB; Ctrl-Break arrives with scan code 0 and
// so gives 0x80. LastEditKey keeps the raw key word, not the choice code.
TEST_F(Choice, ExtendedKeysGiveTheirScanCodeWithBit7) {
  ChoiceSet set{};
  set.Add(0xBB);
  set.Add(0x80);
  EXPECT_EQ(Get(set, {Ch('x'), Enter, F1}), 0xBB);
  EXPECT_EQ(LastEditKey, F1);
  EXPECT_EQ(Get(set, {CtrlBreak}), 0x80);
}

// The rejected x leaves the space at column 3 + 4 = 7 untouched; the accepted a is echoed there in
// upper case.
TEST_F(Choice, EchoesOnlyAcceptedCharacters) {
  EditOptions.EchoChoice = 1;
  ChoiceSet set{};
  set.Add('A');
  EXPECT_EQ(Get(set, {Ch('x'), Ch('a')}), 'A');
  EXPECT_EQ(waits[1].Row.substr(0, 5), "Pick ");
  EXPECT_EQ(fake::Text(3, 9, 5), "PickA") << "written over the space";
  ExpectCursorRestored();
}

}  // namespace
