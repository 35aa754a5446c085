// TALLEX loaded high: with JEMMEX providing upper memory (and running DOS in virtual-8086
// mode), LH puts the whole resident block above 640 KB, and the dialog opens and closes from
// there as it does from conventional memory.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "count_once.h"
#include "freedos_machine.h"

namespace {

// MEM /C's line for a module: name, total, then conventional and upper memory, each as bytes
// and kilobytes.
struct MemLine {
  std::string Total, Conventional, Upper;
};
MemLine ModuleLine(const std::string& memReport, const std::string& name) {
  std::istringstream lines(memReport);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string first, kilobytes;
    MemLine m;
    if (fields >> first && first == name &&
        fields >> m.Total >> kilobytes >> m.Conventional >> kilobytes >> m.Upper)
      return m;
  }
  return {};
}

TEST(FreedosUpperMemory, LoadedHighItKeepsNoConventionalMemoryAndOpens) {
  FreedosMachine pc("UpperMemory");
  pc.AddProgram("TALLEX");
  pc.WriteFile("FDCONFIG.SYS",
               "SWITCHES=/F /N\r\nDOS=HIGH,UMB\r\nDEVICE=A:\\FREEDOS\\BIN\\JEMMEX.EXE NOEMS\r\n"
               "FILES=30\r\nBUFFERS=20\r\nLASTDRIVE=Z\r\n"
               "SHELL=A:\\COMMAND.COM A:\\ /E:1024 /P=A:\\FDAUTO.BAT\r\n");
  pc.Boot({FreedosMachine::RunRecorded("LH TALLEX", "TALLEX"), "MEM /C >MEM.TXT"});
  ASSERT_TRUE(pc.WaitForPrompt(60)) << pc.LastScreenText();
  ASSERT_TRUE(pc.Screen().Contains("TALLEX Loaded, press")) << pc.LastScreenText();
  const TextScreen before = pc.Screen();

  ASSERT_NO_FATAL_FAILURE(CountOnceAndClose(pc, before, "up high"));
  pc.WaitForKeys();
  pc.Quit();

  EXPECT_EQ(pc.ExitCode("TALLEX"), 0);
  const std::string mem = pc.ReadFile("MEM.TXT");
  const MemLine tallex = ModuleLine(mem, "TALLEX");
  EXPECT_EQ(tallex.Conventional, "0") << mem;
  EXPECT_EQ(tallex.Upper, tallex.Total) << mem;
  EXPECT_NE(tallex.Total, "") << mem;
}

}  // namespace
