// Length-prefixed strings: one length byte (0 to 255) followed by that many characters.
#pragma once
#include <stdint.h>
#include <stddef.h>

// A variable of fixed capacity. Layout: length byte, then Capacity character bytes.
template <uint8_t Capacity>
struct PString {
  uint8_t Len;
  char Text[Capacity];

  uint8_t* Bytes() { return &Len; }
  const uint8_t* Bytes() const { return &Len; }
};
static_assert(sizeof(PString<255>) == 256);

// A length-prefixed literal built at compile time: `constexpr PLiteral kTitle{"TALLEX"};`
template <size_t N>
struct PLiteral {
  uint8_t Len;
  char Text[N - 1];
  constexpr PLiteral(const char (&s)[N]) : Len(uint8_t(N - 1)), Text{} {
    static_assert(N - 1 <= 255);
    for (size_t i = 0; i + 1 < N; ++i) Text[i] = s[i];
  }
  const uint8_t* Bytes() const { return &Len; }
};

// String operations of the language library, over length-prefixed strings.
// dst may not overlap src unless stated; every result is cut at 255 characters.
void PStrCopy(uint8_t* dst, const uint8_t* src);
void PStrAppend(uint8_t* dst, const uint8_t* src);
// Fills src with spaces to `width`: (width - len) / 2 in front, the rest behind; unchanged
// when already that long or longer.
void CentreText(uint8_t* dst, const uint8_t* src, uint8_t width);
void RepeatChar(uint8_t* dst, char c, uint8_t count);
// Decimal digits, no leading blanks or zeros; a minus sign for negative values.
void NumberToText(uint8_t* dst, int32_t value);
bool PStrEqual(const uint8_t* a, const uint8_t* b);
