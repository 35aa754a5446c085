// The hot key while FreeDOS asks "Abort, Ignore, Retry, Fail?" about drive B:. The shell reads
// the answer through DOS, and the kernel issues int 28h meanwhile with the critical-error flag
// set; the dialog must wait until the question is answered. Whether it then opens at the
// prompt or the request has lapsed, the answer is taken and the shell goes on.
#include <chrono>
#include <gtest/gtest.h>

#include <cstdio>

#include "freedos_machine.h"

using namespace std::chrono_literals;

namespace {

const char* const Question = "(F)ail?";
const char* const DialogTitle = "Enter below the string to find a character count of:";

// TALLEX resident and a second floppy drive.
void BootWithDriveB(FreedosMachine& pc) {
  pc.AddProgram("TALLEX");
  pc.AddDriveB();
  pc.Boot({"TALLEX >NUL"});
  ASSERT_TRUE(pc.WaitForPrompt(60s)) << pc.LastScreenText();
}

void CloseDialog(FreedosMachine& pc) {
  pc.Type("\r");
  ASSERT_TRUE(pc.WaitForText("Do Another?", 30s)) << pc.LastScreenText();
  pc.Type("n");
  ASSERT_TRUE(pc.WaitUntil([&] { return !pc.Screen().Contains(DialogTitle); }, 30s)) << pc.LastScreenText();
}

// While the question waits for its answer the dialog does not open, however long it is left.
void ExpectNoDialogAtTheQuestion(FreedosMachine& pc) {
  bool open = pc.WaitForText(DialogTitle, 3s);
  EXPECT_FALSE(open) << "the dialog opened inside the critical error\n" << pc.LastScreenText();
  if (open) CloseDialog(pc);
  ASSERT_TRUE(pc.Screen().Contains(Question)) << pc.LastScreenText();
}

// The answer is taken and the command ends at the prompt, where a request still waiting opens
// the dialog; then the shell runs a command.
void AnswerAndCarryOn(FreedosMachine& pc, const std::string& answer) {
  pc.Type(answer);
  bool dialog = false;
  ASSERT_TRUE(pc.WaitUntil(
      [&] {
        TextScreen s = pc.Screen();
        dialog = s.Contains(DialogTitle);
        return dialog || s.AtPrompt();
      },
      30s))
      << "the answer was not taken\n"
      << pc.LastScreenText();
  if (dialog || pc.WaitForText(DialogTitle, 3s)) {
    std::printf("the dialog opened at the prompt\n");
    CloseDialog(pc);
    ASSERT_TRUE(pc.WaitForPrompt(30s)) << pc.LastScreenText();
  } else {
    std::printf("the request lapsed\n");
  }
  pc.Type("echo back\r");
  EXPECT_TRUE(pc.WaitUntil(
      [&] {
        TextScreen s = pc.Screen();
        int r = s.Rows - 1;
        while (r > 0 && s.RowText(r).empty()) --r;
        return r > 0 && s.RowText(r - 1) == "back" && s.AtPrompt();
      },
      30s))
      << pc.LastScreenText();
}

TEST(FreedosCriticalError, HotKeyAtTheQuestionForAnEmptyDriveThenFail) {
  FreedosMachine pc("CritFail");
  BootWithDriveB(pc);
  pc.Type("dir b:\r");
  ASSERT_TRUE(pc.WaitForText(Question, 60s)) << pc.LastScreenText();
  pc.PressHotKey();
  ExpectNoDialogAtTheQuestion(pc);
  AnswerAndCarryOn(pc, "f");
}

TEST(FreedosCriticalError, HotKeyAtTheQuestionThenRetryWithADiskIn) {
  FreedosMachine pc("CritRetry");
  BootWithDriveB(pc);
  pc.Type("dir b:\r");
  ASSERT_TRUE(pc.WaitForText(Question, 60s)) << pc.LastScreenText();
  pc.PressHotKey();
  ExpectNoDialogAtTheQuestion(pc);
  pc.InsertDiskB(false);
  AnswerAndCarryOn(pc, "r");
  EXPECT_TRUE(pc.Screen().Contains("DRIVEB")) << "the retry did not read the disk\n" << pc.LastScreenText();
}

// The hot key during the copy, before the question: the request is still waiting when the
// kernel enters its critical-error handling.
TEST(FreedosCriticalError, HotKeyDuringACopyOntoAWriteProtectedDiskThenFail) {
  FreedosMachine pc("CritCopy");
  pc.WriteFile("BIG.DAT", std::string(200 << 10, 'x'));
  BootWithDriveB(pc);
  pc.InsertDiskB(true);
  pc.Type("copy big.dat b:\r");
  pc.PressHotKey();
  bool early = !pc.Screen().Contains(Question);
  // The dialog may find a moment between two of the copy's DOS calls before the error.
  ASSERT_TRUE(pc.WaitUntil(
      [&] {
        TextScreen s = pc.Screen();
        return s.Contains(Question) || s.Contains(DialogTitle);
      },
      60s))
      << pc.LastScreenText();
  if (!pc.Screen().Contains(Question)) {
    std::printf("the dialog opened during the copy\n");
    CloseDialog(pc);
    ASSERT_TRUE(pc.WaitForText(Question, 60s)) << pc.LastScreenText();
  } else {
    std::printf("the hot key was in %s the question\n", early ? "before" : "after");
  }
  ExpectNoDialogAtTheQuestion(pc);
  AnswerAndCarryOn(pc, "f");
}

}  // namespace
