// The speaker: timer channel 2 as a square-wave generator gated through port 61h.
#include "screen/screen.h"
#include "platform/machine.h"

namespace {
constexpr uint32_t TimerInputHertz = 1193182;
constexpr uint8_t Channel2SquareWave = 0xB6;  // channel 2, low then high byte, mode 3, binary
constexpr uint8_t SpeakerGateAndData = 0x03;
}  // namespace

// At 18 Hz and below the divisor would not fit the counter's 16 bits.
void StartTone(uint16_t hertz) {
  if (hertz <= 18) return;
  uint16_t divisor = uint16_t(TimerInputHertz / hertz);
  OutPort(TimerModePort, Channel2SquareWave);
  OutPort(TimerChannel2Port, uint8_t(divisor));
  OutPort(TimerChannel2Port, uint8_t(divisor >> 8));
  OutPort(SystemControlPort, InPort(SystemControlPort) | SpeakerGateAndData);
}

void StopTone() { OutPort(SystemControlPort, InPort(SystemControlPort) & ~SpeakerGateAndData); }
