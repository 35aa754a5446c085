// The speaker: timer channel 2 as a square-wave generator gated through port 61h.
#include "screen/screen.h"
#include "platform/machine.h"

// At 18 Hz and below the divisor would not fit the counter's 16 bits.
void StartTone(uint16_t hertz) {
  if (hertz <= 18) return;
  uint16_t divisor = uint16_t(uint32_t{TIMER_INPUT_HZ} / hertz);
  OutPort(TIMER_MODE_PORT, TIMER_CHANNEL2_SQUARE_WAVE);
  OutPort(TIMER_CHANNEL2_PORT, uint8_t(divisor));
  OutPort(TIMER_CHANNEL2_PORT, uint8_t(divisor >> 8));
  OutPort(SYSTEM_CONTROL_PORT, InPort(SYSTEM_CONTROL_PORT) | SYSTEM_CONTROL_SPEAKER);
}

void Tone(uint16_t hertz, uint16_t ms) {
  StartTone(hertz);
  WaitMs(ms);
  StopTone();
}

void StopTone() { OutPort(SYSTEM_CONTROL_PORT, InPort(SYSTEM_CONTROL_PORT) & ~SYSTEM_CONTROL_SPEAKER); }
