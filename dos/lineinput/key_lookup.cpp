#include "lineinput/key_table.h"

uint8_t ControlCodeOf(uint8_t c) {
  if (c >= 'a' && c <= 'z') c = uint8_t(c - 0x20);
  if (c >= 0x41 && c <= 0x5F) c = uint8_t(c - 0x40);
  return c;
}

// The walk never leaves the table area: an entry whose bytes would run past its end ends
// the table like a length byte 0. Tables that break the layout rules behave as follows:
// - an entry whose sequence is shorter than the keys collected so far never matches (so an
//   entry without key bytes, L = 1, is dead, and a shorter sequence listed after a longer
//   one that extends it never ends a sequence; listed first, it hides the longer one);
// - a sequence longer than MaxKeySequence key bytes can never be completed: ReadEditCommand
//   gives up with CmdNone once it holds that many bytes and the table still asks for more.
KeyMatch MatchKeySequence(FarPtr table, const uint8_t* keys, uint8_t count, uint8_t& command) {
  uint16_t at = 0;
  for (;;) {
    if (at >= KeyTableAreaSize) return KeyMatch::None;
    uint8_t length = PeekB(FarAdd(table, at));
    // The entry occupies the length byte, length - 1 key bytes and the command byte.
    if (length == 0 || at + length + 1u > KeyTableAreaSize) return KeyMatch::None;
    uint8_t keyBytes = uint8_t(length - 1);
    if (keyBytes >= count) {
      uint8_t i = 0;
      while (i < count && PeekB(FarAdd(table, uint16_t(at + 1 + i))) == keys[i]) ++i;
      if (i == count) {
        if (keyBytes > count) return KeyMatch::Incomplete;
        command = PeekB(FarAdd(table, uint16_t(at + length)));
        return KeyMatch::Full;
      }
    }
    at = uint16_t(at + length + 1);
  }
}

EditCommand ReadEditCommand(FarPtr table, KeySource source, uint16_t& lastKey) {
  uint8_t keys[MaxKeySequence];
  uint8_t count = 0;
  for (;;) {
    uint16_t key = source();
    lastKey = key;
    uint8_t c = uint8_t(key);
    if (c == 0) {
      // An extended key that no longer fits ends the sequence; its keystroke is consumed.
      if (count + 2 > MaxKeySequence) return CmdNone;
      keys[count++] = 0;
      keys[count++] = uint8_t(key >> 8);
    } else {
      if (count > 0 && MapFollowingKeys) c = ControlCodeOf(c);
      keys[count++] = c;
    }
    uint8_t command = CmdNone;
    switch (MatchKeySequence(table, keys, count, command)) {
      case KeyMatch::Full: return EditCommand(command);
      case KeyMatch::Incomplete:
        if (count < MaxKeySequence) continue;
        return CmdNone;
      case KeyMatch::None:
        if (count == 1 && c >= 0x20 && c != 0x7F) return CmdChar;
        return CmdNone;
    }
  }
}
