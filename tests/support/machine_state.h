// The whole emulated PC at one moment, and the comparison of two moments: every byte of the
// first megabyte, every chip's registers, DOS's own state and the keys waiting in the BIOS
// buffer. The pop-up scenarios, the interrupt sweep and the torture run take one state before
// the hot key (or the injection) and one after the dialog has closed, and the comparison names
// everything that came back different, except what the one list of what may change allows
// (MayChange), each entry with its reason.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link_map.h"
#include "pcsim/machine.h"

namespace machine_state {

inline constexpr uint32_t kMegabyte = 0x100000;

struct State {
  std::vector<uint8_t> memory;  // linear 0 to 1 MiB
  pcsim::ChipState chips;
  pcsim::Registers regs{};
  // DOS's own state, however the emulated DOS keeps it: InDOS and the critical-error byte
  // (also in memory, where the DOS says they are), the current PSP, the DTA, the Ctrl-Break
  // checking state; and where its swappable data area lies (0:0 for none), which memory holds.
  uint8_t inDos = 0, critErr = 0;
  uint16_t psp = 0;
  pcsim::FarPtr dta;
  bool breakChecking = false;
  pcsim::FarPtr sda;
  std::vector<uint16_t> keys;  // waiting in the BIOS buffer, oldest first
  uint64_t cycles = 0;         // emulated time
  size_t tones = 0;            // the speaker's tones so far
  uint64_t driveIrqs = 0;      // IRQ 6 and IRQ 14 delivered so far
};

State Take(const pcsim::Machine& pc);
// The same at the next moment no hardware interrupt is in service (within 5 ms): a scenario's
// moment between two runs may fall inside the timer's handler.
State TakeAtRest(pcsim::Machine& pc);
// The next moment the processor stands where it stood in `like` (the same instruction, the
// same SS:SP, the same interrupts in service), so that the stacks of the two moments hold the
// same frames: the program underneath has come back to where it was; within maxMs, else at
// rest.
State TakeLike(pcsim::Machine& pc, const State& like, double maxMs = 200);

// What the comparison knows of the machine between the two moments.
struct Scene {
  // TALLEX's block and its map: its code and constants must stay, its data may move.
  uint16_t tallexPsp = 0;
  std::shared_ptr<const LinkMap> tallexMap;
  // Its state's places in its segment, read from the map once (TallexResident::Scene).
  uint16_t tallexData = 0, tallexHeapAllocPtr = 0, tallexManagerState = 0;
  // Resident programs that count interrupts as they pass (CNTTSR, CALLTSR): their blocks.
  std::vector<uint16_t> counters;
  // A program that ran between the moments (not just sat interrupted): its block is its own.
  uint16_t foregroundPsp = 0;
  // Keys typed for the program between the moments, by scan code: up to `programKeyCount` of
  // them may wait after the keys that waited before.
  std::vector<uint8_t> programKeys;
  int programKeyCount = 0;
};

// The one list of what may differ between before the hot key and after the dialog, each
// entry with its reason. Nothing else may, and nothing goes on it to make a run pass.
struct MayChangeEntry {
  const char* what;
  const char* why;
};
const std::vector<MayChangeEntry>& MayChange();

struct Difference {
  std::string where;  // "0040:0071 (BIOS Ctrl-Break flag)", "CRTC register 0Ah (cursor start)"
  std::string was, is;
  std::string Text() const;  // "<where>: <was> before, <is> after"
};

// Everything that differs between `before` and `after` beyond what MayChange allows, runs of
// adjacent bytes in one entry, at most `limit` of them (then one entry saying how many more).
std::vector<Difference> Compare(const State& before, const State& after, const Scene& scene, size_t limit = 12);

// The differences as one text, one per line; empty when there are none.
std::string Text(const std::vector<Difference>& differences);

// The name of a linear address for a message: a BIOS data field, a vector, DOS's bytes, an
// MCB, a symbol of TALLEX's map ("TALLEX ManagerState+0x4"), or the segment:offset alone.
std::string NameOf(uint32_t linear, const Scene& scene);

}  // namespace machine_state
