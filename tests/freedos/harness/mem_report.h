// MEM /C's line for a module: its name, then the total, conventional and upper memory, each as
// bytes and kilobytes ("TALLEX  33,792  (33K)  33,792  (33K)  0  (0K)").
#pragma once
#include <sstream>
#include <string>

struct MemLine {
  std::string Total, Conventional, Upper;  // "" where the report has no such line or field
};

inline MemLine ModuleLine(const std::string& memReport, const std::string& name) {
  std::istringstream lines(memReport);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string first, kilobytes;
    MemLine m;
    if (!(fields >> first) || first != name) continue;
    fields >> m.Total >> kilobytes >> m.Conventional >> kilobytes >> m.Upper;
    return m;
  }
  return {};
}

// "33,792" as 33792; -1 for a field with no digits.
inline long Bytes(const std::string& field) {
  std::string digits;
  for (char c : field)
    if (c >= '0' && c <= '9') digits += c;
  return digits.empty() ? -1 : std::stol(digits);
}
