// Setting the interrupted program's waiting keys aside while a pop-up runs. The buffer is a
// ring of key words in the BIOS data segment between the offsets at 0040:0080 and 0040:0082
// (every BIOS of a machine with an 80386 keeps them): the head points at the oldest key, the
// tail at the word the next key goes to, and one word always stays free, so that head = tail
// means empty. The pointers and keys move with interrupts disabled: the keyboard interrupt
// never sees the ring half changed.
#include "popup/type_ahead.h"

#include "platform/bios.h"
#include "platform/machine.h"

FarPtr TypeAheadRecord;

namespace {
FarPtr KeyOfRecord(uint16_t i) { return FarAdd(TypeAheadRecord, uint16_t(TYPE_AHEAD_LIST + 2 * i)); }
}  // namespace

void SetTypeAheadAside() {
  const uint16_t flags = SaveFlagsAndDisable();
  const uint16_t start = PeekW(BiosKeyBufferStart), end = PeekW(BiosKeyBufferEnd);
  const uint16_t tail = PeekW(BiosKeyTail);
  uint16_t head = PeekW(BiosKeyHead), count = 0;
  while (head != tail && count < TYPE_AHEAD_KEYS) {
    PokeW(KeyOfRecord(count++), PeekW(BiosData(head)));
    head = uint16_t(head + 2 == end ? start : head + 2);
  }
  PokeW(BiosKeyHead, head);
  RestoreFlags(flags);
  PokeW(TypeAheadRecord, count);
}

void PutTypeAheadBack() {
  const uint16_t flags = SaveFlagsAndDisable();
  const uint16_t start = PeekW(BiosKeyBufferStart), end = PeekW(BiosKeyBufferEnd);
  uint16_t head = PeekW(BiosKeyHead), tail = PeekW(BiosKeyTail);
  // The program's keys go in front of those typed after the pop-up's last read, newest first,
  // so that no waiting key moves. Where the ring fills up, the newest typed after give way.
  for (uint16_t i = PeekW(TypeAheadRecord); i > 0; --i) {
    head = uint16_t((head == start ? end : head) - 2);
    if (head == tail) tail = uint16_t((tail == start ? end : tail) - 2);
    PokeW(BiosData(head), PeekW(KeyOfRecord(uint16_t(i - 1))));
  }
  PokeW(BiosKeyHead, head);
  PokeW(BiosKeyTail, tail);
  RestoreFlags(flags);
}
