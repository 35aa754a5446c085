// Ctrl-Break and Ctrl-C typed in the dialog are the dialog's alone: in its field Ctrl-Break is
// the editor's cancel and Ctrl-C a key it ignores, and at "Do Another?" the question ignores
// both. Neither reaches DOS once the dialog has gone: at the prompt the half-typed command runs
// as typed, a running batch file runs on with no "Terminate batch file", and EDIT's document
// stays unchanged. The same Ctrl-Break without the dialog, the control, reaches DOS. Where the
// program underneath stands still (the prompt, EDIT), the vectors, the BIOS data area and the
// CRTC's cursor registers after the dialog are compared with those before the hot key.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "freedos_machine.h"
#include "prompt_steps.h"
#include "freedos_state.h"

using namespace std::chrono_literals;

namespace {

const std::string DialogNote = "Enter below the string to find a character count of:";
const std::string Question = "Do Another?";

struct BreakKey {
  const char* Name;
  std::vector<std::string> Keys;
  bool Cancels;  // in the field
};
const BreakKey CtrlBreak = {"Ctrl-Break", {"ctrl", "pause"}, true};
const BreakKey CtrlC = {"Ctrl-C", {"ctrl", "c"}, false};

enum class Where { Field, Question };
struct BreakCase {
  const BreakKey* Key;
  Where At;
  std::string Name() const {
    return std::string(Key->Name) + (At == Where::Field ? " in the field" : " at Do Another?");
  }
};
const std::vector<BreakCase> Cases = {
    {&CtrlBreak, Where::Field}, {&CtrlC, Where::Field}, {&CtrlBreak, Where::Question}, {&CtrlC, Where::Question}};

void Settle(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The hot key, "zz" typed, the break key in the field or at the question, then N.
void DialogWithBreakKey(FreedosMachine& pc, const BreakCase& c) {
  pc.PressHotKey();
  ASSERT_TRUE(pc.WaitForText(DialogNote, 30s)) << pc.LastScreenText();
  pc.Type("zz");
  if (c.At == Where::Field) {
    pc.PressKeys(c.Key->Keys);
    if (!c.Key->Cancels) {
      Settle(0.3);
      ASSERT_FALSE(pc.Screen().Contains(Question)) << "Ctrl-C ended the edit:\n" << pc.LastScreenText();
      pc.Type("\r");
      ASSERT_TRUE(pc.WaitForText("The # of characters in the string is: 2", 30s)) << pc.LastScreenText();
    }
    ASSERT_TRUE(pc.WaitForText(Question, 30s)) << pc.LastScreenText();
  } else {
    pc.Type("\r");
    ASSERT_TRUE(pc.WaitForText(Question, 30s)) << pc.LastScreenText();
    pc.PressKeys(c.Key->Keys);
    Settle(0.3);
    ASSERT_TRUE(pc.Screen().Contains(Question)) << "the question took the key:\n" << pc.LastScreenText();
  }
  pc.Type("n");
}

// Where two screens differ, for a failure's message.
std::string CellsChanged(const TextScreen& before, const TextScreen& after) {
  std::string out;
  for (size_t i = 0; i + 1 < before.Cells.size() && i + 1 < after.Cells.size(); i += 2)
    if (before.Cells[i] != after.Cells[i] || before.Cells[i + 1] != after.Cells[i + 1]) {
      char line[80];
      std::snprintf(line, sizeof line, "row %zu column %zu: %02X/%02X before, %02X/%02X after\n",
                    i / 2 / before.Columns, i / 2 % before.Columns, before.Cells[i], before.Cells[i + 1],
                    after.Cells[i], after.Cells[i + 1]);
      out += line;
      if (out.size() > 2000) break;
    }
  return out;
}

// EDIT's status line ends with a clock (columns 70 to 77), which goes on meanwhile.
std::string Clock(const TextScreen& s) { return s.RowText(s.Rows - 1).substr(68); }
TextScreen WithoutClock(TextScreen s) {
  for (int column = 68; column < s.Columns; ++column) s.Cells[size_t((s.Rows - 1) * s.Columns + column) * 2] = ' ';
  return s;
}

// The dialog over a screen that stands still: the screen comes back cell for cell, and the
// vectors, the BIOS data area and the cursor registers as they were. EDIT opens its menu bar
// when it sees Alt go up with no key since it went down, which is what the hot key looks like
// to a program that reads the shift flags (the L went to TALLEX); an Esc closes the menu bar,
// and `menus` counts the times. Only EDIT (`menus` given) shows a clock.
void DialogOverStillScreen(FreedosMachine& pc, const BreakCase& c, int* menus = nullptr) {
  SCOPED_TRACE(c.Name());
  const auto screen = [&] { return menus ? WithoutClock(pc.Screen()) : pc.Screen(); };
  const TextScreen before = screen();
  const FreedosState stateBefore = TakeState(pc);
  ASSERT_NO_FATAL_FAILURE(DialogWithBreakKey(pc, c));
  ASSERT_TRUE(pc.WaitUntil([&] { return !pc.Screen().Contains(DialogNote); }, 30s)) << pc.LastScreenText();
  // DOS acts on a leaked break at its next look, which a waiting shell or EDIT takes at once.
  Settle(0.5);
  // EDIT sees the hot key's Alt go up when it next looks at the shift flags; its clock changing
  // twice says it has been round its loop since the dialog, however slowly a busy host runs it.
  if (menus)
    for (int change = 0; change < 2; ++change) {
      const std::string clock = Clock(pc.Screen());
      ASSERT_TRUE(pc.WaitUntil([&] { return Clock(pc.Screen()) != clock; }, 30s)) << "EDIT's clock stands still";
    }
  if (menus && screen().Cells != before.Cells) {
    ++*menus;
    pc.PressKeys({"esc"});
  }
  ASSERT_TRUE(pc.WaitUntil([&] { return screen().Cells == before.Cells; }, 10s)) << CellsChanged(before, screen());
  EXPECT_EQ(StateDifferences(stateBefore, TakeState(pc)), "");
}

// Over `ECHO <n>>HALF.TXT` half typed, each case in turn: the line runs as typed once the
// dialog has gone. Then the control: Ctrl-Break without the dialog drops the line (DOS shows
// "^C"), and the line typed after it runs.
TEST(FreedosBreakKeys, AtThePromptTheHalfTypedCommandRunsAsTyped) {
  FreedosMachine pc("BreakPrompt");
  pc.AddProgram("TALLEX");
  pc.Boot({});
  ASSERT_TRUE(pc.WaitForPrompt(60s)) << pc.LastScreenText();
  ASSERT_NO_FATAL_FAILURE(LoadTallex(pc));
  ASSERT_NO_FATAL_FAILURE(EnterCommand(pc, "CLS"));
  std::string expected;
  for (size_t i = 0; i < Cases.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    pc.Type("ECHO " + n + ">>HALF.TXT");
    ASSERT_NO_FATAL_FAILURE(DialogOverStillScreen(pc, Cases[i]));
    pc.Type("\r");
    ASSERT_TRUE(pc.WaitForPrompt(30s)) << pc.LastScreenText();
    expected += n + "\r\n";
  }
  EXPECT_FALSE(pc.Screen().Contains("^C")) << pc.LastScreenText();
  pc.Type("ECHO dropped>>HALF.TXT");
  pc.PressKeys(CtrlBreak.Keys);
  EXPECT_TRUE(pc.WaitUntil([&] { return pc.Screen().Contains("^C"); }, 10s))
      << "the control: Ctrl-Break did not reach DOS\n"
      << pc.LastScreenText();
  pc.Type("\r");
  pc.Type("ECHO after>>HALF.TXT\r");
  ASSERT_TRUE(pc.WaitForPrompt(30s)) << pc.LastScreenText();
  pc.Quit();
  EXPECT_EQ(pc.ReadFile("HALF.TXT"), expected + "after\r\n");
}

// Over a batch file that counts its rounds on the screen, each case in turn: it runs on with
// no "Terminate batch file". Then the control: Ctrl-Break without the dialog asks, and Y ends it.
TEST(FreedosBreakKeys, ARunningBatchFileRunsOn) {
  FreedosMachine pc("BreakBatch");
  pc.AddProgram("TALLEX");
  pc.WriteFile("LOOP.BAT", "@ECHO OFF\r\n:top\r\nECHO looping\r\nGOTO top\r\n");
  pc.Boot({});
  ASSERT_TRUE(pc.WaitForPrompt(60s)) << pc.LastScreenText();
  ASSERT_NO_FATAL_FAILURE(LoadTallex(pc));
  ASSERT_NO_FATAL_FAILURE(EnterCommand(pc, "CLS"));
  pc.Type("LOOP\r");
  ASSERT_TRUE(pc.WaitForText("looping", 60s)) << pc.LastScreenText();
  for (const BreakCase& c : Cases) {
    SCOPED_TRACE(c.Name());
    ASSERT_NO_FATAL_FAILURE(DialogWithBreakKey(pc, c));
    ASSERT_TRUE(pc.WaitUntil([&] { return !pc.Screen().Contains(DialogNote); }, 30s)) << pc.LastScreenText();
    Settle(1);
    const TextScreen s = pc.Screen();
    EXPECT_FALSE(s.Contains("Terminate batch file")) << s.Text();
    ASSERT_TRUE(s.Contains("looping")) << s.Text();
    if (s.Contains("Terminate batch file")) pc.Type("n");
  }
  pc.PressKeys(CtrlBreak.Keys);
  EXPECT_TRUE(pc.WaitForText("Terminate batch file", 30s)) << "the control: the batch file goes on\n"
                                                           << pc.LastScreenText();
  pc.Type("y");
  EXPECT_TRUE(pc.WaitForPrompt(30s)) << pc.LastScreenText();
}

// Over EDIT, each case in turn: the document stays unchanged (no "*" in the status line), and
// Alt+X leaves without asking, the file as it was.
TEST(FreedosBreakKeys, EditsDocumentStaysUnchanged) {
  const std::string text = "first line\r\nsecond line\r\n";
  FreedosMachine pc("BreakEdit");
  pc.AddProgram("TALLEX");
  pc.WriteFile("DOC.TXT", text);
  pc.Boot({});
  ASSERT_TRUE(pc.WaitForPrompt(60s)) << pc.LastScreenText();
  ASSERT_NO_FATAL_FAILURE(LoadTallex(pc));
  ASSERT_NO_FATAL_FAILURE(EnterCommand(pc, "CLS"));
  pc.Type("EDIT DOC.TXT\r");
  ASSERT_TRUE(pc.WaitForText("second line", 60s)) << pc.LastScreenText();
  Settle(0.5);
  int menus = 0;
  for (const BreakCase& c : Cases) ASSERT_NO_FATAL_FAILURE(DialogOverStillScreen(pc, c, &menus));
  std::printf("EDIT opened its menu bar after %d of %zu dialogs\n", menus, Cases.size());
  EXPECT_EQ(pc.Screen().RowText(24).find("* INS"), std::string::npos) << pc.LastScreenText();
  pc.PressKeys({"alt", "x"});
  EXPECT_TRUE(pc.WaitForPrompt(10s)) << pc.Screen().Text();
  pc.Quit();
  EXPECT_EQ(pc.ReadFile("DOC.TXT"), text);
}

}  // namespace
