/*
 * Sends the characters before the terminating zero to DOS function 02h.
 */
#include "platform/screen.h"
void WriteCStr(const char* s) {
  for (; *s; ++s) asm volatile("int $0x21" : : "a"(0x0200), "d"(uint16_t(uint8_t(*s))));
}
