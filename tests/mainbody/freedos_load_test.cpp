// TALLEX on a real DOS kernel: loading at the FreeDOS prompt, the memory MEM reports for it, and
// a second copy refused.
#include <chrono>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "freedos_machine.h"
#include "golden_screen.h"
#include "link_map.h"
#include "mem_report.h"

using namespace std::chrono_literals;

namespace {

// MCBWALK's lines: "SSSS OOOO PPPP T NAME", hexadecimal.
struct Block {
  unsigned Segment, Owner, Paragraphs;
  std::string Name;
};
std::vector<Block> Chain(const std::string& text) {
  std::vector<Block> blocks;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    std::string seg, owner, size, type, name;
    if (f >> seg >> owner >> size >> type >> name)
      blocks.push_back({unsigned(std::stoul(seg, nullptr, 16)), unsigned(std::stoul(owner, nullptr, 16)),
                        unsigned(std::stoul(size, nullptr, 16)), name});
  }
  return blocks;
}

int RowOf(const TextScreen& s, const std::string& text) {
  for (int r = 0; r < s.Rows; ++r)
    if (s.RowText(r) == text) return r;
  return -1;
}

const std::string LoadedLine = "TALLEX Loaded, press \"<Alt> + <LeftShift> + <L>\" to activate.";

TEST(FreedosLoad, GoesResidentWithTheBlockItAsksFor) {
  // The block it keeps, as the linker worked it out: the paragraphs in use and the kept heap.
  const auto residentParagraphs = LinkMap("TALLEX").Symbol("ResidentParagraphs");
  ASSERT_TRUE(residentParagraphs);

  FreedosMachine pc("Load");
  pc.AddProgram("TALLEX");
  pc.AddProgram("MCBWALK");
  pc.Boot({"CLS", FreedosMachine::RunRecorded("TALLEX", "LOAD"), "MCBWALK LOAD.MCB", "MEM /C >MEM.TXT", "ECHO DONE"});
  ASSERT_TRUE(pc.WaitForText("DONE", 60s)) << pc.LastScreenText();
  TextScreen s = pc.Screen();
  const GoldenScreen banner = ReadGolden("banner");
  ASSERT_EQ(banner.Problem, "");
  for (size_t row = 0; row < banner.Text.size(); ++row)
    EXPECT_EQ(s.RowText(int(row)), banner.Text[row]) << "row " << row << "\n" << s.Text();
  int loaded = RowOf(s, LoadedLine);
  ASSERT_GT(loaded, 1) << s.Text();
  EXPECT_EQ(s.RowText(loaded - 1), "") << s.Text();
  pc.Quit();

  EXPECT_EQ(pc.ExitCode("LOAD"), 0);
  std::vector<Block> chain = Chain(pc.ReadFile("LOAD.MCB"));
  unsigned psp = 0, owned = 0, resident = 0;
  for (const Block& b : chain)
    if (b.Name == "TALLEX" && b.Owner == b.Segment + 1) psp = b.Owner, resident = b.Paragraphs;
  ASSERT_NE(psp, 0u) << pc.ReadFile("LOAD.MCB");
  for (const Block& b : chain)
    if (b.Owner == psp) owned += b.Paragraphs + 1;
  EXPECT_EQ(resident, *residentParagraphs);
  // MEM counts every block the program owns, each with its header: the resident block and
  // the environment.
  const std::string mem = pc.ReadFile("MEM.TXT");
  const long total = Bytes(ModuleLine(mem, "TALLEX").Total);
  EXPECT_EQ(total, long(owned) * 16) << mem;
  std::printf("MEM /C: TALLEX %ld bytes; resident block %u paragraphs (%u bytes)\n", total, resident, resident * 16);
}

TEST(FreedosLoad, SecondCopyIsRefusedWithTheUsageReport) {
  FreedosMachine pc("Again");
  pc.AddProgram("TALLEX");
  pc.AddProgram("MCBWALK");
  pc.Boot({FreedosMachine::RunRecorded("TALLEX", "FIRST"), "MCBWALK FIRST.MCB", "CLS",
           FreedosMachine::RunRecorded("TALLEX", "AGAIN"), "MCBWALK AGAIN.MCB", "ECHO DONE"});
  ASSERT_TRUE(pc.WaitForText("DONE", 60s)) << pc.LastScreenText();
  TextScreen s = pc.Screen();
  int refused = RowOf(s, "TALLEX already installed!  Aborting. . .");
  ASSERT_GT(refused, 1) << s.Text();
  EXPECT_EQ(s.RowText(refused - 1), "") << s.Text();
  EXPECT_EQ(s.RowText(refused + 1), "") << s.Text();
  EXPECT_EQ(s.RowText(refused + 2).rfind("Stack usage: ", 0), 0u) << s.Text();
  EXPECT_EQ(s.RowText(refused + 3), "Heap usage:  0 bytes.") << s.Text();
  EXPECT_EQ(RowOf(s, LoadedLine), -1) << s.Text();
  pc.Quit();

  EXPECT_EQ(pc.ExitCode("FIRST"), 0);
  EXPECT_EQ(pc.ExitCode("AGAIN"), 1);
  // The refused copy left nothing behind.
  EXPECT_EQ(pc.ReadFile("AGAIN.MCB"), pc.ReadFile("FIRST.MCB"));
}

}  // namespace
