// The video card's 6845 CRT controller: an index register and the registers it selects, at
// 3D4h/3D5h on a colour card and 3B4h/3B5h on a monochrome one (both decoded), and the input
// status register at 3DAh/3BAh, whose retrace bits alternate so that programs waiting for a
// retrace move on. It keeps its registers to itself: the BIOS keeps its own copy of the cursor
// lines in its data area.
#pragma once

#include <array>
#include <cstdint>

#include "hardware/port_numbers.h"

namespace pcsim {

struct Crtc {
  static constexpr uint16_t kMonoIndexPort = CRTC_MONO_INDEX_PORT, kMonoDataPort = CRTC_MONO_DATA_PORT,
                            kMonoStatusPort = CRTC_MONO_STATUS_PORT;
  static constexpr uint16_t kColourIndexPort = CRTC_COLOUR_INDEX_PORT, kColourDataPort = CRTC_COLOUR_DATA_PORT,
                            kColourStatusPort = CRTC_COLOUR_STATUS_PORT;
  static constexpr uint16_t kPorts[] = {kMonoIndexPort,   kMonoDataPort,   kMonoStatusPort,
                                        kColourIndexPort, kColourDataPort, kColourStatusPort};
  // Registers.
  static constexpr uint8_t kCursorStart = 0x0A;  // bit 5: the cursor off
  static constexpr uint8_t kCursorEnd = 0x0B;

  uint8_t index = 0;
  std::array<uint8_t, 32> regs{};
  uint8_t status = 0;

  uint8_t In(uint16_t port) {
    if (port == kMonoStatusPort || port == kColourStatusPort) return status ^= 0x09;
    if (port == kMonoIndexPort || port == kColourIndexPort) return index;
    return regs[index & 31];
  }
  // A word written to the index port writes the register it selects as well.
  void Out(uint16_t port, uint32_t value, int size) {
    uint8_t v = uint8_t(value);
    if (port == kMonoIndexPort || port == kColourIndexPort) {
      index = v;
      if (size == 2) regs[v & 31] = uint8_t(value >> 8);
    } else if (port == kMonoDataPort || port == kColourDataPort) {
      regs[index & 31] = v;
    }
  }
};

}  // namespace pcsim
