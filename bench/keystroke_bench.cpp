// Instructions the line editor spends on one keystroke, on the emulated PC: EDITTEST K edits
// in a 20-cell field while keys arrive one at a time. Every function of the program is
// counted (the whole-program compile inlines the screen and platform layers into the editor,
// so they are counted with it) except the keyboard wait: ReadKeyWord polls through the
// interrupt call for as long as no key is pending, so it is left out of the per-key figures
// and given apart, per emulated millisecond.
// The first table is a short editing session from an empty string; the second shows how a
// key's cost grows with the string, on a string of 1, 70 and 254 characters with the cursor
// at its start and at its end (a fresh run of EDITTEST K N for every figure).
//
//   lineinput_keystroke_bench [EDITTEST.map]
#include <chrono>
#include <stdio.h>

#include <string>
#include <vector>

#include "link_map.h"
#include "pcsim/machine.h"

using namespace std::chrono_literals;

namespace {

constexpr uint8_t ScanHome = 0x47, ScanEnd = 0x4F, ScanLeft = 0x4B, ScanRight = 0x4D, ScanIns = 0x52, ScanDel = 0x53,
                  ScanBackspace = 0x0E;
constexpr double KeyMs = 10;  // for the editor to take a key and redraw

// The keyboard wait: the wait itself and the interrupt call it polls through (which the
// cursor's BIOS calls share).
const std::vector<std::string> KeyWait = {"ReadKeyWord", "IntCall", "/intcall.S.o"};

struct Counters {
  std::vector<int> Ids;
  void Add(pcsim::Machine& pc, uint32_t base, const std::vector<LinkMap::Range>& ranges) {
    for (LinkMap::Range r : ranges) Ids.push_back(pc.AddCounter(base + r.Begin, base + r.End));
  }
  uint64_t Count(const pcsim::Machine& pc) const {
    uint64_t n = 0;
    for (int c : Ids) n += pc.InstructionCount(c);
    return n;
  }
  void Reset(pcsim::Machine& pc) const {
    for (int c : Ids) pc.ResetCounter(c);
  }
};

// EDITTEST K [N] running and waiting for its first key, with the editor's code counted.
struct Session {
  pcsim::Machine Pc;
  Counters Editor;
  bool Ready = false;

  Session(const LinkMap& map, const std::string& tail) {
    if (!Pc.Start("EDITTEST.COM", tail)) return;
    // The screen library calibrates its delay loop against the timer tick first.
    if (!Pc.RunUntil([&] { return Pc.ScreenText(2).find("Edit:") != std::string::npos; }, 1000)) return;
    Pc.RunFor(20);
    Editor.Add(Pc, uint32_t(Pc.CurrentPsp()) << 4, map.CodeOf("", KeyWait));
    Ready = true;
  }
  void Press(uint8_t scan) {
    Pc.PressKey(scan);
    Pc.RunFor(KeyMs);
  }
  void Type(char c) {
    Pc.TypeText(std::string(1, c));
    Pc.RunFor(KeyMs);
  }
  // The instructions `key` costs the editor.
  template <typename Key>
  uint64_t Cost(Key key) {
    Editor.Reset(Pc);
    key();
    return Editor.Count(Pc);
  }
};

int SessionTable(const LinkMap& map) {
  Session s(map, "K");
  if (!s.Ready) {
    fprintf(stderr, "EDITTEST.COM did not start\n");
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
      {"Home (scrolls back)", ScanHome, nullptr},
      {"Right", ScanRight, nullptr},
      {"Ins (cursor shape, BIOS bit)", ScanIns, nullptr},
      {"Ctrl-Q D (two-key sequence)", 0, nullptr},
      {"Backspace at the end", ScanBackspace, nullptr},
  };
  printf("%-36s %12s %8s\n", "keystroke, from an empty string", "instructions", "keys");
  for (const Step& step : steps) {
    int keys = 1;
    uint64_t cost = s.Cost([&] {
      if (step.Text) {
        keys = 0;
        for (const char* p = step.Text; *p; ++p, ++keys) s.Type(*p);
      } else if (step.Scan) {
        s.Press(step.Scan);
      } else {
        s.Pc.PressHotKey(pcsim::kCtrl, 0x10);  // Ctrl-Q
        s.Pc.RunFor(KeyMs);
        s.Press(0x20);  // D
      }
    });
    printf("%-36s %12llu %8d\n", step.What, (unsigned long long)(cost / uint64_t(keys)), keys);
  }

  Counters wait;
  wait.Add(s.Pc, uint32_t(s.Pc.CurrentPsp()) << 4, [&] {
    std::vector<LinkMap::Range> all;
    for (const std::string& part : KeyWait)
      for (LinkMap::Range r : map.CodeOf(part)) all.push_back(r);
    return all;
  }());
  wait.Reset(s.Pc);
  s.Editor.Reset(s.Pc);
  s.Pc.RunFor(100);
  printf("%-36s %12llu   (editor itself: %llu)\n", "waiting for a key, per ms",
         (unsigned long long)(wait.Count(s.Pc) / 100), (unsigned long long)(s.Editor.Count(s.Pc) / 100));
  s.Pc.PressEnter();
  s.Pc.WaitForExit(1000ms);
  return 0;
}

int GrowthTable(const LinkMap& map) {
  struct Key {
    const char* Name;
    bool Overtype;  // Ins first, so a typed character replaces
    uint8_t Scan;   // 0: the letter x typed
  };
  const Key keys[] = {{"insert", false, 0},      {"overtype", true, 0},
                      {"Del", false, ScanDel},   {"Backspace", false, ScanBackspace},
                      {"Left", false, ScanLeft}, {"Right", false, ScanRight}};
  printf("\n%-24s", "string length, cursor");
  for (const Key& k : keys) printf(" %10s", k.Name);
  printf("\n");
  for (int length : {1, 70, 254}) {
    for (bool atEnd : {false, true}) {
      printf("%-24s", (std::to_string(length) + (atEnd ? ", at its end" : ", at its start")).c_str());
      for (const Key& k : keys) {
        Session s(map, "K " + std::to_string(length));
        if (!s.Ready) {
          fprintf(stderr, "EDITTEST.COM K %d did not start\n", length);
          return 1;
        }
        s.Press(atEnd ? ScanEnd : ScanHome);
        if (k.Overtype) s.Press(ScanIns);
        uint64_t cost = s.Cost([&] { k.Scan ? s.Press(k.Scan) : s.Type('x'); });
        printf(" %10llu", (unsigned long long)cost);
        s.Pc.PressEnter();
        s.Pc.WaitForExit(1000ms);
      }
      printf("\n");
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mapFile = argc > 1 ? argv[1] : std::string(pcsim::kDosBinDir) + "/EDITTEST.map";
  const LinkMap map = LinkMap::File(mapFile);
  // Without the wait's own code the wait would be counted as the editor's.
  if (map.CodeOf("ReadKeyWord").empty() || map.CodeOf("ProgramMain").empty()) {
    fprintf(stderr, "no keyboard wait (ReadKeyWord) or no program code found in %s\n", mapFile.c_str());
    return 1;
  }
  if (int failed = SessionTable(map)) return failed;
  return GrowthTable(map);
}
