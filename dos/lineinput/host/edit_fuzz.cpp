/*
 * Drives EditString and ReadEditCommand with random input and returns a description of the first
 * broken rule, or an empty string. For an edit, one seeded generator picks the options, arguments,
 * starting string and keys; a callback on key reads then compares the session with the fake
 * screen, and the result and restored state are checked once the edit returns. Table lookups are
 * checked for how many keys they take and which one they report last. Both work through global
 * state such as the options, the key queue and the screen, so two runs must not overlap.
 */
#include "lineinput/host/edit_fuzz.h"

#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "lineinput/edit_session.h"
#include "lineinput/line_editor.h"
#include "lineinput/host/fake_platform.h"
#include "platform/host/host_memory.h"
#include "screen/screen.h"

namespace {
using namespace key;

// Keys that end the edit are kept rare, so that edits grow long.
const uint16_t Enders[] = {Enter, Esc, CtrlBreak};
// The space stands twice and so comes up twice as often as its neighbours, which gives the word
// commands more gaps to work on.
const uint16_t Interesting[] = {Tab,       Backspace, CtrlBackspace, Home,      End,       Left,      Right,
                                Up,        Down,      Ins,           Del,       F1,        F2,        CtrlLeft,
                                CtrlRight, CtrlEnd,   CtrlHome,      AltX,      Ctrl('A'), Ctrl('D'), Ctrl('F'),
                                Ctrl('G'), Ctrl('P'), Ctrl('Q'),     Ctrl('R'), Ctrl('S'), Ctrl('T'), Ctrl('X'),
                                Ctrl('Y'), Ch('d'),   Ch('l'),       Ch('s'),   Ch('y'),   Ch(' '),   Ch(' '),
                                Ch('a'),   Ch('b'),   Ch(0x82)};

// The standard fixes the output of mt19937, and plain remainders keep the draws the same with
// every library. Adding, dropping or reordering a draw changes everything after it, so a seed
// noted earlier then leads to other edits.
struct Rng {
  std::mt19937 gen;
  explicit Rng(uint32_t seed) : gen(seed) {}
  // n must not be 0; the result runs from 0 to n - 1.
  uint32_t Below(uint32_t n) { return uint32_t(gen() % n); }
  uint8_t Byte() { return uint8_t(gen()); }
  bool Coin() { return gen() & 1; }
  // Flags are "on when not 0": any non-zero value must do.
  uint8_t Flag() { return Coin() ? 0 : uint8_t(1 + Below(255)); }
  uint16_t Key() {
    // Half the keys are uniform over all 65,536 key words, half are editing keys.
    if (Below(150) == 0) return Enders[Below(3)];
    if (Coin()) return uint16_t(gen());
    return Interesting[Below(sizeof Interesting / sizeof Interesting[0])];
  }
};

struct Failure {
  std::string Text;
};

// What a field cell must show for string position p (1-based), cell i.
void ExpectedCell(int i, uint8_t stringAttr, uint8_t ctrlAttr, uint8_t& ch, uint8_t& attr) {
  // Works out the cell apart from DrawField, so a deliberate change to the drawing rules has to be
  // made here too.
  const EditOptionBytes& o = EditOptions;
  int length = Edit.Work[0];
  int p = Edit.FieldOffset + i;
  attr = stringAttr;
  // With masking on, the control attribute is never used, not even for a PadChar below 20h.
  if (o.MaskInput) {
    ch = p <= length ? o.MaskChar : o.PadChar;
    return;
  }
  ch = p <= length ? Edit.Work[p] : o.PadChar;
  // Applies to PadChar as well: a pad of 07h with ShowControlLetters on shows as 47h, 'G', in
  // ctrlAttr.
  if (ch < 0x20) {
    attr = ctrlAttr;
    if (o.ShowControlLetters) ch = uint8_t(ch + 0x40);
  }
}

// Gathers what is wrong while the editor waits for a key, when the field must already be clamped,
// scrolled and drawn. An empty result means that every rule held.
std::string CheckWait(uint8_t maxLen, uint8_t stringAttr, uint8_t ctrlAttr, uint8_t otherShift) {
  std::ostringstream e;
  int length = Edit.Work[0], pos = Edit.Pos, off = Edit.FieldOffset, width = Edit.FieldWidth;
  int limit = Edit.FieldLimit;
  if (length > maxLen) e << "length " << length << " above MaxLen " << int(maxLen) << "; ";
  if (pos < 1 || pos > length + 1) e << "Pos " << pos << " outside 1.." << length + 1 << "; ";
  // Stricter than the check before it when CursorPastEnd is off: with MaxLen 5 and a full string,
  // Pos 6 is within length + 1 but above the limit of 5.
  if (pos > limit) e << "Pos " << pos << " above FieldLimit " << limit << "; ";
  if (width < 1) e << "empty field; ";
  // The field shows positions offset + 1 to offset + width: offset 3 and width 10 allow Pos 4 to
  // 13.
  if (!(off < pos && pos <= off + width))
    e << "cursor outside the field: Pos " << pos << " offset " << off << " width " << width << "; ";
  // The limit is at most 255, so this also keeps the string position that DrawField holds in a
  // byte from wrapping.
  if (off + width > limit) e << "offset + width above FieldLimit; ";
  uint8_t shift = fake::ShiftFlags();
  if ((shift & 0x80) != (Edit.InsertMode ? 0x80 : 0)) e << "BIOS insert bit not the mode; ";
  if ((shift & 0x7F) != otherShift) e << "other shift bits changed; ";
  uint16_t want = Edit.InsertMode ? fake::ShapeTall : fake::ShapeNormal;
  // The block shape passes in either mode; otherwise the shape must be the one for the current
  // mode.
  if (fake::TheScreen.Shape != want && fake::TheScreen.Shape != fake::ShapeBlock) e << "cursor shape; ";
  if (BreakCheck) e << "BreakCheck on during the edit; ";
  for (int i = 1; i <= width; ++i) {
    int col = Edit.FieldCol + i - 1;
    // Cells beyond the right edge are not drawn, so there is nothing to compare.
    if (col > fake::Columns) break;
    uint8_t ch, attr;
    ExpectedCell(i, stringAttr, ctrlAttr, ch, attr);
    const uint16_t cell = fake::TheScreen.Cells[Edit.Row - 1][col - 1];
    // A cell holds the character in its low byte and the attribute in its high byte: 'A' (41h) in
    // 1Fh is 1F41h.
    if (cell != uint16_t(ch | attr << 8)) {
      e << "cell " << i << " shows " << (cell & 0xFF) << "/" << (cell >> 8) << " not " << int(ch) << "/" << int(attr)
        << "; ";
      // One wrong cell is enough; a shifted field would otherwise fill the report.
      break;
    }
  }
  // FieldCol 10, Pos 5 and offset 2 give column 12. Beyond the screen the editor leaves the cursor
  // where it was, so the test below skips that case.
  int cursorCol = Edit.FieldCol + pos - 1 - off;
  if (cursorCol <= fake::Columns && (fake::TheScreen.CursorX != cursorCol || fake::TheScreen.CursorY != Edit.Row))
    e << "screen cursor not on the cursor cell; ";
  return e.str();
}

std::string Trimmed(std::string s) {
  size_t a = s.find_first_not_of(' ');
  // A string of spaces alone trims to nothing; without this the substr call would throw.
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}
}  // namespace

