// The speaker: timer channel 2 as a square-wave generator gated through port 61h.
#include "screen/screen.h"
#include "platform/machine.h"

// At 18 Hz and below the divisor would not fit the counter's 16 bits.
void StartTone(uint16_t hertz) {
  if (hertz <= 18) return;
  uint16_t divisor = uint16_t(TimerInputHertz / hertz);
  OutPort(TimerModePort, TIMER_CHANNEL2_SQUARE_WAVE);
  OutPort(TimerChannel2Port, uint8_t(divisor));
  OutPort(TimerChannel2Port, uint8_t(divisor >> 8));
  OutPort(SystemControlPort, InPort(SystemControlPort) | SYSTEM_CONTROL_SPEAKER);
}

void StopTone() { OutPort(SystemControlPort, InPort(SystemControlPort) & ~SYSTEM_CONTROL_SPEAKER); }
