// The BIOS keyboard: scan codes from the controller become shift flags and key words in the
// buffer at 0040:001E (US layout, AT BIOS words), and interrupt 16h hands them out.
#include <chrono>
#include <gtest/gtest.h>

#include "pcsim/machine.h"
#include "test_support.h"

using namespace std::chrono_literals;

namespace {

using pcsim::kAlt;
using pcsim::kCtrl;
using pcsim::kLeftShift;
using pcsim::kRightShift;
using pcsim::Machine;
using pcsim_test::CallInt;
using pcsim_test::IntRegs;

// Head and tail are neighbouring words, and the ring counts as empty when they are equal, so
// pointing both at 1Eh discards waiting keys without erasing the ring itself. The segment is
// shifted left by 4 because WriteMem takes a linear address.
void ClearBuffer(Machine& pc) {
  pc.WriteMem((pcsim::kBiosDataSegment << 4) + pcsim::bda::kKeyHead, {0x1E, 0x00, 0x1E, 0x00});
}

// One row of the table: the raw controller bytes, releases included, and the single key word they
// must leave, normally scan code in the high byte and character in the low byte.
struct KeyCase {
  const char* name;
  std::vector<uint8_t> bytes;
  uint16_t word;
};

// Wraps a key's bytes in the press and release of a shift key. The release code is the press code
// with bit 7 set, so With(2Ah, {1Eh, 9Eh}) gives 2A 1E 9E AA. The key's own release must already
// be in the bytes passed.
std::vector<uint8_t> With(uint8_t shiftScan, std::vector<uint8_t> key) {
  std::vector<uint8_t> b;
  b.reserve(key.size() + 2);
  b.push_back(shiftScan);
  for (uint8_t k : key) b.push_back(k);
  b.push_back(uint8_t(shiftScan | 0x80));
  return b;
}

TEST(KeyWords, TableOfCombinations) {
  // Some rows need more than a lookup. Alt with keypad 6 and 5 builds 6 * 10 + 5 = 65 = 41h and
  // yields a word with scan code 0. The E0 2A before grey Up must not act as Shift. Pause stores
  // nothing, so its row adds a plain "a" to have one word to compare.
  const KeyCase cases[] = {
      {"a", {0x1E, 0x9E}, 0x1E61},
      {"Shift+a", With(0x2A, {0x1E, 0x9E}), 0x1E41},
      {"Right Shift+a", With(0x36, {0x1E, 0x9E}), 0x1E41},
      {"Ctrl+a", With(0x1D, {0x1E, 0x9E}), 0x1E01},
      {"Alt+a", With(0x38, {0x1E, 0x9E}), 0x1E00},
      {"1", {0x02, 0x82}, 0x0231},
      {"Shift+1", With(0x2A, {0x02, 0x82}), 0x0221},
      {"Alt+1", With(0x38, {0x02, 0x82}), 0x7800},
      {"Ctrl+2", With(0x1D, {0x03, 0x83}), 0x0300},
      {"Enter", {0x1C, 0x9C}, 0x1C0D},
      {"Ctrl+Enter", With(0x1D, {0x1C, 0x9C}), 0x1C0A},
      {"Esc", {0x01, 0x81}, 0x011B},
      {"Backspace", {0x0E, 0x8E}, 0x0E08},
      {"Shift+Tab", With(0x2A, {0x0F, 0x8F}), 0x0F00},
      {"F1", {0x3B, 0xBB}, 0x3B00},
      {"Shift+F1", With(0x2A, {0x3B, 0xBB}), 0x5400},
      {"Ctrl+F1", With(0x1D, {0x3B, 0xBB}), 0x5E00},
      {"Alt+F10", With(0x38, {0x44, 0xC4}), 0x7100},
      {"F11", {0x57, 0xD7}, 0x8500},
      {"keypad Home", {0x47, 0xC7}, 0x4700},
      {"Shift+keypad 7", With(0x2A, {0x47, 0xC7}), 0x4737},
      {"Ctrl+keypad Left", With(0x1D, {0x4B, 0xCB}), 0x7300},
      {"keypad +", {0x4E, 0xCE}, 0x4E2B},
      {"keypad Del", {0x53, 0xD3}, 0x5300},
      {"grey Home", {0xE0, 0x47, 0xE0, 0xC7}, 0x47E0},
      {"grey Up", {0xE0, 0x48, 0xE0, 0xC8}, 0x48E0},
      {"Ctrl+grey Right", With(0x1D, {0xE0, 0x4D, 0xE0, 0xCD}), 0x74E0},
      {"Alt+grey Up", With(0x38, {0xE0, 0x48, 0xE0, 0xC8}), 0x9800},
      {"grey Up with fake shift", {0xE0, 0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0xAA}, 0x48E0},
      {"keypad Enter", {0xE0, 0x1C, 0xE0, 0x9C}, 0xE00D},
      {"keypad /", {0xE0, 0x35, 0xE0, 0xB5}, 0xE02F},
      {"Alt+keypad 6 5", With(0x38, {0x4D, 0xCD, 0x4C, 0xCC}), 0x0041},
      {"Pause is no key", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0x1E, 0x9E}, 0x1E61},
  };
  // All rows share one machine, so each must release what it presses; the flag check at the end of
  // the loop catches a shift state that would distort the next row.
  Machine pc;
  ASSERT_TRUE(pc.Start("PC_idle"));
  for (const KeyCase& c : cases) {
    ClearBuffer(pc);
    pc.SendScanCodes(c.bytes);
    auto words = pc.BiosKeyBuffer();
    // ASSERT rather than EXPECT, because words[0] is read next and would not exist if the buffer
    // were empty.
    ASSERT_EQ(words.size(), 1u) << c.name;
    EXPECT_EQ(words[0], c.word) << c.name;
    EXPECT_EQ(pc.ShiftFlags() & 0x0F, 0) << c.name << ": shift keys released";
  }
}

