// The hot key in a 40-column text mode and in a graphics mode: a tone and nothing else. The
// probe counts, from above every resident timer handler, the raised-rate timer interrupts
// during which the speaker sounded.
#include <chrono>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "freedos_machine.h"

using namespace std::chrono_literals;

namespace {

constexpr uint32_t ProbeCounters = 0x103;  // in the probe's segment: on, ends, all (words)
constexpr double TimerHz = 1024;           // TALLEX's rate while resident
constexpr double ToneMs = 400;

struct BeepCase {
  const char* Name;
  char Mode;
};

class FreedosBeep : public ::testing::TestWithParam<BeepCase> {};

TEST_P(FreedosBeep, ToneOnlyAndNoCellChanged) {
  std::vector<uint8_t> pattern(0x4000);
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = uint8_t(i * 7 + 3);

  FreedosMachine pc(std::string("Beep") + GetParam().Name);
  pc.AddProgram("TALLEX");
  pc.AddProgram("VIDPROBE");
  // The tone is counted in timer interrupts at the raised rate.
  pc.UseInstructionClock();
  pc.Boot({"TALLEX >NUL", std::string("VIDPROBE ") + GetParam().Mode});
  uint32_t probe = 0;
  ASSERT_TRUE(pc.WaitUntil(
      [&] {
        TextScreen s = pc.Screen();
        // The segment counts once all four of its digits are on the screen.
        for (int r = 0; r < s.Rows && probe == 0; ++r)
          if (unsigned seg; s.RowText(r).size() == std::strlen("VIDPROBE at SSSS") &&
                            std::sscanf(s.RowText(r).c_str(), "VIDPROBE at %4x", &seg) == 1)
            probe = seg << 4;
        return probe != 0;
      },
      60s))
      << pc.LastScreenText();
  pc.Type(" ");
  const int mode = GetParam().Mode - '0';
  ASSERT_TRUE(
      pc.WaitUntil([&] { return pc.Bios().VideoMode() == mode && pc.ReadMemory(0xB8000, 0x4000) == pattern; }, 30s));
  const BiosState before = pc.Bios();

  pc.PressHotKey();
  auto counter = [&](int i) {
    std::vector<uint8_t> c = pc.ReadMemory(probe + ProbeCounters, 6);
    return c[2 * i] | c[2 * i + 1] << 8;
  };
  ASSERT_TRUE(pc.WaitUntil([&] { return counter(1) >= 1; }, 30s)) << "no tone ended";
  EXPECT_TRUE(pc.ReadMemory(0xB8000, 0x4000) == pattern) << "video memory changed";
  const BiosState after = pc.Bios();
  EXPECT_EQ(after.VideoMode(), mode);
  EXPECT_EQ(after.CursorRow(), before.CursorRow());
  EXPECT_EQ(after.CursorColumn(), before.CursorColumn());
  EXPECT_EQ(after.CursorShape(), before.CursorShape());
  const int on = counter(0), ends = counter(1);
  EXPECT_EQ(ends, 1);
  // Loose bounds: a wait counted in a loop calibrated at another speed is off by far more.
  EXPECT_GT(on, ToneMs * TimerHz / 1000 * 0.6);
  EXPECT_LT(on, ToneMs * TimerHz / 1000 * 1.4);
  std::printf("speaker on for %d timer interrupts (%.0f expected for 400 ms)\n", on, ToneMs * TimerHz / 1000);

  pc.Type("q");
  ASSERT_TRUE(pc.WaitForText("VIDPROBE done", 30s)) << pc.LastScreenText();
}

INSTANTIATE_TEST_SUITE_P(Unsuitable, FreedosBeep,
                         ::testing::Values(BeepCase{"Text40", '1'}, BeepCase{"Cga320x200", '4'}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
