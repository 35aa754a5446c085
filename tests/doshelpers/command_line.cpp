#include "command_line.h"
#include "platform/farptr.h"
#include "runtime/runtime.h"

void FirstArgument(char* out, uint8_t size) {
  uint8_t length = PeekB(FarPtr{0x80, PrefixSegment});
  uint8_t i = 0, n = 0;
  while (i < length && PeekB(FarPtr{uint16_t(0x81 + i), PrefixSegment}) == ' ') ++i;
  while (i < length && n + 1 < size) {
    char c = char(PeekB(FarPtr{uint16_t(0x81 + i++), PrefixSegment}));
    if (c == ' ' || c == '\r') break;
    out[n++] = c;
  }
  out[n] = 0;
}
