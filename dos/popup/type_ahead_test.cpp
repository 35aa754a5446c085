// Setting the waiting keys aside and putting them back, on the host's stand-in memory: the
// ring wraps at either end, and where the keys set aside and those typed during the pop-up
// do not all fit, the first typed stay.
#include "popup/type_ahead.h"

#include <gtest/gtest.h>
#include <vector>

#include "platform/bios.h"
#include "platform/host/host_memory.h"
#include "platform/host/fake_machine.h"

namespace {
struct RingCase {
  const char* Name;
  uint16_t Start, End;  // the ring's offsets in the BIOS data segment
  uint16_t Head;        // where the oldest waiting key stands
  int Waiting;          // keys waiting when the pop-up starts: 1, 2, 3, ...
  int LeftForPopup;     // of them, those beyond the record, which the pop-up reads
  int TypedAfter;       // keys typed after the pop-up's last read: 101, 102, ...
  int Kept;             // of those, the ones that find room
};

class TypeAheadRing : public ::testing::TestWithParam<RingCase> {
 protected:
  void SetUp() override {
    ResetHostMemory();
    fake::ResetMachine();
    const RingCase& c = GetParam();
    PokeW(BiosKeyBufferStart, c.Start);
    PokeW(BiosKeyBufferEnd, c.End);
    PokeW(BiosKeyHead, c.Head);
    PokeW(BiosKeyTail, c.Head);
    TypeAheadRecord = &record;
  }
  uint16_t Next(uint16_t at) const { return at + 2 == GetParam().End ? GetParam().Start : uint16_t(at + 2); }
  // The BIOS's way with a key: into the tail's word, unless that would fill the last free one.
  void Type(uint16_t key) {
    const uint16_t tail = PeekW(BiosKeyTail);
    if (Next(tail) == PeekW(BiosKeyHead)) return;
    PokeW(BiosData(tail), key);
    PokeW(BiosKeyTail, Next(tail));
  }
  uint16_t Read() {
    const uint16_t head = PeekW(BiosKeyHead);
    PokeW(BiosKeyHead, Next(head));
    return PeekW(BiosData(head));
  }
  TypeAhead record{};
  std::vector<uint16_t> Waiting() {
    std::vector<uint16_t> keys;
    for (uint16_t at = PeekW(BiosKeyHead); at != PeekW(BiosKeyTail); at = Next(at)) keys.push_back(PeekW(BiosData(at)));
    return keys;
  }
};

TEST_P(TypeAheadRing, KeysComeBackInFrontOfThoseTypedAfter) {
  const RingCase& c = GetParam();
  for (int i = 1; i <= c.Waiting; ++i) Type(uint16_t(i));
  SetTypeAheadAside();
  EXPECT_TRUE(fake::InterruptsOn);
  ASSERT_EQ(Waiting().size(), size_t(c.LeftForPopup)) << "keys the pop-up starts with";
  while (!Waiting().empty()) Read();
  for (int i = 1; i <= c.TypedAfter; ++i) Type(uint16_t(100 + i));
  PutTypeAheadBack();
  EXPECT_TRUE(fake::InterruptsOn);
  std::vector<uint16_t> expected;
  for (int i = 1; i <= c.Waiting - c.LeftForPopup; ++i) expected.push_back(uint16_t(i));
  for (int i = 1; i <= c.Kept; ++i) expected.push_back(uint16_t(100 + i));
  EXPECT_EQ(Waiting(), expected);
}

constexpr uint16_t Std = BIOS_DATA_KEY_BUFFER, StdEnd = BIOS_DATA_KEY_BUFFER + BIOS_DATA_KEY_BUFFER_SIZE;
INSTANTIATE_TEST_SUITE_P(Cases, TypeAheadRing,
                         ::testing::Values(RingCase{"FewKeys", Std, StdEnd, Std, 3, 0, 2, 2},
                                           RingCase{"NoneWaiting", Std, StdEnd, 0x30, 0, 0, 3, 3},
                                           RingCase{"NoneTypedAfter", Std, StdEnd, 0x30, 4, 0, 0, 0},
                                           RingCase{"BothWrapRoundTheEnd", Std, StdEnd, 0x38, 5, 0, 4, 4},
                                           RingCase{"HeadAtTheLastWord", Std, StdEnd, 0x3C, 2, 0, 1, 1},
                                           RingCase{"FullOfTheProgramsKeys", Std, StdEnd, 0x24, 15, 0, 2, 0},
                                           RingCase{"TypedAfterFillTheRest", Std, StdEnd, 0x2A, 10, 0, 8, 5},
                                           RingCase{"LongerRingThanTheRecord", 0x0100, 0x0140, 0x0130, 20, 4, 3, 3},
                                           RingCase{"LongerRingFull", 0x0100, 0x0140, 0x0102, 16, 0, 20, 15}),
                         [](const auto& info) { return std::string(info.param.Name); });
}  // namespace
