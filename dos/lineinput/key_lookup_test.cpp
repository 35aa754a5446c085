/*
 * Checks how key words become editor commands, against the shipped key table and against small
 * tables built for one rule each. Lookup scripts the keys, runs ReadEditCommand and reports the
 * command and the keys consumed. The sequence tests count on the global MapFollowingKeys being 1,
 * so the test that turns it off must restore it. Some custom tables have broken layouts, where the
 * search must still end inside the table area.
 */
#include <gtest/gtest.h>

#include <string.h>
#include <vector>

#include "lineinput/key_table.h"
#include "lineinput/host/fake_platform.h"
#include "platform/host/host_memory.h"
#include "case_name.h"

namespace {

struct LookupResult {
  EditCommand Command;
  size_t KeysTaken;
  uint16_t LastKey;
};

// The count of consumed keys is the drop in queue length. The odd start value of last would show
// up in LastKey if ReadEditCommand never stored a key.
LookupResult Lookup(FarPtr table, const std::vector<uint16_t>& keys) {
  fake::ClearKeys();
  fake::QueueKeys(keys);
  uint16_t last = 0xDEAD;
  EditCommand c = ReadEditCommand(table, fake::ScriptedKey, last);
  return LookupResult{c, keys.size() - fake::KeysLeft(), last};
}

FarPtr Shipped() { return NearToFar(EditorKeys.KeyTable); }

struct Case {
  const char* What;
  std::vector<uint16_t> Keys;
  EditCommand Expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.What; }

class ShippedTable : public ::testing::TestWithParam<Case> {};

// Every case also leaves one spare key behind, which a lookup must not take.
TEST_P(ShippedTable, YieldsCommandAndConsumesExactlyTheSequence) {
  const Case& c = GetParam();
  std::vector<uint16_t> keys = c.Keys;
  // With a spare key queued, a lookup that reads too far shows as a wrong KeysTaken instead of
  // throwing KeysExhausted.
  keys.push_back(key::Ch('z'));
  LookupResult r = Lookup(Shipped(), keys);
  EXPECT_EQ(r.Command, c.Expected) << c.What;
  EXPECT_EQ(r.KeysTaken, c.Keys.size()) << c.What;
  EXPECT_EQ(r.LastKey, c.Keys.back()) << c.What;
}

using namespace key;
const uint16_t CtrlQ = Ctrl('Q');

// For Ctrl-Q d, the first key gives 11h, which starts an entry and asks for more; 'd' (64h) is
// folded to 44h, then 04h, and 11h 04h completes the entry for CmdEnd. An extended key adds two
// bytes, so Ctrl-Q Left is searched as 11h 00h 4Bh. Ctrl-M differs from Enter in its scan code,
// but only the low byte 0Dh is matched.
INSTANTIATE_TEST_SUITE_P(
    Keys, ShippedTable,
    ::testing::Values(
        Case{"Ctrl-Break", {CtrlBreak}, CmdCancel}, Case{"Esc", {Esc}, CmdCancel}, Case{"F1", {F1}, CmdHelp},
        Case{"Home", {Home}, CmdHome}, Case{"Left", {Left}, CmdLeft}, Case{"Right", {Right}, CmdRight},
        Case{"End", {End}, CmdEnd}, Case{"Ins", {Ins}, CmdToggleInsert}, Case{"Del", {Del}, CmdDeleteChar},
        Case{"Ctrl-Left", {CtrlLeft}, CmdWordLeft}, Case{"Ctrl-Right", {CtrlRight}, CmdWordRight},
        Case{"Ctrl-End", {CtrlEnd}, CmdDeleteToEnd}, Case{"Ctrl-Home", {CtrlHome}, CmdDeleteToStart},
        Case{"Ctrl-A", {Ctrl('A')}, CmdWordLeft}, Case{"Ctrl-D", {Ctrl('D')}, CmdRight},
        Case{"Ctrl-F", {Ctrl('F')}, CmdWordRight}, Case{"Ctrl-G", {Ctrl('G')}, CmdDeleteChar},
        Case{"Backspace", {Backspace}, CmdDeleteLeft}, Case{"Ctrl-H", {Ctrl('H')}, CmdDeleteLeft},
        Case{"Ctrl-Backspace", {CtrlBackspace}, CmdDeleteLeft}, Case{"Enter", {Enter}, CmdAccept},
        Case{"Ctrl-M", {0x320D}, CmdAccept}, Case{"Ctrl-P", {Ctrl('P')}, CmdLiteral},
        Case{"Ctrl-R", {Ctrl('R')}, CmdRestore}, Case{"Ctrl-S", {Ctrl('S')}, CmdLeft},
        Case{"Ctrl-T", {Ctrl('T')}, CmdDeleteWord}, Case{"Ctrl-X", {Ctrl('X')}, CmdDeleteLine},
        Case{"Ctrl-Y", {Ctrl('Y')}, CmdDeleteLine},
        // Ctrl-Q sequences: letter in either case or as its control character.
        Case{"Ctrl-Q d", {CtrlQ, Ch('d')}, CmdEnd}, Case{"Ctrl-Q D", {CtrlQ, Ch('D')}, CmdEnd},
        Case{"Ctrl-Q Ctrl-D", {CtrlQ, Ctrl('D')}, CmdEnd}, Case{"Ctrl-Q l", {CtrlQ, Ch('l')}, CmdRestore},
        Case{"Ctrl-Q L", {CtrlQ, Ch('L')}, CmdRestore}, Case{"Ctrl-Q s", {CtrlQ, Ch('s')}, CmdHome},
        Case{"Ctrl-Q Ctrl-S", {CtrlQ, Ctrl('S')}, CmdHome}, Case{"Ctrl-Q y", {CtrlQ, Ch('y')}, CmdDeleteToEnd},
        Case{"Ctrl-Q Y", {CtrlQ, Ch('Y')}, CmdDeleteToEnd},
        // A failed sequence swallows both keys: Esc after Ctrl-Q does not cancel.
        Case{"Ctrl-Q x", {CtrlQ, Ch('x')}, CmdNone}, Case{"Ctrl-Q 1", {CtrlQ, Ch('1')}, CmdNone},
        Case{"Ctrl-Q Esc", {CtrlQ, Esc}, CmdNone}, Case{"Ctrl-Q Left", {CtrlQ, Left}, CmdNone},
        Case{"Ctrl-Q Ctrl-Break", {CtrlQ, CtrlBreak}, CmdNone}, Case{"Ctrl-Q Enter", {CtrlQ, Enter}, CmdNone},
        // Unmapped control characters and extended keys.
        Case{"Tab", {Tab}, CmdNone}, Case{"Ctrl-B", {Ctrl('B')}, CmdNone}, Case{"Ctrl-C", {Ctrl('C')}, CmdNone},
        Case{"Ctrl-E", {Ctrl('E')}, CmdNone}, Case{"Ctrl-J", {Ctrl('J')}, CmdNone}, Case{"F2", {F2}, CmdNone},
        Case{"F10", {F10}, CmdNone}, Case{"Up", {Up}, CmdNone}, Case{"Down", {Down}, CmdNone},
        Case{"PgUp", {PgUp}, CmdNone}, Case{"PgDn", {PgDn}, CmdNone}, Case{"Alt-X", {AltX}, CmdNone},
        Case{"7Fh without scan code meaning", {0x007F}, CmdDeleteLeft},
        // Printable keys, the first key of a sequence is never mapped.
        Case{"A", {Ch('A')}, CmdChar}, Case{"a", {Ch('a')}, CmdChar}, Case{"space", {Ch(' ')}, CmdChar},
        Case{"Q", {Ch('Q')}, CmdChar}, Case{"tilde", {Ch('~')}, CmdChar}, Case{"80h", {Ch(0x80)}, CmdChar},
        Case{"e acute", {Ch(0x82)}, CmdChar}, Case{"line drawing", {Ch(0xC9)}, CmdChar},
        Case{"FFh", {Ch(0xFF)}, CmdChar}),
    PrintedName());

TEST(ControlCodeOf, FoldsLettersAndMapsTheControlRange) {
  for (int c = 0; c < 256; ++c) {
    uint8_t expected = uint8_t(c);
    if (c >= 'a' && c <= 'z')
      expected = uint8_t(c - 0x60);
    else if (c >= 0x41 && c <= 0x5F)
      expected = uint8_t(c - 0x40);
    EXPECT_EQ(ControlCodeOf(uint8_t(c)), expected) << "character " << c;
  }
  EXPECT_EQ(ControlCodeOf('@'), '@');
  EXPECT_EQ(ControlCodeOf('`'), '`');
  EXPECT_EQ(ControlCodeOf('_'), 0x1F);
  EXPECT_EQ(ControlCodeOf(0x82), 0x82);  // accented letters stay
}

TEST(MapFollowingKeys, OffLeavesOnlyTheControlSpelling) {
  // Unmapped, 'd' stays 64h and 'D' stays 44h, while the table holds 04h.
  MapFollowingKeys = 0;
  EXPECT_EQ(Lookup(Shipped(), {CtrlQ, Ch('d')}).Command, CmdNone);
  EXPECT_EQ(Lookup(Shipped(), {CtrlQ, Ch('D')}).Command, CmdNone);
  EXPECT_EQ(Lookup(Shipped(), {CtrlQ, Ctrl('D')}).Command, CmdEnd);
  // The flag is global, so other lookups need it back at 1. The checks above are EXPECTs, which do
  // not leave the test early.
  MapFollowingKeys = 1;
}

TEST(ShippedStore, MarkerThenTableThenZeros) {
  EXPECT_EQ(EditorKeys.MarkerLen, 16);
  EXPECT_EQ(memcmp(EditorKeys.Marker, "editor key array", 16), 0);
  // 30 entries, then the end byte at offset 106, then zeros to the end of the area.
  int at = 0, entries = 0;
  while (EditorKeys.KeyTable[at] != 0) {
    // The length byte counts the key bytes and the command but not itself: a length of 3 means two
    // key bytes and a step of 4.
    at += EditorKeys.KeyTable[at] + 1;
    ++entries;
  }
  EXPECT_EQ(entries, 30);
  EXPECT_EQ(at, ShippedKeyTableSize - 1);
  for (int i = at; i < KeyTableAreaSize; ++i) EXPECT_EQ(EditorKeys.KeyTable[i], 0) << i;
}

// Custom tables live in a heap block of exactly the area's size, so that the sanitizer
// catches any read past it.
struct Table {
  std::vector<uint8_t> Bytes;
  // Resizing fills the rest with zeros, so a short table has an end byte after its last entry.
  explicit Table(std::vector<uint8_t> b) : Bytes(std::move(b)) { Bytes.resize(KeyTableAreaSize); }
  // Points into Bytes, so the Table must outlive every lookup that uses the pointer.
  FarPtr Far() { return NearToFar(Bytes.data()); }
};

// Without entries no first key matches, and its low byte alone decides: 20h and up except 7Fh
// gives CmdChar, while the 0 of an extended key does not.
TEST(CustomTables, EmptyTableMakesPrintablesCharsAndEverythingElseNothing) {
  Table t({0});
  EXPECT_EQ(Lookup(t.Far(), {Ch('x')}).Command, CmdChar);
  EXPECT_EQ(Lookup(t.Far(), {Ch(0xE1)}).Command, CmdChar);
  EXPECT_EQ(Lookup(t.Far(), {Enter}).Command, CmdNone);
  EXPECT_EQ(Lookup(t.Far(), {Esc}).Command, CmdNone);
  EXPECT_EQ(Lookup(t.Far(), {0x007F}).Command, CmdNone);
  EXPECT_EQ(Lookup(t.Far(), {CtrlBreak}).Command, CmdNone);
  EXPECT_EQ(Lookup(t.Far(), {F1}).Command, CmdNone);
}

TEST(CustomTables, FirstOfTwoEqualSequencesWins) {
  Table t({2, 'x', CmdHome, 2, 'x', CmdEnd, 0});
  EXPECT_EQ(Lookup(t.Far(), {Ch('x')}).Command, CmdHome);
}

TEST(CustomTables, PrintableKeyThatStartsASequenceWaitsForTheNext) {
  Table t({3, 'q', 0x17, CmdUser0, 0});  // the following 'w' is matched as Ctrl-W
  LookupResult r = Lookup(t.Far(), {Ch('q'), Ch('w'), Ch('z')});
  EXPECT_EQ(r.Command, CmdUser0);
  EXPECT_EQ(r.KeysTaken, 2u);
  // Once the sequence fails, even a single printable is not entered.
  r = Lookup(t.Far(), {Ch('q'), Ch('e')});
  // 'e' becomes 05h, not 17h, and with two bytes collected a failed match is CmdNone, so the 'q'
  // is lost as well.
  EXPECT_EQ(r.Command, CmdNone);
  EXPECT_EQ(r.KeysTaken, 2u);
}

// Tables that break the layout rules: the lookup stays inside the collected bytes and the
// area, and always ends.
TEST(CustomTables, SequenceLongerThanSixKeyBytesGivesUpAfterSix) {
  // Length 8 means seven key bytes. The sixth key fills the buffer while the entry still asks for
  // more, so the seventh stays in the queue.
  Table t({8, 1, 2, 3, 4, 5, 6, 7, CmdHome, 0});
  std::vector<uint16_t> keys = {Ch(1), Ch(2), Ch(3), Ch(4), Ch(5), Ch(6), Ch(7)};
  LookupResult r = Lookup(t.Far(), keys);
  EXPECT_EQ(r.Command, CmdNone);
  EXPECT_EQ(r.KeysTaken, 6u);
}

TEST(CustomTables, ExtendedKeyThatNoLongerFitsEndsTheSequence) {
  Table t({8, 1, 2, 3, 4, 5, 0, 0x3B, CmdHome, 0});
  // F1 needs two bytes, and 5 + 2 exceeds the six that fit. It has been read by then, so it counts
  // as the sixth key taken.
  LookupResult r = Lookup(t.Far(), {Ch(1), Ch(2), Ch(3), Ch(4), Ch(5), F1});
  EXPECT_EQ(r.Command, CmdNone);
  EXPECT_EQ(r.KeysTaken, 6u);
}

TEST(CustomTables, EntryWithoutKeyBytesNeverMatches) {
  // Length 1 leaves no key bytes, fewer than the one collected, so the search steps 2 bytes on to
  // the entry for 'x'.
  Table t({1, CmdHome, 2, 'x', CmdEnd, 0});
  EXPECT_EQ(Lookup(t.Far(), {Ch('x')}).Command, CmdEnd);
  EXPECT_EQ(Lookup(t.Far(), {Ch('y')}).Command, CmdChar);
}

TEST(CustomTables, ProperPrefixHidesOrIsHidden) {
  Table shortFirst({2, 0x11, CmdHome, 3, 0x11, 0x04, CmdEnd, 0});
  LookupResult r = Lookup(shortFirst.Far(), {CtrlQ, Ch('d')});
  EXPECT_EQ(r.Command, CmdHome);
  EXPECT_EQ(r.KeysTaken, 1u);

  // Ctrl-Q is now incomplete because the longer entry comes first. After 'x' (18h) that entry
  // fails, and the shorter one is skipped because it has fewer key bytes than were collected.
  Table longFirst({3, 0x11, 0x04, CmdEnd, 2, 0x11, CmdHome, 0});
  EXPECT_EQ(Lookup(longFirst.Far(), {CtrlQ, Ch('d')}).Command, CmdEnd);
  r = Lookup(longFirst.Far(), {CtrlQ, Ch('x')});
  EXPECT_EQ(r.Command, CmdNone);
  EXPECT_EQ(r.KeysTaken, 2u);
}

TEST(CustomTables, EntryRunningPastTheAreaEndsTheTable) {
  // One 3-key entry and 48 single-key ones fill bytes 0 to 148; the entry for 'z' at 149 has
  // its key byte at 150, the area's last byte, and its command byte would lie past the area.
  std::vector<uint8_t> b = {4, 0xF0, 0xF1, 0xF2, CmdEnd};
  for (uint8_t k = 0x80; b.size() < KeyTableAreaSize - 2; ++k) b.insert(b.end(), {2, k, CmdHome});
  ASSERT_EQ(b.size(), KeyTableAreaSize - 2u);
  b.insert(b.end(), {2, 'z'});
  Table t(b);
  EXPECT_EQ(Lookup(t.Far(), {Ch(0x80)}).Command, CmdHome);
  // 149 + 2 + 1 is 152, past the area's 151 bytes, so the entry is ignored and 'z' counts as an
  // ordinary character.
  EXPECT_EQ(Lookup(t.Far(), {Ch('z')}).Command, CmdChar);
}

TEST(CustomTables, AreaWithoutEndByteIsSearchedToItsEnd) {
  // Each entry takes 8 bytes. The one at 144 would need bytes 144 to 151, but the area's last byte
  // is 150, so the search ends there.
  Table t(std::vector<uint8_t>(KeyTableAreaSize, 7));
  EXPECT_EQ(Lookup(t.Far(), {Ch('x')}).Command, CmdChar);
}

}  // namespace
