#include "terminal_keys.h"

#include <cstdlib>

#include "pcsim/machine.h"

namespace pcsim::cli {

namespace {

constexpr uint8_t kCtrlScan = 0x1D, kAltScan = 0x38, kLeftShiftScan = 0x2A;

// xterm's modifier parameter, less one: these bits.
constexpr int kShiftBit = 1, kAltBit = 2, kCtrlBit = 4;

struct Key {
  uint8_t scan;
  bool extended;  // a grey key: E0 before its make and break codes
};

// The scan codes of a key with the shift keys of `mods` held around it.
std::vector<uint8_t> Press(Key k, int mods) {
  std::vector<uint8_t> b;
  if (mods & kCtrlBit) b.push_back(kCtrlScan);
  if (mods & kAltBit) b.push_back(kAltScan);
  if (mods & kShiftBit) b.push_back(kLeftShiftScan);
  if (k.extended) b.push_back(0xE0);
  b.push_back(k.scan);
  if (k.extended) b.push_back(0xE0);
  b.push_back(uint8_t(k.scan | 0x80));
  if (mods & kShiftBit) b.push_back(kLeftShiftScan | 0x80);
  if (mods & kAltBit) b.push_back(kAltScan | 0x80);
  if (mods & kCtrlBit) b.push_back(kCtrlScan | 0x80);
  return b;
}

std::vector<uint8_t> Around(uint8_t shiftScan, std::vector<uint8_t> keys) {
  keys.insert(keys.begin(), shiftScan);
  keys.push_back(uint8_t(shiftScan | 0x80));
  return keys;
}

// The final byte of CSI or SS3 for the cursor keys, Home, End and F1 to F4.
bool FinalKey(char c, Key& k) {
  switch (c) {
    case 'A': k = {0x48, true}; return true;   // Up
    case 'B': k = {0x50, true}; return true;   // Down
    case 'C': k = {0x4D, true}; return true;   // Right
    case 'D': k = {0x4B, true}; return true;   // Left
    case 'H': k = {0x47, true}; return true;   // Home
    case 'F': k = {0x4F, true}; return true;   // End
    case 'E': k = {0x4C, false}; return true;  // keypad 5
    case 'P': k = {0x3B, false}; return true;  // F1
    case 'Q': k = {0x3C, false}; return true;  // F2
    case 'R': k = {0x3D, false}; return true;  // F3
    case 'S': k = {0x3E, false}; return true;  // F4
    default: return false;
  }
}

// The number of CSI n ~ (xterm, and rxvt's 7 and 8 for Home and End).
bool TildeKey(int n, Key& k) {
  switch (n) {
    case 1:
    case 7: k = {0x47, true}; return true;  // Home
    case 2: k = {0x52, true}; return true;  // Ins
    case 3: k = {0x53, true}; return true;  // Del
    case 4:
    case 8: k = {0x4F, true}; return true;  // End
    case 5: k = {0x49, true}; return true;  // Page Up
    case 6: k = {0x51, true}; return true;  // Page Down
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:  // F1 to F5
      k = {uint8_t(0x3B + n - 11), false};
      return true;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:  // F6 to F10
      k = {uint8_t(0x40 + n - 17), false};
      return true;
    case 23: k = {0x57, false}; return true;  // F11
    case 24: k = {0x58, false}; return true;  // F12
    default: return false;
  }
}

// A control character, DEL or a printable ASCII character as the key a PC user presses for it;
// empty for what has none.
std::vector<uint8_t> PlainKey(unsigned char c) {
  switch (c) {
    case '\r':
    case '\n': return Press({0x1C, false}, 0);  // Enter
    case '\t': return Press({0x0F, false}, 0);
    case 0x08:
    case 0x7F: return Press({0x0E, false}, 0);              // Backspace, either way it comes
    case 0x1B: return Press({0x01, false}, 0);              // Esc
    case kBreakByte: return Press({0x46, true}, kCtrlBit);  // Ctrl-Break
    case 0x00: return Press({0x03, false}, kCtrlBit);       // Ctrl-@: Ctrl-2
    case 0x1E: return Press({0x07, false}, kCtrlBit);       // Ctrl-^: Ctrl-6
    case 0x1F: return Press({0x0C, false}, kCtrlBit);       // Ctrl-_: Ctrl-minus
    default: break;
  }
  if (c >= 1 && c <= 26) return Around(kCtrlScan, ScanCodesForChar(char('a' + c - 1)));
  if (c >= 0x20 && c < 0x7F) return ScanCodesForChar(char(c));
  return {};
}

enum class Parse { Done, Unfinished, NotASequence };

// A CSI or SS3 sequence at the front of `s` (which starts with Esc): its length and keys.
Parse Sequence(const std::string& s, size_t& length, std::vector<uint8_t>& keys) {
  if (s.size() < 2 || (s[1] != '[' && s[1] != 'O')) return Parse::NotASequence;
  const bool csi = s[1] == '[';
  size_t i = 2;
  // The Linux console's F1 to F5: CSI [ A to CSI [ E.
  if (csi && i < s.size() && s[i] == '[') {
    if (i + 1 >= s.size()) return Parse::Unfinished;
    const char f = s[i + 1];
    length = i + 2;
    if (f >= 'A' && f <= 'E') keys = Press({uint8_t(0x3B + f - 'A'), false}, 0);
    return Parse::Done;
  }
  std::vector<int> params;
  std::string number;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) {
    if (s[i] == ';') {
      params.push_back(number.empty() ? 1 : std::atoi(number.c_str()));
      number.clear();
    } else {
      number += s[i];
    }
    ++i;
  }
  if (i >= s.size()) return Parse::Unfinished;
  if (!number.empty() || !params.empty()) params.push_back(number.empty() ? 1 : std::atoi(number.c_str()));
  const char final = s[i];
  if (uint8_t(final) < 0x40 || uint8_t(final) > 0x7E) return Parse::NotASequence;
  length = i + 1;
  const int mods = params.size() >= 2 ? (params[1] - 1) & (kShiftBit | kAltBit | kCtrlBit) : 0;
  Key k{};
  if (final == '~' && !params.empty() && TildeKey(params[0], k)) {
    keys = Press(k, mods);
  } else if (final == 'Z' && csi) {
    keys = Press({0x0F, false}, kShiftBit);  // Shift-Tab
  } else if (FinalKey(final, k)) {
    keys = Press(k, mods);
  }
  return Parse::Done;  // a sequence for no key of ours is dropped whole
}

enum class Took { Key, Nothing, Unfinished, Quit };

// One key from the front of `s`: its length in bytes and its scan codes.
Took TakeOne(const std::string& s, bool more, size_t& length, std::vector<uint8_t>& keys) {
  const unsigned char c = static_cast<unsigned char>(s[0]);
  length = 1;
  if (c == kQuitByte) return Took::Quit;
  if (c == kHotKeyByte) {
    keys = Around(kAltScan, Around(kLeftShiftScan, {0x26, 0xA6}));
    return Took::Key;
  }
  if (c == 0x1B && s.size() > 1) {
    const Parse p = Sequence(s, length, keys);
    if (p == Parse::Unfinished && more) return Took::Unfinished;
    if (p == Parse::Done) return keys.empty() ? Took::Nothing : Took::Key;
    // Esc before a key (or before a whole sequence) is how terminals send Alt with it.
    size_t inner = 0;
    const Took t = TakeOne(s.substr(1), false, inner, keys);
    if (t == Took::Quit) {  // Esc, then the quit key on its own
      keys = PlainKey(0x1B);
      return Took::Key;
    }
    length = 1 + inner;
    if (t != Took::Key) return Took::Nothing;
    keys = Around(kAltScan, keys);
    return Took::Key;
  }
  keys = PlainKey(c);
  return keys.empty() ? Took::Nothing : Took::Key;
}

}  // namespace

TerminalInput TakeKeys(std::string& pending, bool more) {
  TerminalInput out;
  size_t at = 0;
  while (at < pending.size()) {
    size_t length = 0;
    std::vector<uint8_t> keys;
    const Took t = TakeOne(pending.substr(at), more, length, keys);
    if (t == Took::Unfinished) break;
    if (t == Took::Quit) {
      out.quit = true;
      break;
    }
    if (t == Took::Key) out.keys.push_back(std::move(keys));
    at += length;
  }
  pending.erase(0, at);
  return out;
}

}  // namespace pcsim::cli
