/*
 * Looks up the emulated PC's memory, vectors and memory blocks afresh on each call, so results
 * taken before and after a step can be compared.
 */
#include "popup_scenario.h"

#include <stdexcept>

#include "link_map.h"

namespace popup_scenario {

uint8_t Resident::Byte(const std::string& symbol, int index) const {
  // The index counts bytes, whatever the symbol's element size.
  return pc_.ReadByte(psp_, uint16_t(LinkMap(program_).Require(symbol) + index));
}

std::set<int> Resident::Vectors() const {
  std::set<int> v;
  // Matches the segment alone; an alias of the same address through another segment is not
  // counted.
  for (int n = 0; n < 256; ++n)
    if (pc_.Vector(uint8_t(n)).segment == psp_) v.insert(n);
  return v;
}

bool Resident::OwnsMemory() const {
  for (const pcsim::Mcb& m : pc_.Mcbs())
    if (m.owner == psp_) return true;
  return false;
}

std::vector<pcsim::FarPtr> VectorTable(const pcsim::Machine& pc) {
  std::vector<pcsim::FarPtr> t;
  for (int n = 0; n < 256; ++n) t.push_back(pc.Vector(uint8_t(n)));
  return t;
}

}  // namespace popup_scenario
