// The DOS memory chain as one line of text, to compare two moments and to show the difference.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "pcsim/machine.h"

inline std::string McbChainText(const std::vector<pcsim::Mcb>& mcbs) {
  std::string s;
  char b[48];
  for (const pcsim::Mcb& m : mcbs) {
    std::snprintf(b, sizeof b, " %04X %c %04X %04X", m.segment, m.type, m.owner, m.size);
    s += b;
  }
  return s;
}
