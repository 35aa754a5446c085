/*
 * Asks addr2line for the source position of an offset and makes paths under the dos source
 * directory relative; without an answer the result is "?".
 */
#include "source_line.h"

#include <cstdio>
#include <memory>

namespace sweep {

std::string SourceLine(uint16_t offset) {
  char command[512];
  std::snprintf(command, sizeof command, "addr2line -e '%s' 0x%X 2>/dev/null", TALLEX_ELF, offset);
  std::unique_ptr<FILE, int (*)(FILE*)> out(popen(command, "r"), pclose);
  if (!out) return "?";
  char line[512] = {};
  if (!std::fgets(line, sizeof line, out.get())) return "?";
  std::string s = line;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  const std::string root = TALLEX_SOURCE_DIR "/dos/";
  if (s.rfind(root, 0) == 0) s = s.substr(root.size());
  // addr2line answers an unknown address with text that starts with "?".
  return s.empty() || s[0] == '?' ? "?" : s;
}

}  // namespace sweep
