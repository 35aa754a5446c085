// Length-prefixed strings: one length byte (0 to 255) followed by that many characters.
#pragma once
#include <stdint.h>
#include <stddef.h>

// A variable of fixed capacity. Layout: length byte, then Capacity character bytes.
template <uint8_t Capacity>
struct PString {
  uint8_t Len;
  char Text[Capacity];

  constexpr uint8_t* Bytes() { return &Len; }
  constexpr const uint8_t* Bytes() const { return &Len; }
};
static_assert(sizeof(PString<255>) == 256);

// A length-prefixed literal built at compile time: `constexpr PLiteral kTitle{"Title"};`
template <size_t N>
struct PLiteral {
  uint8_t Len;
  char Text[N - 1];
  constexpr PLiteral(const char (&s)[N]) : Len(uint8_t(N - 1)), Text{} {
    static_assert(N - 1 <= 255);
    for (size_t i = 0; i + 1 < N; ++i) Text[i] = s[i];
  }
  constexpr const uint8_t* Bytes() const { return &Len; }
};

// String operations of the language library, over length-prefixed strings.
// dst may not overlap src unless stated; every result is cut at 255 characters.
void PStrCopy(uint8_t* dst, const uint8_t* src);
void PStrAppend(uint8_t* dst, const uint8_t* src);
// Fills src with spaces to `width`: (width - len) / 2 in front, the rest behind; unchanged
// when already that long or longer.
void CentreText(uint8_t* dst, const uint8_t* src, uint8_t width);
void RepeatChar(uint8_t* dst, char c, uint8_t count);
// The digits of `value` in `base` (2 to 16, upper-case letters), no leading zeros, stored
// backward so that the last one lies just before `end`; returns where the first one went.
uint8_t* DigitsBefore(uint8_t* end, uint32_t value, uint32_t base);
// Decimal digits, no leading blanks or zeros; a minus sign for negative values.
void NumberToText(uint8_t* dst, int32_t value);
bool PStrEqual(const uint8_t* a, const uint8_t* b);

// Several length-prefixed strings stored back to back, packed at compile time:
// `constexpr auto Lines = PackTexts("one", "two");` gives 3 "one" 3 "two".
template <size_t Total>
struct PackedTexts {
  uint8_t Bytes[Total];
};
template <size_t... N>
constexpr PackedTexts<(N + ...)> PackTexts(const char (&... s)[N]) {
  PackedTexts<(N + ...)> r{};
  size_t at = 0;
  auto put = [&](const char* text, size_t n) {
    r.Bytes[at++] = uint8_t(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) r.Bytes[at++] = uint8_t(text[i]);
  };
  (put(s, N), ...);
  return r;
}
// The string after `s` in such a block.
inline const uint8_t* NextText(const uint8_t* s) { return s + 1 + s[0]; }
