// String operations over length-prefixed strings. Portable: the host tests build this file as is.
#include "runtime/pstring.h"

void PStrCopy(uint8_t* dst, const uint8_t* src) {
  uint8_t n = src[0];
  for (uint16_t i = 0; i <= n; ++i) dst[i] = src[i];
}

void PStrAppend(uint8_t* dst, const uint8_t* src) {
  uint16_t have = dst[0];
  uint16_t add = src[0];
  if (have + add > 255) add = uint16_t(255 - have);
  // Reads stay below the bytes written even when dst and src are the same string.
  for (uint16_t i = 1; i <= add; ++i) dst[have + i] = src[i];
  dst[0] = uint8_t(have + add);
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

void NumberToText(uint8_t* dst, int32_t value) {
  // The magnitude is taken unsigned so that the most negative value keeps its digits.
  uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
  char digits[10];
  uint8_t n = 0;
  do {
    digits[n++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  uint8_t len = 0;
  if (value < 0) dst[++len] = '-';
  while (n > 0) dst[++len] = uint8_t(digits[--n]);
  dst[0] = len;
}

bool PStrEqual(const uint8_t* a, const uint8_t* b) {
  for (uint16_t i = 0; i <= a[0]; ++i)
    if (a[i] != b[i]) return false;
  return true;
}
