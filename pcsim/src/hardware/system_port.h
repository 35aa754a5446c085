// The AT's system control port at 61h: bit 0 gates the 8253's channel 2, bit 1 sends its
// output to the speaker, and a rising bit 7 acknowledges the keyboard controller's byte (as the
// XT's keyboard interface had it). The board ties it to the speaker and the controller.
#pragma once

#include <cstdint>

#include "hardware/port_numbers.h"

namespace pcsim {

struct SystemPort {
  static constexpr uint16_t kPort = SYSTEM_CONTROL_PORT;
  static constexpr uint8_t kSpeakerGate = 0x01, kSpeakerData = 0x02, kKeyboardAck = 0x80;

  uint8_t value = 0;

  bool SpeakerOn() const { return (value & (kSpeakerGate | kSpeakerData)) == (kSpeakerGate | kSpeakerData); }
  // True when the write raised bit 7.
  bool Out(uint8_t v) {
    bool ack = (v & kKeyboardAck) && !(value & kKeyboardAck);
    value = v;
    return ack;
  }
};

}  // namespace pcsim
