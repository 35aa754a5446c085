// What a pop-up must give back on FreeDOS under QEMU, taken with the PC paused: the interrupt
// vector table, the BIOS data area and the CRTC's cursor registers. A scenario takes one state
// before the hot key and one after the dialog has closed; the comparison names everything that
// came back different beyond the short list of what may change (FreedosMayChange), each entry
// with its reason.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "freedos_machine.h"

struct FreedosState {
  std::vector<uint8_t> Low;           // 0000:0000 to 0050:0000: the vectors, then the BIOS data area
  std::array<uint8_t, 6> Crtc{};      // CRTC registers 0Ah to 0Fh
  std::vector<uint16_t> WaitingKeys;  // the BIOS buffer's words from head to tail, oldest first
};

FreedosState TakeState(FreedosMachine& pc);

struct FreedosMayChangeEntry {
  const char* what;
  const char* why;
};
const std::vector<FreedosMayChangeEntry>& FreedosMayChange();

// One line for each difference beyond the list ("0040:0071 (Ctrl-Break flag): 00 before, 80
// after"); empty when the two states agree.
std::string StateDifferences(const FreedosState& before, const FreedosState& after);
