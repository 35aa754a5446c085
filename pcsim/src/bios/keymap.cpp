/*
 * Turns scan codes into key words and characters back into scan codes. Build fills one table from
 * the character rows and then overwrites the entries that break the general pattern; the first
 * KeyFor call triggers it and later calls only look up. EnhancedKeyFor answers from its own list,
 * while IsLetter and ScanCodesForChar read the character rows directly, so none of these need the
 * table built.
 */
#include "bios/keymap.h"

#include <cstring>

namespace pcsim {

namespace {

constexpr KeyWords kNone{0, 0, 0, 0};

// Rows of the main block: the character for plain and shifted, the scan code is the index.
struct CharPair {
  char plain, shift;
};

// A zero plain character marks a key that types nothing, such as Ctrl at 1Dh, and Build leaves its
// entry as kNone.
constexpr CharPair kChars[0x3B] = {
    {0, 0},     {0x1B, 0x1B}, {'1', '!'}, {'2', '@'}, {'3', '#'},  {'4', '$'}, {'5', '%'}, {'6', '^'},  {'7', '&'},
    {'8', '*'}, {'9', '('},   {'0', ')'}, {'-', '_'}, {'=', '+'},  {8, 8},     {9, 0},     {'q', 'Q'},  {'w', 'W'},
    {'e', 'E'}, {'r', 'R'},   {'t', 'T'}, {'y', 'Y'}, {'u', 'U'},  {'i', 'I'}, {'o', 'O'}, {'p', 'P'},  {'[', '{'},
    {']', '}'}, {13, 13},     {0, 0},     {'a', 'A'}, {'s', 'S'},  {'d', 'D'}, {'f', 'F'}, {'g', 'G'},  {'h', 'H'},
    {'j', 'J'}, {'k', 'K'},   {'l', 'L'}, {';', ':'}, {'\'', '"'}, {'`', '~'}, {0, 0},     {'\\', '|'}, {'z', 'Z'},
    {'x', 'X'}, {'c', 'C'},   {'v', 'V'}, {'b', 'B'}, {'n', 'N'},  {'m', 'M'}, {',', '<'}, {'.', '>'},  {'/', '?'},
    {0, 0},     {'*', '*'},   {0, 0},     {' ', ' '}, {0, 0}};

KeyWords table[0x59];
bool built = false;

// Scan code in the high byte, character in the low byte.
uint16_t W(uint8_t scan, uint8_t ch) { return uint16_t((scan << 8) | ch); }

void Build() {
  for (auto& k : table) k = kNone;
  for (uint8_t s = 1; s < 0x3A; ++s) {
    const CharPair& c = kChars[s];
    if (!c.plain && s != 0x0F) continue;
    KeyWords k{W(s, uint8_t(c.plain)), W(s, uint8_t(c.shift)), 0, W(s, 0)};
    // Letters map to control codes 1 to 26: C, scan code 2Eh, gives 2E03h.
    if (c.plain >= 'a' && c.plain <= 'z') k.ctrl = W(s, uint8_t(c.plain - 'a' + 1));
    table[s] = k;
  }
  // Digits and the keys beside them: Alt gives scan codes 78h-83h, Ctrl only a few.
  for (uint8_t s = 2; s <= 0x0D; ++s) table[s].alt = W(uint8_t(0x76 + s), 0);
  // Character 0 under a non-zero scan code: the word is 0300h, which still differs from 0, no key
  // word.
  table[0x03].ctrl = W(0x03, 0);
  table[0x07].ctrl = W(0x07, 0x1E);
  table[0x0C].ctrl = W(0x0C, 0x1F);
  // Whole-entry assignments replace all four words, so they must come after the general loop.
  table[0x01] = {0x011B, 0x011B, 0x011B, 0x0100};
  table[0x0E] = {0x0E08, 0x0E08, 0x0E7F, 0x0E00};
  table[0x0F] = {0x0F09, 0x0F00, 0x9400, 0xA500};
  table[0x1A].ctrl = 0x1A1B;
  table[0x1B].ctrl = 0x1B1D;
  table[0x1C] = {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00};
  table[0x2B].ctrl = 0x2B1C;
  table[0x37] = {0x372A, 0x372A, 0x9600, 0x3700};
  table[0x39] = {0x3920, 0x3920, 0x3920, 0x3920};
  for (uint8_t i = 0; i < 10; ++i) {
    uint8_t s = uint8_t(0x3B + i);
    // F1 (i = 0) gives 3B00h, 5400h, 5E00h and 6800h; F10 (i = 9) gives 4400h, 5D00h, 6700h and
    // 7100h.
    table[s] = {W(s, 0), W(uint8_t(0x54 + i), 0), W(uint8_t(0x5E + i), 0), W(uint8_t(0x68 + i), 0)};
  }
  // Keypad: plain is the cursor key, shifted (or with Num Lock) the digit.
  struct Pad {
    uint8_t scan;
    char digit;
    uint8_t ctrl;
  };
  const Pad pads[] = {{0x47, '7', 0x77}, {0x48, '8', 0x8D}, {0x49, '9', 0x84}, {0x4B, '4', 0x73},
                      {0x4C, '5', 0x8F}, {0x4D, '6', 0x74}, {0x4F, '1', 0x75}, {0x50, '2', 0x91},
                      {0x51, '3', 0x76}, {0x52, '0', 0x92}, {0x53, '.', 0x93}};
  // Key 7 gives 4700h plain, 4737h shifted and 7700h with Ctrl; Alt gives no key word.
  for (const Pad& p : pads) table[p.scan] = {W(p.scan, 0), W(p.scan, uint8_t(p.digit)), W(p.ctrl, 0), 0};
  table[0x4A] = {0x4A2D, 0x4A2D, 0x8E00, 0x4A00};
  table[0x4E] = {0x4E2B, 0x4E2B, 0x9000, 0x4E00};
  table[0x57] = {0x8500, 0x8700, 0x8900, 0x8B00};
  table[0x58] = {0x8600, 0x8800, 0x8A00, 0x8C00};
  built = true;
}

}  // namespace

const KeyWords& KeyFor(uint8_t scan) {
  if (!built) Build();
  // Break codes have bit 7 set, so they end here too.
  if (scan >= 0x59) return kNone;
  return table[scan];
}

// When the result is false, `out` is left untouched.
bool EnhancedKeyFor(uint8_t scan, KeyWords& out) {
  struct Grey {
    uint8_t scan, ctrl, alt;
  };
  static const Grey greys[] = {{0x47, 0x77, 0x97}, {0x48, 0x8D, 0x98}, {0x49, 0x84, 0x99}, {0x4B, 0x73, 0x9B},
                               {0x4D, 0x74, 0x9D}, {0x4F, 0x75, 0x9F}, {0x50, 0x91, 0xA0}, {0x51, 0x76, 0xA1},
                               {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3}};
  for (const Grey& g : greys)
    if (g.scan == scan) {
      // The low byte E0h tells a grey key from its keypad twin: cursor up is 48E0h here and 4800h
      // there.
      uint16_t w = uint16_t((scan << 8) | 0xE0);
      out = {w, w, uint16_t((g.ctrl << 8) | 0xE0), uint16_t(g.alt << 8)};
      return true;
    }
  // Keypad Enter and slash keep their character and carry E0h in the high byte instead.
  if (scan == 0x1C) {
    out = {0xE00D, 0xE00D, 0xE00A, 0xA600};
    return true;
  }
  if (scan == 0x35) {
    out = {0xE02F, 0xE02F, 0x9500, 0xA400};
    return true;
  }
  return false;
}

// Minus (4Ah) and plus (4Eh) lie inside the range but give the same word plain and shifted.
bool IsKeypad(uint8_t scan) { return scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4E; }

bool IsLetter(uint8_t scan) {
  if (scan >= 0x3A) return false;
  char c = kChars[scan].plain;
  return c >= 'a' && c <= 'z';
}

std::vector<uint8_t> ScanCodesForChar(char c) {
  // The Enter row holds carriage return, so a newline would otherwise find no key.
  if (c == '\n') c = '\r';
  if (c == '\b') return {0x0E, 0x8E};
  for (uint8_t s = 1; s < 0x3A; ++s) {
    bool plain = kChars[s].plain == c;
    bool shifted = !plain && kChars[s].shift == c && c != 0;
    if (s == 0x0F && c == '\t') plain = true;
    if (!plain && !shifted) continue;
    if (s == 0x37) continue;  // '*' comes from Shift+8 on the main block
    if (plain) return {s, uint8_t(s | 0x80)};
    // Shift is pressed before the key and released after it: 'A' gives 2Ah, 1Eh, 9Eh, AAh.
    return {0x2A, s, uint8_t(s | 0x80), 0xAA};
  }
  return {};
}

}  // namespace pcsim
