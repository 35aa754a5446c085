// The keys that wait in the BIOS buffer when a pop-up starts are the interrupted program's:
// the dispatcher sets them aside before the pop-up procedure runs, so that it starts with an
// empty buffer, and puts them back in front of whatever the pop-up left unread once it is
// done. Each running pop-up keeps its record on its own stack, below the dispatcher's frame.
#pragma once

// Keys a record holds: the standard buffer's fifteen and one more.
#define TYPE_AHEAD_KEYS 16
#define TYPE_AHEAD_COUNT 0
#define TYPE_AHEAD_LIST 2
#define TYPE_AHEAD_SIZE (TYPE_AHEAD_LIST + 2 * TYPE_AHEAD_KEYS)

#ifndef __ASSEMBLER__
#include <stddef.h>
#include <stdint.h>

struct TypeAhead {
  uint16_t Count;
  uint16_t Keys[TYPE_AHEAD_KEYS];  // oldest first
};
static_assert(offsetof(TypeAhead, Count) == TYPE_AHEAD_COUNT && offsetof(TypeAhead, Keys) == TYPE_AHEAD_LIST &&
              sizeof(TypeAhead) == TYPE_AHEAD_SIZE);

extern "C" {
// The record the next call works on, which the dispatcher sets just before it: the record
// lies on the pop-up's stack, below the dispatcher's frame, and so in our segment.
extern TypeAhead* TypeAheadRecord;
// Moves the waiting keys, oldest first, into the record and empties the buffer. A buffer that
// a utility has made longer than the record keeps the keys beyond the record's.
void SetTypeAheadAside();
// Puts the record's keys back in front of those waiting now (typed after the pop-up's last
// read, for the program). Where both do not fit, the newest of those waiting now give way, as
// the BIOS itself drops a key that finds the buffer full.
void PutTypeAheadBack();
}
#endif