std::string FuzzEditString(uint32_t seed, uint32_t edits, FuzzCounts& counts) {
  Rng rng(seed);
  const EditOptionBytes defaults = EditOptions;
  GetKeyHook = fake::ScriptedKey;
  std::string fault;
  for (uint32_t n = 0; n < edits && fault.empty(); ++n) {
    // Kept apart from the insert bit, because the edit may change that bit but must leave these
    // seven as they were.
    uint8_t otherShift = rng.Byte() & 0x7F;
    fake::Reset(uint8_t(otherShift | (rng.Coin() ? 0x80 : 0)));
    // Walks the options as plain bytes, which needs ForceUpper to be the first member and every
    // option to be one byte wide.
    uint8_t* opt = &EditOptions.ForceUpper;
    for (size_t i = 0; i < sizeof EditOptions; ++i) opt[i] = rng.Coin() ? rng.Flag() : rng.Byte();
    // Narrow fields make the string scroll; a limit drawn from all byte values would rarely be
    // that small.
    if (rng.Coin()) EditOptions.FieldWidthLimit = uint8_t(rng.Below(90));

    // Half of the lengths lie between 240 and 255, where positions come close to the end of a
    // byte. 255 itself checks that the editor cuts it to 254.
    uint8_t maxLenArg = rng.Coin() ? uint8_t(rng.Below(256)) : uint8_t(240 + rng.Below(16));
    uint8_t maxLen = maxLenArg > 254 ? 254 : maxLenArg;
    uint8_t row = uint8_t(1 + rng.Below(fake::Rows));
    // One column in eight may lie far beyond the screen; setting the lowest bit keeps it from
    // being 0.
    uint8_t col = rng.Below(8) == 0 ? uint8_t(rng.Byte() | 1) : uint8_t(1 + rng.Below(80));
    uint8_t stringAttr = rng.Byte(), ctrlAttr = rng.Coin() ? stringAttr : rng.Byte();
    size_t promptLen = rng.Below(12);
    std::unique_ptr<uint8_t[]> prompt(new uint8_t[promptLen + 1]);
    prompt[0] = uint8_t(promptLen);
    for (size_t i = 1; i <= promptLen; ++i) prompt[i] = uint8_t('a' + rng.Below(26));
    // The caller's string: exactly 256 bytes, so any access past it is caught.
    std::unique_ptr<uint8_t[]> s(new uint8_t[256]);
    s[0] = uint8_t(rng.Below(256));
    for (int i = 1; i <= 255; ++i) s[i] = rng.Coin() ? ' ' : rng.Byte();
    // Copied before the edit overwrites s, and cut to maxLen as the editor cuts it: a length of
    // 200 with maxLen 20 leaves 20 characters.
    std::string start(reinterpret_cast<char*>(&s[1]), std::min<int>(s[0], maxLen));
    bool trim = EditOptions.TrimResult != 0;

    std::vector<uint16_t> keys;
    for (uint32_t k = rng.Below(300); k > 0; --k) keys.push_back(rng.Key());
    // Enough Enters to end any sequence the random keys leave open.
    keys.insert(keys.end(), 8, Enter);
    fake::QueueKeys(keys);
    fake::OnKeyRead([&] {
      ++counts.Keys;
      // Keeps the first fault. The edit still runs to its end, as the callback only notes what it
      // finds.
      if (fault.empty()) {
        std::string f = CheckWait(maxLen, stringAttr, ctrlAttr, otherShift);
        if (!f.empty()) fault = f;
      }
    });

    uint16_t savedPos, savedShape;
    ReadCursorState(&savedPos, &savedShape);
    // Starts as true so that an accepted edit which fails to set it disagrees with LastEditCommand
    // below.
    bool escaped = true;
    try {
      EditString(prompt.get(), col, row, maxLenArg, 0x1F, stringAttr, ctrlAttr, escaped, s.get());
    } catch (fake::KeysExhausted&) {
      fault = "the edit did not end on Enter";
    }
    // The callback refers to this round's local variables, so it must be gone before they are.
    fake::OnKeyRead(nullptr);
    ++counts.Edits;
    std::string result(reinterpret_cast<char*>(&s[1]), s[0]);
    if (fault.empty()) {
      std::ostringstream e;
      if (s[0] > maxLen) e << "result longer than MaxLen; ";
      if (trim && result != Trimmed(result)) e << "result not trimmed; ";
      // Cancelling gives back the starting string, though cut to maxLen and, with TrimResult on,
      // trimmed.
      if (escaped && result != (trim ? Trimmed(start) : start)) e << "cancel lost the start; ";
      if (escaped != (LastEditCommand == CmdCancel)) e << "Escaped and LastEditCommand disagree; ";
      if (!BreakCheck) e << "BreakCheck not restored; ";
      uint16_t pos, shape;
      ReadCursorState(&pos, &shape);
      if (pos != savedPos || shape != savedShape) e << "cursor not restored; ";
      fault = e.str();
    }
    if (!fault.empty()) {
      std::ostringstream e;
      // An edit depends on all draws before it, so repeating edit n takes a run from the same seed
      // through the n edits ahead of it.
      e << "edit " << n << " (seed " << seed << ", MaxLen " << int(maxLenArg) << ", col " << int(col) << ", prompt "
        << promptLen << "): " << fault;
      fault = e.str();
    }
  }
  // Reached after a fault as well, so random options do not leak into later tests.
  EditOptions = defaults;
  return fault;
}

