/*
 * Picks words out of the command tail in the program segment prefix, whose length is at 80h and
 * text from 81h; HexArgument converts the word that Argument copies out.
 */
#include "command_line.h"
#include "platform/farptr.h"
#include "runtime/runtime.h"

namespace {
char TailChar(uint8_t i) { return char(PeekB(MakeFar(PrefixSegment, uint16_t(0x81 + i)))); }
}  // namespace

void Argument(uint8_t index, char* out, uint8_t size) {
  uint8_t length = PeekB(MakeFar(PrefixSegment, 0x80));
  uint8_t i = 0, n = 0;
  for (;;) {
    while (i < length && TailChar(i) == ' ') ++i;
    if (index == 0 || i >= length) break;
    while (i < length && TailChar(i) != ' ') ++i;
    --index;
  }
  // One byte is kept for the terminator, so size must be at least 1.
  while (i < length && n + 1 < size) {
    char c = TailChar(i++);
    if (c == ' ' || c == '\r') break;
    out[n++] = c;
  }
  out[n] = 0;
}

char CommandLetter() {
  uint8_t length = PeekB(MakeFar(PrefixSegment, 0x80));
  for (uint8_t i = 0; i < length; ++i)
    if (TailChar(i) != ' ') return char(TailChar(i) & ~0x20);
  return 0;
}

uint16_t HexArgument(uint8_t index) {
  char word[8];
  Argument(index, word, sizeof word);
  uint16_t v = 0;
  for (const char* p = word; *p; ++p) {
    char c = char(*p | 0x20);
    // Setting bit 20h leaves digits alone and lowers letters: "1F" gives 1 * 16 + 15 = 31.
    v = uint16_t(v * 16 + (c <= '9' ? c - '0' : c - 'a' + 10));
  }
  return v;
}
