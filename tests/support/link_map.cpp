#include "link_map.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <fstream>
#include <sstream>
#include <vector>

namespace {
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool IsHex(const std::string& w) { return w.size() > 2 && w[0] == '0' && w[1] == 'x'; }

// Each line of the map as words, a section's name alone on its line (a long one) joined to
// the next line, which carries the rest: visit(line as written, words).
template <class Visit>
void EachLine(const std::string& text, Visit visit) {
  std::istringstream in(text);
  std::vector<std::string> pending;
  for (std::string line; std::getline(in, line);) {
    auto w = Words(line);
    if (!pending.empty()) {
      w.insert(w.begin(), pending.begin(), pending.end());
      pending.clear();
    }
    if (w.size() == 1 && w[0][0] == '.') {
      pending = w;
      continue;
    }
    visit(line, w);
  }
}
}  // namespace

LinkMap::LinkMap(const std::string& program) : LinkMap(File(std::string(TALLEX_DOSBIN) + "/" + program + ".map")) {}

LinkMap LinkMap::File(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  LinkMap map;
  map.path_ = path;
  map.text_ = all.str();
  return map;
}

// A symbol line is "<address> <name>" with nothing else on it, or "<address> <name> = <expr>"
// for a symbol the linker script assigns.
uint16_t LinkMap::Require(const std::string& name) const {
  const auto offset = Symbol(name);
  if (!offset) throw std::runtime_error("no symbol " + name + " in " + path_);
  return *offset;
}

std::optional<uint16_t> LinkMap::Symbol(const std::string& name) const {
  std::istringstream in(text_);
  for (std::string line; std::getline(in, line);) {
    const auto w = Words(line);
    if (w.size() >= 2 && w[1] == name && IsHex(w[0]) && (w.size() == 2 || w[2] == "="))
      return uint16_t(std::stoul(w[0], nullptr, 16));
  }
  return std::nullopt;
}

// A section line is "<name> <address> <size> <object>", or the name alone with the rest on
// the next line when the name is long. The discarded-sections list comes first; a kept
// section is the one with a non-zero address.
std::optional<uint16_t> LinkMap::SectionSize(const std::string& name) const {
  const auto found = FindSection(name);
  if (!found) return std::nullopt;
  return found->second;
}

std::optional<uint16_t> LinkMap::SectionAddress(const std::string& name) const {
  const auto found = FindSection(name);
  if (!found) return std::nullopt;
  return found->first;
}

std::optional<std::pair<uint16_t, uint16_t>> LinkMap::FindSection(const std::string& name) const {
  std::optional<std::pair<uint16_t, uint16_t>> found;
  EachLine(text_, [&](const std::string&, const std::vector<std::string>& w) {
    if (found || w.empty() || w[0] != name) return;
    if (w.size() >= 3 && IsHex(w[1]) && IsHex(w[2]) && std::stoul(w[1], nullptr, 16) != 0)
      found = std::pair{uint16_t(std::stoul(w[1], nullptr, 16)), uint16_t(std::stoul(w[2], nullptr, 16))};
  });
  return found;
}

// Input sections are listed as for FindSection, with the object file last.
std::vector<LinkMap::Range> LinkMap::CodeOf(const std::string& objects, const std::vector<std::string>& except) const {
  std::vector<Range> out;
  EachLine(text_, [&](const std::string& line, const std::vector<std::string>& w) {
    if (w.size() != 4 || w[0].rfind(".text", 0) != 0 || line[0] != ' ' || !IsHex(w[1]) || !IsHex(w[2])) return;
    const uint32_t at = uint32_t(std::stoul(w[1], nullptr, 16)), size = uint32_t(std::stoul(w[2], nullptr, 16));
    const std::string where = w[0] + " " + w[3];
    if (at == 0 || size == 0 || where.find(objects) == std::string::npos) return;
    for (const std::string& e : except)
      if (where.find(e) != std::string::npos) return;
    if (!out.empty() && out.back().End == at)
      out.back().End = at + size;
    else
      out.push_back({at, at + size});
  });
  return out;
}

std::vector<LinkMap::InputSection> LinkMap::InputSections() const {
  std::vector<InputSection> out;
  EachLine(text_, [&](const std::string& line, const std::vector<std::string>& w) {
    if (w.size() != 4 || w[0][0] != '.' || w[0].rfind(".debug", 0) == 0 || line[0] != ' ' || !IsHex(w[1]) ||
        !IsHex(w[2]))
      return;
    const auto at = std::stoul(w[1], nullptr, 16);
    if (at != 0) out.push_back({w[0], uint16_t(at), uint16_t(std::stoul(w[2], nullptr, 16)), w[3]});
  });
  return out;
}

std::string LinkMap::Demangled(const std::string& name) {
  int status = 0;
  char* plain = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
  if (!plain) return name;
  std::string out = plain;
  std::free(plain);
  return out;
}

std::vector<LinkMap::Place> LinkMap::Places() const {
  std::vector<Place> out;
  EachLine(text_, [&](const std::string& line, const std::vector<std::string>& w) {
    // Symbols; a name with a dot is the compiler's own (the line tables' file markers).
    if (w.size() == 2 && IsHex(w[0]) && std::stoul(w[0], nullptr, 16) != 0 && w[1].find('.') == std::string::npos) {
      out.push_back({uint16_t(std::stoul(w[0], nullptr, 16)), w[1]});
      return;
    }
    if (w.size() != 4 || w[0].rfind(".text.", 0) != 0 || line[0] != ' ' || !IsHex(w[1]) ||
        std::stoul(w[1], nullptr, 16) == 0)
      return;
    std::string name = w[0].substr(6);
    if (name.rfind("_Z", 0) == 0) {
      const size_t part = name.find('.');  // ".part.0", ".constprop.0": kept after the name
      name = Demangled(name.substr(0, part)) + (part == std::string::npos ? "" : name.substr(part));
    }
    out.push_back({uint16_t(std::stoul(w[1], nullptr, 16)), name});
  });
  std::stable_sort(out.begin(), out.end(), [](const Place& a, const Place& b) { return a.Address < b.Address; });
  return out;
}

std::string LinkMap::PlaceOf(uint16_t address) const {
  const Place* best = nullptr;
  const auto places = Places();
  for (const Place& p : places)
    if (p.Address <= address) best = &p;
  if (!best) return "?";
  char b[16];
  std::snprintf(b, sizeof b, "+0x%X", address - best->Address);
  return best->Name + b;
}
