// TALLEX refusing to stay on the emulated PC: each refusal shows its message between empty
// lines, ends with its exit code, and leaves every interrupt vector and memory block as it
// found them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "pcsim/machine.h"

namespace {

using pcsim::Machine;

uint16_t HeapParagraphs() {
  std::ifstream map(std::string(pcsim::kDosBinDir) + "/TALLEX.map");
  std::string line;
  while (std::getline(map, line)) {
    std::istringstream words(line);
    std::string address, symbol;
    if (words >> address >> symbol && symbol == "HeapParagraphs")
      return uint16_t(std::stoul(address, nullptr, 16));
  }
  ADD_FAILURE() << "HeapParagraphs is not in TALLEX.map";
  return 0;
}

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
  std::function<pcsim::Config()> config;
  const char* before;  // a program that stays resident first, or nullptr
  std::string message;
  uint8_t exitCode;
};

TEST(Refusals, LeaveVectorsAndMemoryAsTheyWere) {
  uint16_t psp = 0;
  {
    Machine probe;
    psp = probe.Run("TALLEX.COM").psp;
  }
  ASSERT_NE(psp, 0);
  const uint16_t heap = HeapParagraphs();
  const Refusal refusals[] = {
      {"a SideKick it cannot patch", [] { return pcsim::Config(); }, "FAKESK.COM",
       "I can't load, problem with Sidekick!!", 1},
      {"a copy already resident", [] { return pcsim::Config(); }, "TALLEX.COM",
       "TALLEX already installed!  Aborting. . .", 1},
      // Room for the program but not for the heap it keeps when going resident.
      {"a memory block too small to stay in",
       [&] {
         pcsim::Config c;
         c.memoryKb = uint16_t((psp + heap + 64 + 63) / 64);
         return c;
       },
       nullptr, "Unable to load TALLEX...", 0},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    Machine pc(r.config());
    if (r.before) {
      ASSERT_EQ(pc.Run(r.before).type, pcsim::ExitType::Resident);
    }
    const auto vectors = Vectors(pc);
    const std::string chain = Chain(pc);

    pcsim::RunResult run = pc.Run("TALLEX.COM");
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

}  // namespace