TEST(KeyWords, LocksChangeLettersAndKeypad) {
  Machine pc;
  ASSERT_TRUE(pc.Start("PC_idle"));
  pc.PressKey(0x3A);  // Caps Lock
  EXPECT_EQ(pc.ShiftFlags() & 0x40, 0x40);
  ClearBuffer(pc);
  pc.PressKey(0x1E);
  pc.PressHotKey(kLeftShift, 0x1E);
  // Caps Lock makes the plain key "A" (41h), and Shift on top of it reverses that to "a" (61h);
  // the words stand in the order typed.
  EXPECT_EQ(pc.BiosKeyBuffer(), (std::vector<uint16_t>{0x1E41, 0x1E61}));
  pc.PressKey(0x45);  // Num Lock
  EXPECT_EQ(pc.ShiftFlags() & 0x20, 0x20);
  // The two letters are still waiting, so they must go before the buffer can be compared with the
  // keypad word alone.
  ClearBuffer(pc);
  pc.PressKey(0x47);
  EXPECT_EQ(pc.BiosKeyBuffer(), (std::vector<uint16_t>{0x4737}));
}

TEST(KeyWords, InsertTogglesItsStateBit) {
  Machine pc;
  ASSERT_TRUE(pc.Start("PC_idle"));
  EXPECT_EQ(pc.ShiftFlags() & 0x80, 0);
  pc.PressKey(0x52);
  EXPECT_EQ(pc.ShiftFlags() & 0x80, 0x80);
  // The second argument selects the grey Insert key, whose word ends in E0h. Both Insert keys flip
  // the same bit, so this press undoes the first.
  pc.PressKey(0x52, true);
  EXPECT_EQ(pc.ShiftFlags() & 0x80, 0);
  EXPECT_EQ(pc.BiosKeyBuffer(), (std::vector<uint16_t>{0x5200, 0x52E0}));
}

