#include "popup_scenario.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace popup_scenario {

uint16_t Symbol(const std::string& program, const std::string& pattern) {
  std::ifstream map(std::filesystem::path(pcsim::kDosBinDir) / (program + ".map"));
  std::regex line_pattern("^\\s+0x([0-9a-fA-F]+)\\s+(" + pattern + ")\\s*$");
  std::string line;
  std::smatch m;
  while (std::getline(map, line))
    if (std::regex_search(line, m, line_pattern)) return uint16_t(std::stoul(m[1].str(), nullptr, 16));
  throw std::runtime_error("no symbol " + pattern + " in " + program + ".map");
}

uint8_t Resident::Byte(const std::string& symbol, int index) const {
  return pc_.ReadByte(psp_, uint16_t(Symbol("POPTEST", symbol) + index));
}

std::set<int> Resident::Vectors() const {
  std::set<int> v;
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
