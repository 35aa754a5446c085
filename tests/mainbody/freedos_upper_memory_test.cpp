// TALLEX loaded high: with JEMMEX providing upper memory (and running DOS in virtual-8086
// mode), LH puts the whole resident block above 640 KB, and the dialog opens and closes from
// there as it does from conventional memory.
#include <gtest/gtest.h>

#include "count_once.h"
#include "freedos_machine.h"
#include "mem_report.h"

namespace {

TEST(FreedosUpperMemory, LoadedHighItKeepsNoConventionalMemoryAndOpens) {
  FreedosMachine pc("UpperMemory");
  pc.AddProgram("TALLEX");
  pc.WriteFile("FDCONFIG.SYS",
               "SWITCHES=/F /N\r\nDOS=HIGH,UMB\r\nDEVICE=A:\\FREEDOS\\BIN\\JEMMEX.EXE NOEMS\r\n"
               "FILES=30\r\nBUFFERS=20\r\nLASTDRIVE=Z\r\n"
               "SHELL=A:\\COMMAND.COM A:\\ /E:1024 /P=A:\\FDAUTO.BAT\r\n");
  pc.Boot({FreedosMachine::RunRecorded("LH TALLEX", "TALLEX"), "MEM /C >MEM.TXT"});
  ASSERT_NO_FATAL_FAILURE(CountOnceAtTheLoadedPrompt(pc, "up high"));
  pc.Quit();

  EXPECT_EQ(pc.ExitCode("TALLEX"), 0);
  const std::string mem = pc.ReadFile("MEM.TXT");
  const MemLine tallex = ModuleLine(mem, "TALLEX");
  EXPECT_EQ(tallex.Conventional, "0") << mem;
  EXPECT_EQ(tallex.Upper, tallex.Total) << mem;
  EXPECT_NE(tallex.Total, "") << mem;
}

}  // namespace
