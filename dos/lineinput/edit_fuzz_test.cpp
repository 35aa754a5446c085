#include <gtest/gtest.h>

#include "lineinput/host/edit_fuzz.h"

// A bounded run; edit_fuzz_long runs the same for as long as one likes.
TEST(Fuzz, EditStringKeepsItsInvariants) {
  FuzzCounts counts;
  EXPECT_EQ(FuzzEditString(1, 5000, counts), "");
  EXPECT_GT(counts.Keys, 100000u);
}

TEST(Fuzz, ReadEditCommandStaysInsideTableAndKeys) {
  FuzzCounts counts;
  EXPECT_EQ(FuzzReadEditCommand(2, 20000, counts), "");
}
