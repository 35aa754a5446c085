/*
 * Replaces the keyboard and interrupt-flag routines with scripted ones, so code that waits for
 * keys can run in a test. Queued key words are handed out in order, and Reset clears the queue,
 * the observer and the simulated machine state between tests.
 */
#include "lineinput/tests/fake_platform.h"

#include <deque>

#include "platform/bios.h"
#include "platform/host/host_memory.h"
#include "platform/machine.h"
#include "screen/screen.h"

namespace fake {
bool InterruptsEnabled;

namespace {
std::deque<uint16_t> keys;
std::function<void()> observer;
}  // namespace

void Reset(uint8_t shiftFlags) {
  ResetHostMemory();
  PokeB(BiosShiftFlags, shiftFlags);
  ResetScreen(3, Columns, Rows);
  InterruptsEnabled = true;
  keys.clear();
  observer = nullptr;
}

void ClearKeys() { keys.clear(); }
void QueueKeys(const std::vector<uint16_t>& k) { keys.insert(keys.end(), k.begin(), k.end()); }
size_t KeysLeft() { return keys.size(); }
void OnKeyRead(std::function<void()> o) { observer = std::move(o); }

uint16_t ScriptedKey() {
  // Throwing ends a wait loop that would otherwise never return.
  if (keys.empty()) throw KeysExhausted{};
  // Runs before the key is removed, so the observer sees the screen as it stood during the wait.
  if (observer) observer();
  uint16_t k = keys.front();
  keys.pop_front();
  return k;
}

uint8_t ShiftFlags() { return PeekB(BiosShiftFlags); }
}  // namespace fake

namespace key {
std::vector<uint16_t> Typed(const std::string& s) {
  std::vector<uint16_t> k;
  for (unsigned char c : s) k.push_back(Ch(c));
  return k;
}
}  // namespace key

uint16_t ReadKeyWord() { return fake::ScriptedKey(); }

uint16_t SaveFlagsAndDisable() {
  // Bit 9 (0x0200) is the interrupt flag, the one bit RestoreFlags looks at.
  uint16_t flags = fake::InterruptsEnabled ? 0x0202 : 0x0002;
  fake::InterruptsEnabled = false;
  return flags;
}
void RestoreFlags(uint16_t flags) { fake::InterruptsEnabled = flags & 0x0200; }
