// Single-key choices on one screen line, and the yes/no question built on them.
#pragma once
#include <stdint.h>

// One membership bit per character code.
struct ChoiceSet {
  uint8_t Bits[32];

  constexpr bool Has(uint8_t c) const { return Bits[c >> 3] & (1u << (c & 7)); }
  constexpr void Add(uint8_t c) { Bits[c >> 3] = uint8_t(Bits[c >> 3] | (1u << (c & 7))); }
};
static_assert(sizeof(ChoiceSet) == 32);

// Writes the prompt and a space at (col, row) and waits for a key whose choice code is in
// `accept`: UpcaseIntl of a plain key's character, or an extended key's scan code OR 80h.
void GetChoice(const uint8_t* prompt, uint8_t col, uint8_t row, uint8_t attr, const ChoiceSet& accept, uint8_t& ch);
// True when the answer is Y. A default of Y or N (either case) is shown in brackets and
// taken by Enter; any other default shows nothing and Enter is ignored.
bool AskYesNo(const uint8_t* prompt, uint8_t col, uint8_t row, uint8_t attr, uint8_t deflt);
