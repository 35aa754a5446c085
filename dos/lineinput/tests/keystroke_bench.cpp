// Instructions the line editor spends on one keystroke, on the emulated PC: EDITTEST K edits
// in a 20-cell field while keys arrive one at a time. The linker map splits the code into the
// line-input module and the platform layer it calls (screen writes, cursor, far accessors).
// The keyboard wait polls through the interrupt call for as long as no key is pending, so the
// wait and the interrupt call are left out of the per-key figures and the wait is given
// apart, per emulated millisecond.
//
//   lineinput_keystroke_bench [EDITTEST.map]
#include <stdio.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "pcsim/machine.h"

namespace {

struct Range {
  uint32_t Begin, End;
};

// Code ranges of the objects whose path contains `dir`, but none of `notObjects`; adjacent
// ones merged.
std::vector<Range> CodeOf(const std::string& mapFile, const std::string& dir,
                          const std::vector<std::string>& notObjects = {}) {
  std::ifstream f(mapFile);
  std::string line, pending;
  std::vector<Range> out;
  std::regex named(R"(^ (\.text\S*)\s*$)");
  std::regex entry(R"(^ (\.text\S*)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S+)$)");
  std::smatch m;
  while (std::getline(f, line)) {
    if (std::regex_match(line, m, named)) {
      pending = m[1];
      continue;
    }
    if (std::regex_match(line, m, entry)) {
      std::string section = m[1].matched ? std::string(m[1]) : pending;
      pending.clear();
      uint32_t at = uint32_t(std::stoul(m[2], nullptr, 16)), size = uint32_t(std::stoul(m[3], nullptr, 16));
      std::string object = m[4];
      if (section.empty() || at == 0 || size == 0 || object.find(dir) == std::string::npos) continue;
      bool skip = false;
      for (const std::string& n : notObjects) skip = skip || object.find(n) != std::string::npos;
      if (skip) continue;
      if (!out.empty() && out.back().End == at)
        out.back().End = at + size;
      else
        out.push_back({at, at + size});
    }
  }
  return out;
}

struct Group {
  const char* Name;
  std::vector<int> Counters;
  uint64_t Count(const pcsim::Machine& pc) const {
    uint64_t n = 0;
    for (int c : Counters) n += pc.InstructionCount(c);
    return n;
  }
  void Reset(pcsim::Machine& pc) const {
    for (int c : Counters) pc.ResetCounter(c);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string map = argc > 1 ? argv[1] : std::string(pcsim::kDosBinDir) + "/EDITTEST.map";
  pcsim::Machine pc;
  if (!pc.Start("EDITTEST.COM", "K")) {
    fprintf(stderr, "EDITTEST.COM did not start\n");
    return 1;
  }
  pc.RunUntil([&] { return pc.ScreenText(2).find("Edit:") != std::string::npos; }, 1000);
  pc.RunFor(20);
  uint32_t base = uint32_t(pc.CurrentPsp()) << 4;
  // The keyboard wait (ReadKeyWord and the key test it polls) is counted on its own.
  std::vector<Group> groups = {{"line input", {}}, {"platform", {}}};
  for (Range r : CodeOf(map, "/dos_lineinput.dir/"))
    groups[0].Counters.push_back(pc.AddCounter(base + r.Begin, base + r.End));
  for (Range r : CodeOf(map, "/dos_platform.dir/", {"/intcall.S.o", "/keyboard.cpp.o", "/bios.cpp.o"}))
    groups[1].Counters.push_back(pc.AddCounter(base + r.Begin, base + r.End));
  if (groups[0].Counters.empty()) {
    fprintf(stderr, "no line-input code found in %s\n", map.c_str());
    return 1;
  }

  struct Step {
    const char* What;
    uint8_t Scan;
    const char* Text;
  };
  const Step steps[] = {
      {"typed character, field not full", 0, "abcdefghij"},
      {"typed character, field scrolling", 0, "klmnopqrstuvwxyz0123"},
      {"Home (scrolls back)", 0x47, nullptr},
      {"Right", 0x4D, nullptr},
      {"Ins (cursor shape, BIOS bit)", 0x52, nullptr},
      {"Ctrl-Q D (two-key sequence)", 0, nullptr},
      {"Backspace at the end", 0x0E, nullptr},
  };
  printf("%-36s %12s %12s %8s\n", "keystroke", "line input", "platform", "keys");
  for (const Step& s : steps) {
    for (auto& g : groups) g.Reset(pc);
    int keys = 0;
    if (s.Text) {
      for (const char* p = s.Text; *p; ++p, ++keys) {
        pc.TypeText(std::string(1, *p));
        pc.RunFor(10);
      }
    } else if (s.Scan) {
      pc.PressKey(s.Scan);
      pc.RunFor(10);
      keys = 1;
    } else {
      pc.PressHotKey(pcsim::kCtrl, 0x10);  // Ctrl-Q
      pc.RunFor(10);
      pc.PressKey(0x20);                   // D
      pc.RunFor(10);
      keys = 1;
    }
    printf("%-36s %12llu %12llu %8d\n", s.What, (unsigned long long)(groups[0].Count(pc) / uint64_t(keys)),
           (unsigned long long)(groups[1].Count(pc) / uint64_t(keys)), keys);
  }
  for (auto& g : groups) g.Reset(pc);
  std::vector<int> waits;
  for (Range r : CodeOf(map, "/dos_platform.dir/"))
    waits.push_back(pc.AddCounter(base + r.Begin, base + r.End));
  for (int c : waits) pc.ResetCounter(c);
  pc.RunFor(100);
  uint64_t waited = 0;
  for (int c : waits) waited += pc.InstructionCount(c);
  printf("%-36s %12s %12llu\n", "waiting for a key, per ms", "", (unsigned long long)(waited / 100));
  pc.PressEnter();
  pc.WaitForExit(1000);
  return 0;
}
