// Setting the interrupted program's waiting keys aside while a pop-up runs. The buffer is a
// ring of key words in the BIOS data segment between the offsets at 0040:0080 and 0040:0082
// (every BIOS of a machine with an 80386 keeps them): the head points at the oldest key, the
// tail at the word the next key goes to, and one word always stays free, so that head = tail
// means empty. The pointers and keys move with interrupts disabled: the keyboard interrupt
// never sees the ring half changed.
#include "popup/type_ahead.h"

#include "platform/bios.h"
#include "platform/machine.h"

TypeAhead* TypeAheadRecord;

namespace {
// The buffer's start with its end behind it, in one access. The head and the tail are read
// and written as two words: with both kept in registers apart that is shorter than one dword
// split or put together. Always inline: out of line, its calls took the BIOS address from
// read-only data.
static_assert(BIOS_DATA_KEY_BUFFER_END == BIOS_DATA_KEY_BUFFER_START + 2);
struct WordPair {
  uint16_t Low, High;
};
[[gnu::always_inline]] inline WordPair PeekPair(FarPtr at) {
  const uint32_t d = PeekD(at);
  return {uint16_t(d), uint16_t(d >> 16)};
}
}  // namespace

void SetTypeAheadAside() {
  const uint16_t flags = SaveFlagsAndDisable();
  const auto [start, end] = PeekPair(BiosKeyBufferStart);
  uint16_t head = PeekW(BiosKeyHead), count = 0;
  const uint16_t tail = PeekW(BiosKeyTail);
  while (head != tail && count < TYPE_AHEAD_KEYS) {
    TypeAheadRecord->Keys[count++] = PeekW(BiosData(head));
    head = uint16_t(head + 2 == end ? start : head + 2);
  }
  PokeW(BiosKeyHead, head);
  RestoreFlags(flags);
  TypeAheadRecord->Count = count;
}

void PutTypeAheadBack() {
  const uint16_t flags = SaveFlagsAndDisable();
  const auto [start, end] = PeekPair(BiosKeyBufferStart);
  uint16_t head = PeekW(BiosKeyHead), tail = PeekW(BiosKeyTail);
  // The program's keys go in front of those typed after the pop-up's last read, newest first,
  // so that no waiting key moves. Where the ring fills up, the newest typed after give way.
  for (uint16_t i = TypeAheadRecord->Count; i > 0; --i) {
    head = uint16_t((head == start ? end : head) - 2);
    if (head == tail) tail = uint16_t((tail == start ? end : tail) - 2);
    PokeW(BiosData(head), TypeAheadRecord->Keys[i - 1]);
  }
  PokeW(BiosKeyHead, head);
  PokeW(BiosKeyTail, tail);
  RestoreFlags(flags);
}
