// The run time's end sequence in DOSBox: the exit chain newest first, the run-time error line
// naming the faulting instruction, the exit codes of each kind of end, and the refusal to
// start in a memory block too small for the stack.
#include <gtest/gtest.h>

#include <cstdio>

#include "dosbox_session.h"

namespace {

const char* const ChainOutput =
    "exit procedure C\r\n"
    "exit procedure B\r\n"
    "exit procedure A\r\n";

TEST(RuntimeEnd, EachEndRunsTheChainNewestFirstWithItsExitCode) {
  long divide = DosboxSession::MapSymbol("EXITTEST", "FaultingDivideInstruction");
  ASSERT_GT(divide, 0x100);
  char expectedError[64];
  std::snprintf(expectedError, sizeof expectedError, "Runtime error 200 at 0000:%04lX.\r\n", divide - 0x100);

  DosboxSession dos("RuntimeEnd");
  dos.AddProgram("EXITTEST");
  dos.AddProgram("SQUEEZE");
  ASSERT_TRUE(dos.Run({
      DosboxSession::RunRecorded("EXITTEST >HALT.TXT", "HALT"),
      DosboxSession::RunRecorded("EXITTEST D >DIVIDE.TXT", "DIVIDE"),
      DosboxSession::RunRecorded("EXITTEST B >BREAK.TXT", "BREAK"),
      // A program started after a run-time error still finds DOS's own handlers in place.
      DosboxSession::RunRecorded("EXITTEST >AFTER.TXT", "AFTER"),
      // Memory blocks (in paragraphs) that hold the image but not its BSS and stack, and
      // that hold everything.
      DosboxSession::RunRecorded("SQUEEZE D0 EXITTEST.COM >SMALL.TXT", "SMALL"),
      DosboxSession::RunRecorded("SQUEEZE 1A0 EXITTEST.COM >ROOMY.TXT", "ROOMY"),
  }));

  struct Case {
    const char* tag;
    std::string output;
    int exitCode;
  } cases[] = {
      {"HALT", ChainOutput, 7},
      {"DIVIDE", std::string(ChainOutput) + expectedError, 200},
      {"BREAK", ChainOutput, 255},
      {"AFTER", ChainOutput, 7},
      {"SMALL", "Not enough memory to run TALLEX.\r\n", 1},
      {"ROOMY", ChainOutput, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(dos.ReadText(std::string(c.tag) + ".TXT"), c.output);
    EXPECT_EQ(dos.ExitCode(c.tag), c.exitCode);
  }
}

}  // namespace
