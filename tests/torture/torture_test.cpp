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

// Machines run side by side give the run that one job gives, figure for figure: each one draws
// from its own part of the seed, and the report adds them up in order.
TEST(Torture, JobsGiveTheRunOfOneJob) {
  for (uint32_t seed : {0x0000B0B5u, 0x5EED0002u}) {
    torture::Options options;
    options.seed = seed;
    options.popups = 24;
    options.popupsPerMachine = 6;
    torture::Report one = torture::Run(options);
    options.jobs = 3;
    torture::Report three = torture::Run(options);
    one.hostSeconds = three.hostSeconds = 0;
    EXPECT_EQ(one.Summary(), three.Summary()) << "seed " << torture::SeedText(seed);
    EXPECT_EQ(one.dosVersions.size(), 4u);
  }
}

}  // namespace
