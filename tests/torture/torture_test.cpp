// The short torture run of every test: a few hundred pop-ups from a fixed seed on two
// machines, none of which may leave a trace. TORTURE_SEED (hex) and TORTURE_POPUPS replay another run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "torture.h"

namespace {

TEST(Torture, ShortRunLeavesNoTrace) {
  torture::Options options;
  options.seed = 0x7A11E500;
  options.popups = 300;
  options.popupsPerMachine = 150;
  if (const char* seed = std::getenv("TORTURE_SEED")) options.seed = uint32_t(std::stoul(seed, nullptr, 16));
  if (const char* popups = std::getenv("TORTURE_POPUPS")) options.popups = std::stoi(popups);
  torture::Report report = torture::Run(options);
  std::printf("%s", report.Summary().c_str());
  EXPECT_TRUE(report.differences.empty())
      << "replay with TORTURE_SEED=" << torture::SeedText(options.seed) << " TORTURE_POPUPS=" << options.popups;
  EXPECT_EQ(report.popups, options.popups);
  EXPECT_GT(report.idleStarts, 0) << "no pop-up came through DOS's idle interrupt";
}

}  // namespace
