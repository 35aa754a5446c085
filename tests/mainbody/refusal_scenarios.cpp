// TALLEX refusing to stay on the emulated PC: each refusal shows its message between empty
// lines, ends with its exit code, and leaves every interrupt vector and memory block as it
// found them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "link_map.h"
#include "pcsim/machine.h"
#include "short_block.h"

namespace {

using pcsim::Machine;

std::vector<pcsim::FarPtr> Vectors(const Machine& pc) {
  std::vector<pcsim::FarPtr> v;
  for (int i = 0; i < 256; ++i) v.push_back(pc.Vector(uint8_t(i)));
  return v;
}

std::string Chain(const Machine& pc) {
  std::ostringstream s;
  for (const pcsim::Mcb& m : pc.Mcbs())
    s << std::hex << m.segment << ' ' << m.type << ' ' << m.owner << ' ' << m.size << ' ' << m.name << '\n';
  return s.str();
}

struct Refusal {
  const char* what;
  const char* before;   // a program that stays resident first, or nullptr
  uint16_t shortBlock;  // the block TALLEX's PSP records once its main body runs, or 0
  std::string message;
  uint8_t exitCode;
};

TEST(Refusals, LeaveVectorsAndMemoryAsTheyWere) {
  const auto resident = LinkMap("TALLEX").Symbol("ResidentParagraphs");
  ASSERT_TRUE(resident.has_value());
  const Refusal refusals[] = {
      {"a SideKick it cannot patch", "FAKESK.COM", 0, "I can't load, problem with Sidekick!!", 1},
      {"a copy already resident", "TALLEX.COM", 0, "TALLEX already installed!  Aborting. . .", 1},
      // One paragraph short of what the keep call asks for.
      {"a memory block too small to stay in", nullptr, uint16_t(*resident - 1), "Unable to load TALLEX...", 1},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    Machine pc;
    if (r.before) {
      ASSERT_EQ(pc.Run(r.before).type, pcsim::ExitType::Resident);
    }
    const auto vectors = Vectors(pc);
    const std::string chain = Chain(pc);

    pcsim::RunResult run = r.shortBlock ? RunTallexInShortBlock(pc, r.shortBlock) : pc.Run("TALLEX.COM");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.type, pcsim::ExitType::Normal);
    EXPECT_EQ(run.code, r.exitCode);
    const std::string screen = pc.ScreenDump();
    EXPECT_NE(screen.find("\n\n" + r.message + "\n\n"), std::string::npos) << screen;
    const auto after = Vectors(pc);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(after[v], vectors[v]) << "vector " << std::hex << v;
    EXPECT_EQ(Chain(pc), chain);
  }
}

// Before all of these, the run time refuses a block too small for the start-up part where it
// runs, above the resident block, and names the program in its message.
TEST(Refusals, ABlockTooSmallForTheStartUpPartAtEntry) {
  const auto resident = LinkMap("TALLEX").Symbol("ResidentParagraphs");
  ASSERT_TRUE(resident.has_value());
  Machine pc;
  const auto vectors = Vectors(pc);
  ASSERT_TRUE(pc.Start("TALLEX.COM"));
  const uint16_t psp = pc.CurrentPsp();
  const uint16_t end = uint16_t(psp + *resident);
  pc.WriteMem(uint32_t(psp) * 16 + 2, {uint8_t(end), uint8_t(end >> 8)});
  const pcsim::RunResult run = pc.WaitForExit();
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.code, 1);
  const std::string screen = pc.ScreenDump();
  EXPECT_NE(screen.find("Not enough memory to run TALLEX.\n"), std::string::npos) << screen;
  EXPECT_EQ(Vectors(pc), vectors);
}

}  // namespace
