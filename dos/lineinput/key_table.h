// The editor's key assignment: a packed table of key sequences and the command each one
// stands for, and the lookup that turns keystrokes into editing commands.
#pragma once
#include <stdint.h>
#include "platform/farptr.h"

// Editing commands, one byte. Codes 30 to 255 are no command for the editor.
enum EditCommand : uint8_t {
  CmdNone = 0,
  CmdChar = 1,
  CmdLiteral = 2,
  CmdAccept = 3,
  CmdCancel = 4,
  CmdRestore = 5,
  CmdHome = 6,
  CmdEnd = 7,
  CmdLeft = 8,
  CmdRight = 9,
  CmdWordLeft = 10,
  CmdWordRight = 11,
  CmdDeleteLeft = 12,
  CmdDeleteChar = 13,
  CmdDeleteToEnd = 14,
  CmdDeleteToStart = 15,
  CmdDeleteLine = 16,
  CmdDeleteWord = 17,
  CmdToggleInsert = 18,
  CmdHelp = 19,
  CmdUser0 = 20,
  CmdUser9 = 29,
};

// Waits for a keystroke and returns its key word: low byte character code (0 for an
// extended key), high byte scan code. Ctrl-Break arrives as 0000h.
using KeySource = uint16_t (*)();

// A sequence holds at most this many key bytes; an extended key counts two (00h, scan code).
inline constexpr uint8_t MaxKeySequence = 6;
inline constexpr uint16_t KeyTableAreaSize = 151;
inline constexpr uint8_t ShippedKeyTableSize = 107;

// The stored image carries the table right behind a length-prefixed marker, so that the key
// assignment can be found and replaced in TALLEX.COM without rebuilding it.
struct [[gnu::packed]] KeyTableStore {
  uint8_t MarkerLen;
  char Marker[16];
  uint8_t KeyTable[KeyTableAreaSize];
};
static_assert(sizeof(KeyTableStore) == 168);
static_assert(offsetof(KeyTableStore, Marker) == 1);
static_assert(offsetof(KeyTableStore, KeyTable) == 17);

extern KeyTableStore EditorKeys;
// 1: the second and later plain keys of a sequence go through ControlCodeOf before matching.
extern uint8_t MapFollowingKeys;

enum class KeyMatch : uint8_t { None, Incomplete, Full };

// Searches a table (at most KeyTableAreaSize bytes from `table`) for the collected key bytes;
// on a full match `command` receives the entry's command.
KeyMatch MatchKeySequence(FarPtr table, const uint8_t* keys, uint8_t count, uint8_t& command);
// Reads keys from `source` until they form a table sequence or can no longer become one.
// Every key word is stored in lastKey as soon as it is read.
EditCommand ReadEditCommand(FarPtr table, KeySource source, uint16_t& lastKey);
// 'a'..'z' fold to 'A'..'Z'; then 41h..5Fh become 01h..1Fh; anything else is unchanged.
uint8_t ControlCodeOf(uint8_t c);
