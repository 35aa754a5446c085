// The short sweep of every test run: a few paths, each with every source at every boundary.
// The whole sweep is the build target `sweep`.
#include <gtest/gtest.h>

#include <cstdio>

#include "sweep.h"

namespace {

TEST(InterruptSweep, AFewPathsTakeEverySourceAtEveryInstruction) {
  sweep::Options options;
  options.paths = {"timer hook: no request", "keyboard hook, no intercept: a shift key alone", "busy hook: 25h",
                   "sampler: passing the interrupt on"};
  const sweep::Report report = sweep::Run(options);
  std::printf("%s", report.Text().c_str());
  EXPECT_TRUE(report.failures.empty());
  ASSERT_EQ(report.paths.size(), options.paths.size());
  for (const sweep::PathCount& p : report.paths) {
    EXPECT_GT(p.boundaries, 0) << p.name;
    EXPECT_EQ(p.injections, long(p.boundaries) * long(sweep::Sources().size())) << p.name;
  }
}

}  // namespace
