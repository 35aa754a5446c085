// The run time's end sequence in DOSBox: the exit chain newest first, the run-time error line
// naming the faulting instruction, the exit codes of each kind of end, and the refusal to
// start in a memory block too small for the start-up part.
#include <gtest/gtest.h>

#include <cstdio>

#include "dosbox_session.h"
#include "link_map.h"

namespace {

const char* const ChainOutput =
    "exit procedure C\r\n"
    "exit procedure B\r\n"
    "exit procedure A\r\n";

TEST(RuntimeEnd, EachEndRunsTheChainNewestFirstWithItsExitCode) {
  long divide = LinkMap("EXITTEST").Symbol("FaultingDivideInstruction").value_or(-1);
  ASSERT_GT(divide, 0x100);
  char expectedError[64];
  std::snprintf(expectedError, sizeof expectedError, "Runtime error 200 at 0000:%04lX.\r\n", divide - 0x100);

  // A block that holds everything a resident copy keeps but not the start-up part above it,
  // and one with room for that and for the copy of the environment DOS puts in the same block.
  long resident = LinkMap("EXITTEST").Symbol("ResidentParagraphs").value_or(-1);
  long startup = LinkMap("EXITTEST").Symbol("StartupParagraphs").value_or(-1);
  ASSERT_GT(resident, 0);
  ASSERT_GT(startup, resident);
  char small[48], roomy[48];
  std::snprintf(small, sizeof small, "SQUEEZE %lX EXITTEST.COM >SMALL.TXT", resident);
  std::snprintf(roomy, sizeof roomy, "SQUEEZE %lX EXITTEST.COM >ROOMY.TXT", startup + 0x40);

  DosboxSession dos("RuntimeEnd");
  dos.AddProgram("EXITTEST");
  dos.AddProgram("SQUEEZE");
  ASSERT_TRUE(dos.Run({
      DosboxSession::RunRecorded("EXITTEST >HALT.TXT", "HALT"),
      DosboxSession::RunRecorded("EXITTEST D >DIVIDE.TXT", "DIVIDE"),
      DosboxSession::RunRecorded("EXITTEST B >BREAK.TXT", "BREAK"),
      // A program started after a run-time error still finds DOS's own handlers in place.
      DosboxSession::RunRecorded("EXITTEST >AFTER.TXT", "AFTER"),
      DosboxSession::RunRecorded(small, "SMALL"),
      DosboxSession::RunRecorded(roomy, "ROOMY"),
  }));

  struct Case {
    const char* tag;
    std::string output;
    int exitCode;
  } cases[] = {
      {"HALT", ChainOutput, 7},  {"DIVIDE", std::string(ChainOutput) + expectedError, 200}, {"BREAK", ChainOutput, 255},
      {"AFTER", ChainOutput, 7}, {"SMALL", "Not enough memory to run EXITTEST.\r\n", 1},    {"ROOMY", ChainOutput, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(dos.ReadText(std::string(c.tag) + ".TXT"), c.output);
    EXPECT_EQ(dos.ExitCode(c.tag), c.exitCode);
  }
}

// The run time, the screen library and the program take over 00h, 1Bh and 23h; every kind of
// end must leave the interrupt table exactly as the program found it.
TEST(RuntimeEnd, EveryEndLeavesTheInterruptTableAsItWas) {
  DosboxSession dos("RuntimeVectors");
  dos.AddProgram("EXITTEST");
  dos.AddProgram("VECDUMP");
  ASSERT_TRUE(dos.Run({
      "VECDUMP >BEFORE.BIN",
      "EXITTEST >NUL",
      "VECDUMP >HALT.BIN",
      "EXITTEST D >NUL",
      "VECDUMP >DIVIDE.BIN",
      "EXITTEST B >NUL",
      "VECDUMP >BREAK.BIN",
  }));
  std::string before = dos.ReadText("BEFORE.BIN");
  ASSERT_EQ(before.size(), 1024u);
  for (const char* end : {"HALT", "DIVIDE", "BREAK"}) {
    SCOPED_TRACE(end);
    std::string after = dos.ReadText(std::string(end) + ".BIN");
    ASSERT_EQ(after.size(), 1024u);
    for (int vector = 0; vector < 256; ++vector)
      EXPECT_EQ(after.substr(vector * 4, 4), before.substr(vector * 4, 4)) << "vector " << vector;
  }
}

}  // namespace