std::string FuzzReadEditCommand(uint32_t seed, uint32_t lookups, FuzzCounts& counts) {
  Rng rng(seed);
  fake::Reset();
  for (uint32_t n = 0; n < lookups; ++n) {
    // A table area of exactly its size on the heap: reading past it is caught.
    std::unique_ptr<uint8_t[]> table(new uint8_t[KeyTableAreaSize]);
    if (rng.Coin()) {
      for (int i = 0; i < KeyTableAreaSize; ++i) table[i] = rng.Byte();
    } else {
      // Entries of random shape, rule-breaking ones included, over small key bytes so that
      // sequences do match.
      int at = 0;
      while (at < KeyTableAreaSize) {
        // Lengths run from 0 to 9, and an entry at the end of the area may be cut short, so its
        // length byte promises more than is there.
        uint8_t l = uint8_t(rng.Below(10));
        table[at++] = l;
        for (int i = 0; i < l && at < KeyTableAreaSize; ++i) table[at++] = uint8_t(rng.Below(4));
      }
    }
    MapFollowingKeys = rng.Coin() ? uint8_t(0) : rng.Flag();
    std::vector<uint16_t> keys;
    // Half of the keys carry 0 to 3 in the low or the high byte, such as 0002h or 0200h, to meet
    // the small bytes of the tables above.
    for (int i = 0; i < 8; ++i) keys.push_back(rng.Coin() ? uint16_t(rng.Below(4) << (rng.Coin() ? 8 : 0)) : rng.Key());
    // A lookup leaves most of its eight keys unread; left in the queue, they would spoil the count
    // taken from KeysLeft.
    fake::ClearKeys();
    fake::QueueKeys(keys);
    uint16_t last = 0;
    EditCommand c;
    try {
      c = ReadEditCommand(NearToFar(table.get()), fake::ScriptedKey, last);
    } catch (fake::KeysExhausted&) {
      MapFollowingKeys = 1;
      return "lookup " + std::to_string(n) + " read more than 8 keys";
    }
    ++counts.Lookups;
    size_t taken = keys.size() - fake::KeysLeft();
    // The test for no keys comes first, so keys[taken - 1] is never reached with taken at 0. After
    // three keys, last must equal keys[2].
    if (taken < 1 || taken > MaxKeySequence || last != keys[taken - 1]) {
      MapFollowingKeys = 1;
      return "lookup " + std::to_string(n) + ": took " + std::to_string(taken) + " keys for command " +
             std::to_string(int(c));
    }
  }
  // Set to 1 on the way out, here and at both early returns, so that the random value does not
  // stay behind.
  MapFollowingKeys = 1;
  return "";
}
