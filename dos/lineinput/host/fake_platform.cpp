/*
 * Feeds scripted key words to the editor and turns keys and commands into readable names for test
 * output. Tests fill one queue; ReadKeyWord and any hook set to ScriptedKey draw from it, and an
 * observer can look at the editor's state before each key is handed over. Queue and observer are
 * shared by the whole program, so Reset must run between tests that should not affect each other.
 */
#include "lineinput/host/fake_platform.h"

#include <stdio.h>

#include <deque>
#include <map>
#include <ostream>

#include "platform/bios.h"
#include "platform/host/host_memory.h"
#include "platform/machine.h"
#include "screen/screen.h"

namespace fake {

namespace {
std::deque<uint16_t> keys;
std::function<void()> observer;
}  // namespace

void Reset(uint8_t shiftFlags) {
  ResetHostMemory();
  // Written after the memory reset, which would otherwise overwrite the flags.
  PokeB(BiosShiftFlags, shiftFlags);
  ResetScreen(3, Columns, Rows);
  ResetMachine();
  ResetExitChain();
  keys.clear();
  observer = nullptr;
}

// Leaves the observer installed; only Reset and OnKeyRead change it.
void ClearKeys() { keys.clear(); }
void QueueKeys(const std::vector<uint16_t>& k) { keys.insert(keys.end(), k.begin(), k.end()); }
size_t KeysLeft() { return keys.size(); }
void OnKeyRead(std::function<void()> o) { observer = std::move(o); }

// An empty queue throws before the observer runs, so a wait that gets no key leaves no snapshot.
// The observer runs while the key is still queued, so KeysLeft called from it counts that key too.
uint16_t ScriptedKey() {
  if (keys.empty()) throw KeysExhausted{};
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

std::string Name(uint16_t k) {
  static const std::map<uint16_t, const char*> named = {{Enter, "Enter"},
                                                        {Esc, "Esc"},
                                                        {CtrlBreak, "Ctrl-Break"},
                                                        {Tab, "Tab"},
                                                        {Backspace, "Backspace"},
                                                        {CtrlBackspace, "Ctrl-Backspace"},
                                                        {Home, "Home"},
                                                        {End, "End"},
                                                        {Left, "Left"},
                                                        {Right, "Right"},
                                                        {Up, "Up"},
                                                        {Down, "Down"},
                                                        {PgUp, "PgUp"},
                                                        {PgDn, "PgDn"},
                                                        {Ins, "Ins"},
                                                        {Del, "Del"},
                                                        {F1, "F1"},
                                                        {F2, "F2"},
                                                        {F10, "F10"},
                                                        {CtrlLeft, "Ctrl-Left"},
                                                        {CtrlRight, "Ctrl-Right"},
                                                        {CtrlEnd, "Ctrl-End"},
                                                        {CtrlHome, "Ctrl-Home"},
                                                        {AltX, "Alt-X"}};
  // Whole key words are compared first, so 1C0Dh is "Enter" while Ctrl('M'), 1E0Dh, falls through
  // to "Ctrl-M".
  if (auto it = named.find(k); it != named.end()) return it->second;
  const uint8_t c = uint8_t(k);
  // For 11h, '@' + 11h is 'Q'.
  if (c > 0 && c < 0x20) return std::string("Ctrl-") + char('@' + c);
  if (c >= 0x20 && c < 0x7F) return std::string(1, char(c));
  char hex[16];
  // A nonzero low byte is shown as a character code, 1E82h as "82h"; otherwise the scan code is
  // shown, 3D00h as "scan 3Dh".
  snprintf(hex, sizeof hex, c ? "%02Xh" : "scan %02Xh", c ? c : k >> 8);
  return hex;
}
}  // namespace key

void PrintTo(EditCommand c, std::ostream* os) {
  // Indexed by command value, so the names must stay in the enum's order; the assertion below
  // checks only their number.
  static const char* const names[] = {"CmdNone",       "CmdChar",       "CmdLiteral",      "CmdAccept",
                                      "CmdCancel",     "CmdRestore",    "CmdHome",         "CmdEnd",
                                      "CmdLeft",       "CmdRight",      "CmdWordLeft",     "CmdWordRight",
                                      "CmdDeleteLeft", "CmdDeleteChar", "CmdDeleteToEnd",  "CmdDeleteToStart",
                                      "CmdDeleteLine", "CmdDeleteWord", "CmdToggleInsert", "CmdHelp"};
  static_assert(sizeof names / sizeof names[0] == CmdUser0, "a name for every command below the user ones");
  if (c < CmdUser0)
    *os << names[c];
  else if (c <= CmdUser9)
    *os << "CmdUser" << int(c - CmdUser0);
  else
    *os << "EditCommand " << int(c);
}

uint16_t ReadKeyWord() { return fake::ScriptedKey(); }
