// String operations over length-prefixed strings. Portable: the host tests build this file as is.
#include "runtime/pstring.h"

void PStrCopy(uint8_t* dst, const uint8_t* src) {
  uint8_t n = src[0];
  for (uint16_t i = 0; i <= n; ++i) dst[i] = src[i];
}

void PStrAppend(uint8_t* dst, const uint8_t* src) {
  const uint8_t add = src[0];
  // Reads stay below the bytes written even when dst and src are the same string.
  for (uint8_t i = 1; i <= add && dst[0] != 255; ++i) dst[++dst[0]] = src[i];
}

void CentreText(uint8_t* dst, const uint8_t* src, uint8_t width) {
  uint8_t len = src[0];
  if (len >= width) {
    PStrCopy(dst, src);
    return;
  }
  uint8_t front = uint8_t((width - len) / 2);
  // Back to front, so that centring a string in place does not overwrite what is still to move.
  for (uint16_t i = width; i > uint16_t(front + len); --i) dst[i] = ' ';
  for (uint16_t i = len; i >= 1; --i) dst[front + i] = src[i];
  for (uint16_t i = front; i >= 1; --i) dst[i] = ' ';
  dst[0] = width;
}

void RepeatChar(uint8_t* dst, char c, uint8_t count) {
  for (uint16_t i = 1; i <= count; ++i) dst[i] = uint8_t(c);
  dst[0] = count;
}

uint8_t* DigitsBefore(uint8_t* end, uint32_t value, uint32_t base) {
  do {
    const uint8_t digit = uint8_t(value % base);
    *--end = uint8_t(digit < 10 ? '0' + digit : 'A' - 10 + digit);
    value /= base;
  } while (value != 0);
  return end;
}

void NumberToText(uint8_t* dst, int32_t value) {
  // The magnitude is taken unsigned so that the most negative value keeps its digits. The
  // text is built backward, its length byte last, and copied out whole.
  uint8_t text[12];
  uint8_t* const end = text + sizeof text;
  const uint32_t sign = uint32_t(value >> 31);  // all ones for a negative value
  uint8_t* first = DigitsBefore(end, (uint32_t(value) ^ sign) - sign, 10);
  if (sign != 0) *--first = '-';
  --first;
  *first = uint8_t(end - first - 1);
  PStrCopy(dst, first);
}

bool PStrEqual(const uint8_t* a, const uint8_t* b) {
  for (uint16_t i = 0; i <= a[0]; ++i)
    if (a[i] != b[i]) return false;
  return true;
}
