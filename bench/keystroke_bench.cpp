// Instructions the line editor spends on one keystroke, on the emulated PC: EDITTEST K edits
// in a 20-cell field while keys arrive one at a time. The linker map splits the code into the
// line-input module and the layers below it that it calls (the text-screen library and the
// platform: screen writes, cursor, far accessors).
// The keyboard wait polls through the interrupt call for as long as no key is pending, so the
// wait and the interrupt call are left out of the per-key figures and the wait is given
// apart, per emulated millisecond.
//
//   lineinput_keystroke_bench [EDITTEST.map]
#include <stdio.h>

#include <string>
#include <vector>

#include "link_map.h"
#include "pcsim/machine.h"

namespace {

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
  const std::string mapFile = argc > 1 ? argv[1] : std::string(pcsim::kDosBinDir) + "/EDITTEST.map";
  const LinkMap map = LinkMap::File(mapFile);
  pcsim::Machine pc;
  if (!pc.Start("EDITTEST.COM", "K")) {
    fprintf(stderr, "EDITTEST.COM did not start\n");
    return 1;
  }
  pc.RunUntil([&] { return pc.ScreenText(2).find("Edit:") != std::string::npos; }, 1000);
  pc.RunFor(20);
  uint32_t base = uint32_t(pc.CurrentPsp()) << 4;
  // The keyboard wait (ReadKeyWord and the key test it polls) is counted on its own.
  std::vector<Group> groups = {{"line input", {}}, {"screen, platform", {}}};
  for (LinkMap::Range r : map.CodeOf("/dos_lineinput.dir/"))
    groups[0].Counters.push_back(pc.AddCounter(base + r.Begin, base + r.End));
  const std::vector<std::string> keyWait = {"/intcall.S.o", "/keyboard.cpp.o", "/bios.cpp.o"};
  for (const char* layer : {"/dos_platform.dir/", "/dos_screen.dir/"})
    for (LinkMap::Range r : map.CodeOf(layer, keyWait))
      groups[1].Counters.push_back(pc.AddCounter(base + r.Begin, base + r.End));
  if (groups[0].Counters.empty()) {
    fprintf(stderr, "no line-input code found in %s\n", mapFile.c_str());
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
  printf("%-36s %12s %12s %8s\n", "keystroke", "line input", "layers below", "keys");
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
  for (const char* layer : {"/dos_platform.dir/", "/dos_screen.dir/"})
    for (LinkMap::Range r : map.CodeOf(layer))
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