// Held shift keys show in the low nibble of 0040:0017 in the hot-key layout.
TEST(KeyWords, HeldShiftKeysShowInTheFlags) {
  Machine pc;
  ASSERT_TRUE(pc.Start("PC_idle"));
  pc.KeyDown(0x38);
  pc.KeyDown(0x2A);
  EXPECT_EQ(pc.ShiftFlags() & 0x0F, kAlt | kLeftShift);
  EXPECT_EQ(pc.ShiftFlags2() & 0x02, 0x02) << "left Alt";
  // The right Ctrl sets the common Ctrl bit in the first flag byte, but bit 0 of the second byte
  // stands for the left Ctrl only and stays clear.
  pc.KeyDown(0x1D, true);
  EXPECT_EQ(pc.ShiftFlags() & 0x0F, kAlt | kLeftShift | kCtrl);
  EXPECT_EQ(pc.ShiftFlags2() & 0x01, 0) << "right Ctrl is not the left one";
  pc.KeyUp(0x1D, true);
  pc.KeyUp(0x2A);
  pc.KeyUp(0x38);
  EXPECT_EQ(pc.ShiftFlags() & 0x0F, 0);
  (void)kRightShift;
}

// Ctrl-Break empties the buffer, stores key word 0000h, sets 0040:0071 bit 7 and issues 1Bh.
TEST(KeyWords, CtrlBreak) {
  Machine pc;
  ASSERT_TRUE(pc.Start("PC_idle"));
  pc.TypeText("xy");
  // The count runs from power-on, so the test compares against its value just before the key.
  uint64_t breaks = pc.IntCount(0x1B);
  pc.PressCtrlBreak();
  // A single 0000h word shows that the waiting "x" and "y" were dropped, not merely followed by
  // the new word.
  EXPECT_EQ(pc.BiosKeyBuffer(), (std::vector<uint16_t>{0x0000}));
  EXPECT_EQ(pc.ReadByte(pcsim::kBiosDataSegment, pcsim::bda::kBreak) & 0x80, 0x80);
  EXPECT_EQ(pc.IntCount(0x1B) - breaks, 1u);
}

// Fills the ring directly, bypassing the scan code path. The tail lies two bytes per word past
// 1Eh: two words give 22h, and none leaves it equal to the head, which means empty. The ring holds
// 16 slots and one stays free, so pass at most 15 words.
void PutKeys(Machine& pc, const std::vector<uint16_t>& words) {
  std::vector<uint8_t> b{0x1E, 0x00, uint8_t(0x1E + 2 * words.size()), 0x00};
  pc.WriteMem((pcsim::kBiosDataSegment << 4) + pcsim::bda::kKeyHead, b);
  std::vector<uint8_t> w;
  for (uint16_t k : words) {
    w.push_back(uint8_t(k));
    w.push_back(uint8_t(k >> 8));
  }
  pc.WriteMem((pcsim::kBiosDataSegment << 4) + pcsim::bda::kKeyRing, w);
}

// The original functions 00h/01h turn grey-key words into their plain forms and skip keys
// they do not know; 10h/11h return the enhanced words as stored.
TEST(KeyService, StandardAndEnhancedReads) {
  struct Case {
    uint16_t ax;
    std::vector<uint16_t> buffer;
    uint16_t result;
  } cases[] = {
      {0x0000, {0x47E0}, 0x4700},         {0x1000, {0x47E0}, 0x47E0}, {0x0000, {0xE00D}, 0x1C0D},
      {0x0000, {0x8500, 0x1E61}, 0x1E61}, {0x1000, {0x8500}, 0x8500}, {0x0100, {0x48E0}, 0x4800},
      {0x1100, {0x48E0}, 0x48E0},
  };
  // A new machine for each case keeps a word that a status call only looked at from reaching the
  // next one.
  for (const Case& c : cases) {
    Machine pc;
    IntRegs in;
    in.ax = c.ax;
    IntRegs out = CallInt(pc, 0x16, in, {}, [&](uint16_t) { PutKeys(pc, c.buffer); });
    EXPECT_EQ(out.ax, c.result) << std::hex << c.ax;
    // An odd function number, 01h or 11h, is a status call, which reports a waiting key by a clear
    // zero flag. The reads 00h and 10h give no such answer, so the flag is not checked for them.
    if ((c.ax >> 8) & 1) {
      EXPECT_FALSE(out.Zero());
    }
  }
}

