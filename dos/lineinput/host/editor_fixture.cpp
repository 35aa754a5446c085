/*
 * Runs EditString on scripted keys and captures its state at each key wait. Global options and
 * hooks are put into a known state before a test, and the options are restored after it. RunEdit
 * drops the previous run's keys and snapshots, so one test may call it several times.
 */
#include "lineinput/host/editor_fixture.h"

#include "screen/screen.h"

const EditOptionBytes EditorTest::Defaults = EditOptions;

void EditorTest::SetUp() {
  fake::Reset(OtherShiftBits);
  EditOptions = Defaults;
  GetKeyHook = fake::ScriptedKey;
  HelpHook = nullptr;
  MapFollowingKeys = 1;
}

void EditorTest::TearDown() {
  EditOptions = Defaults;
  // The observer captures this fixture, so it must be dropped before the fixture is destroyed.
  fake::OnKeyRead(nullptr);
}

void EditorTest::RunEdit(const Call& c) {
  fake::ClearKeys();
  fake::QueueKeys(c.Keys);
  Snaps.clear();
  fake::OnKeyRead([this] {
    Snaps.push_back(Snap{Edit.Pos, Edit.FieldOffset, Edit.Work[0], Edit.FieldWidth, fake::TheScreen.CursorX,
                         fake::TheScreen.CursorY, fake::TheScreen.Shape, fake::ShiftFlags(), BreakCheck,
                         std::string(reinterpret_cast<const char*>(Edit.Work + 1), Edit.Work[0])});
    if (AlsoOnKey) AlsoOnKey();
  });
  // Strings carry a length byte in front: "abc" is stored as 3, 'a', 'b', 'c'.
  uint8_t s[256] = {uint8_t(c.Start.size())};
  c.Start.copy(reinterpret_cast<char*>(s + 1), 255);
  uint8_t prompt[256] = {uint8_t(c.Prompt.size())};
  c.Prompt.copy(reinterpret_cast<char*>(prompt + 1), 255);
  try {
    EditString(prompt, c.Col, c.Row, c.MaxLen, PromptAttr, c.SAttr, c.CAttr, Escaped, s);
  } catch (fake::KeysExhausted&) {
    ADD_FAILURE() << "the edit asked for more keys than the test gave";
  }
  EXPECT_EQ(fake::KeysLeft(), 0u) << "the edit ended before all keys were read";
  Result.assign(reinterpret_cast<const char*>(s + 1), s[0]);
}

std::vector<uint16_t> Repeat(uint16_t key, int n) { return std::vector<uint16_t>(size_t(n), key); }

std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
