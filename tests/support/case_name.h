// Names for the cases of parameterised GoogleTest suites, made from what each case prints (its
// PrintTo): "insert, past end: ignored" runs as .../insert_past_end_ignored, not .../4.
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::Values(...), PrintedName());
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>

struct PrintedName {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string name;
    for (unsigned char c : ::testing::PrintToString(info.param)) {
      if (std::isalnum(c))
        name += char(c);
      else if (!name.empty() && name.back() != '_')
        name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "case_" + std::to_string(info.index) : name;
  }
};
