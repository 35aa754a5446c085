// Keys typed with a shift, Ctrl or Alt key held reach the program underneath exactly as they
// would without TALLEX, whatever the keyboard controller and the BIOS are like: one that hands
// over the next byte the moment the previous one is read (all bytes of a burst queued at once),
// or one that waits between bytes; a BIOS that offers the keyboard intercept, or one that does
// not. A machine without TALLEX is the oracle: the key words in its BIOS buffer after the same
// bytes over the same computing program. The hot key itself still opens the dialog on each.
#include <chrono>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pcsim/machine.h"

using namespace std::chrono_literals;

namespace {

struct Machine {
  bool atOnce, intercept;
  const char* name;
};
const Machine kMachines[] = {
    {true, true, "next byte at once, intercept"},
    {true, false, "next byte at once, no intercept"},
    {false, true, "1 ms between bytes, intercept"},
    {false, false, "1 ms between bytes, no intercept"},
};

pcsim::Config ConfigFor(const Machine& m) {
  pcsim::Config c;
  c.keyBytesAtOnce = m.atOnce;
  c.keyboardIntercept = m.intercept;
  return c;
}

std::vector<uint8_t> Text(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (char c : text) {
    auto b = pcsim::ScanCodesForChar(c);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return bytes;
}

// Held modifiers around grey keys, as an enhanced keyboard sends them: a held Shift is
// released by a fake E0 AA / E0 B6 before each grey key and pressed again after it.
struct Modifier {
  std::vector<uint8_t> down, up;
  uint8_t fakeShift;  // 0: none
};
std::vector<uint8_t> GreyKeys(const Modifier& m) {
  const uint8_t grey[] = {0x4D, 0x4B, 0x48, 0x50, 0x47, 0x4F, 0x49, 0x51, 0x52, 0x53, 0x35, 0x1C};
  std::vector<uint8_t> bytes = m.down;
  for (uint8_t g : grey) {
    if (m.fakeShift) bytes.insert(bytes.end(), {0xE0, uint8_t(m.fakeShift | 0x80)});
    bytes.insert(bytes.end(), {0xE0, g, 0xE0, uint8_t(g | 0x80)});
    if (m.fakeShift) bytes.insert(bytes.end(), {0xE0, m.fakeShift});
  }
  bytes.insert(bytes.end(), m.up.begin(), m.up.end());
  return bytes;
}

struct Burst {
  const char* name;
  std::vector<uint8_t> bytes;
};
std::vector<Burst> Bursts() {
  return {
      {"shifted text", Text("AbCdEfGhIjKlMn")},
      {"capitals with Shift held",
       [] {
         std::vector<uint8_t> b = {0x36};  // Right Shift held over all of them
         for (uint8_t s : {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24})
           b.insert(b.end(), {s, uint8_t(s | 0x80)});
         b.push_back(0xB6);
         return b;
       }()},
      {"grey keys, Left Shift", GreyKeys({{0x2A}, {0xAA}, 0x2A})},
      {"grey keys, Right Shift", GreyKeys({{0x36}, {0xB6}, 0x36})},
      {"grey keys, left Ctrl", GreyKeys({{0x1D}, {0x9D}, 0})},
      {"grey keys, right Ctrl", GreyKeys({{0xE0, 0x1D}, {0xE0, 0x9D}, 0})},
      {"grey keys, left Alt", GreyKeys({{0x38}, {0xB8}, 0})},
      {"grey keys, right Alt", GreyKeys({{0xE0, 0x38}, {0xE0, 0xB8}, 0})},
      {"Ctrl-Break", {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D}},
  };
}

// What the BIOS buffer holds after the burst over a program that reads no keys.
std::vector<uint16_t> KeysAfter(const Machine& m, bool tallex, const std::vector<uint8_t>& bytes,
                                std::string& trouble) {
  pcsim::Machine pc(ConfigFor(m));
  if (tallex && pc.Run("TALLEX.COM").type != pcsim::ExitType::Resident) {
    trouble = "TALLEX not resident: " + pc.Fault();
    return {};
  }
  if (!pc.Start("CANARY")) {
    trouble = "CANARY did not start";
    return {};
  }
  pc.RunFor(20);
  pc.SendScanCodes(bytes);
  pc.RunFor(10);
  if (!pc.KeyboardIdle()) trouble = "bytes left in the controller";
  if (pc.ShiftFlags() & 0x0F) trouble = "a shift key still held";
  return pc.BiosKeyBuffer();
}

std::string Words(const std::vector<uint16_t>& words) {
  std::string s;
  char buf[8];
  for (uint16_t w : words) {
    snprintf(buf, sizeof buf, "%04X ", w);
    s += buf;
  }
  return s;
}

TEST(FastKeys, ModifiedKeysReachTheProgramAsWithoutTallex) {
  for (const Machine& m : kMachines) {
    for (const Burst& b : Bursts()) {
      SCOPED_TRACE(std::string(m.name) + ": " + b.name);
      std::string trouble;
      auto expected = KeysAfter(m, false, b.bytes, trouble);
      ASSERT_EQ(trouble, "") << "without TALLEX";
      ASSERT_FALSE(expected.empty());
      auto got = KeysAfter(m, true, b.bytes, trouble);
      EXPECT_EQ(trouble, "");
      EXPECT_EQ(Words(got), Words(expected));
    }
  }
}

// The oracle itself: the shifted text comes out as typed on every machine.
TEST(FastKeys, ShiftedTextArrivesAsTypedWithoutTallex) {
  for (const Machine& m : kMachines) {
    SCOPED_TRACE(m.name);
    std::string trouble, typed;
    for (uint16_t w : KeysAfter(m, false, Text("AbCdEfGhIjKlMn"), trouble)) typed += char(w & 0xFF);
    EXPECT_EQ(trouble, "");
    EXPECT_EQ(typed, "AbCdEfGhIjKlMn");
  }
}

const std::string kHeader = " TALLEX: Quick String length counting TSR ";

// Alt + Left Shift + L opens the dialog, its typematic repeats and release reach nobody, and
// with Right Shift held as well the L reaches the program as Alt+L.
TEST(FastKeys, HotKeyStillOpensTheDialogOnEveryMachine) {
  for (const Machine& m : kMachines) {
    SCOPED_TRACE(m.name);
    pcsim::Machine pc(ConfigFor(m));
    ASSERT_EQ(pc.Run("TALLEX.COM").type, pcsim::ExitType::Resident) << pc.Fault();
    ASSERT_TRUE(pc.Start("CANARY"));
    pc.RunFor(20);
    pc.SendScanCodes({0x36, 0x38, 0x2A, 0x26, 0xA6, 0xAA, 0xB8, 0xB6});
    pc.RunFor(20);
    EXPECT_EQ(pc.ScreenText(0).find(kHeader), std::string::npos);
    EXPECT_EQ(Words(pc.BiosKeyBuffer()), "2600 ") << "Alt+L reaches the program";
    pc.WriteByte(pcsim::kBiosDataSegment, pcsim::bda::kKeyHead, 0x1E);  // empty the buffer again
    pc.WriteByte(pcsim::kBiosDataSegment, pcsim::bda::kKeyTail, 0x1E);

    pc.SendScanCodes({0x38, 0x2A, 0x26, 0x26, 0x26});  // held: typematic repeats
    EXPECT_TRUE(pc.WaitForText(kHeader, 500ms)) << pc.ScreenDump();
    pc.SendScanCodes({0xA6, 0xAA, 0xB8});
    pc.RunFor(20);
    EXPECT_EQ(Words(pc.BiosKeyBuffer()), "");
    EXPECT_EQ(pc.ScreenText(4).substr(2, 3), "   ") << "the repeats typed nothing into the field";
  }
}

}  // namespace
