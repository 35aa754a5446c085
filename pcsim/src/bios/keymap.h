// The US keyboard layout: which key word each scan code gives plain, with Shift, with Ctrl and
// with Alt, as the AT BIOS stores them (0 = the combination gives no key word).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pcsim {

struct KeyWords {
  uint16_t plain, shift, ctrl, alt;
};

// Scan codes 00h to 58h of the main block and the keypad.
const KeyWords& KeyFor(uint8_t scan);
// The grey keys that arrive after an E0 prefix; false when the scan code is not one.
bool EnhancedKeyFor(uint8_t scan, KeyWords& out);
bool IsKeypad(uint8_t scan);
// Keys whose character follows Caps Lock.
bool IsLetter(uint8_t scan);

// Scan-code bytes (make and break) that type `c` on the US layout; empty for characters the
// layout has no key for.
std::vector<uint8_t> ScanCodesForChar(char c);

}  // namespace pcsim