TEST(KeyService, StatusWithEmptyBufferSetsZero) {
  Machine pc;
  IntRegs in;
  in.ax = 0x0100;
  IntRegs out = CallInt(pc, 0x16, in, {}, [&](uint16_t) { PutKeys(pc, {}); });
  EXPECT_TRUE(out.Zero());
}

TEST(KeyService, ShiftStatusFunctions) {
  Machine pc;
  IntRegs in;
  in.ax = 0x1200;
  // Sets both shift flag bytes at once: 0Ah is Alt plus left Shift, and 02h in the byte after it
  // is left Alt. They come back in AL and AH.
  IntRegs out = CallInt(pc, 0x16, in, {}, [&](uint16_t) {
    pc.WriteMem((pcsim::kBiosDataSegment << 4) + pcsim::bda::kShiftFlags, {0x0A, 0x02});
  });
  EXPECT_EQ(out.ax & 0xFF, 0x0A);
  EXPECT_EQ(out.ax >> 8, 0x02) << "left Alt down";
}

// Without an enhanced keyboard the BIOS has no functions 10h-12h and bit 4 of 0040:0096 is clear.
TEST(KeyService, PlainKeyboardHasNoEnhancedFunctions) {
  pcsim::Config cfg;
  cfg.enhancedKeyboard = false;
  Machine pc(cfg);
  EXPECT_EQ(pc.ReadByte(pcsim::kBiosDataSegment, pcsim::bda::kKeyboardFlags3) & 0x10, 0);
  IntRegs in;
  in.ax = 0x1000;
  IntRegs out = CallInt(pc, 0x16, in, {}, [&](uint16_t) { PutKeys(pc, {0x1E61}); });
  // AX comes back as it went in although 1E61h is waiting, so the call was not served.
  EXPECT_EQ(out.ax, 0x1000);
  Machine enhanced;
  EXPECT_EQ(enhanced.ReadByte(pcsim::kBiosDataSegment, pcsim::bda::kKeyboardFlags3) & 0x10, 0x10);
}

}  // namespace

namespace {

// With idle key polls a status call on an empty buffer halts until the next interrupt: a
// program polling for a key spends its waiting time halted.
TEST(KeyService, IdleKeyPollsHaltUntilTheNextInterrupt) {
  for (bool idle : {false, true}) {
    pcsim::Config cfg;
    cfg.idleKeyPolls = idle;
    Machine pc(cfg);
    // mov ah,1; int 16h; jz $-4; mov ah,0; int 16h; mov ah,4Ch; int 21h
    pc.AddFile("POLL.COM", {0xB4, 0x01, 0xCD, 0x16, 0x74, 0xFA, 0xB4, 0x00, 0xCD, 0x16, 0xB4, 0x4C, 0xCD, 0x21});
    ASSERT_TRUE(pc.Start("POLL"));
    uint64_t executed = pc.InstructionsExecuted();
    pc.RunFor(500);
    uint64_t spent = pc.InstructionsExecuted() - executed;
    // Halted polling wakes for about 9 timer ticks in 500 ms and runs a few instructions each
    // time, hence the low bound; busy polling executes throughout.
    if (idle)
      EXPECT_LT(spent, 2000u);
    else
      EXPECT_GT(spent, 1000000u);
    pc.TypeText("k");
    auto r = pc.WaitForExit(100ms);
    EXPECT_TRUE(r.finished);
    // The read leaves the character in AL, and the program then changes only AH to 4Ch, so the
    // character becomes the exit code.
    EXPECT_EQ(r.code, 'k');
  }
}

}  // namespace
