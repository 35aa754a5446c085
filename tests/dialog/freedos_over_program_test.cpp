// The dialog over programs that wait for a key: through DOS (InDOS 1, int 28h), through the
// BIOS (interrupt 16h), and by spinning on the BIOS key buffer outside both, where only the
// timer can open it. Each time the program gets back exactly its screen and its own keys.
#include <chrono>
#include <gtest/gtest.h>

#include <cstdio>

#include "freedos_machine.h"

using namespace std::chrono_literals;

namespace {

const std::string DialogNote = "Enter below the string to find a character count of:";

// The lines "key X" on the screen, in order.
std::string KeysShown(const TextScreen& s) {
  std::string keys;
  for (int r = 0; r < s.Rows; ++r)
    if (s.RowText(r).rfind("key ", 0) == 0 && s.RowText(r).size() == 5) keys += s.RowText(r)[4];
  return keys;
}

std::string Evidence(FreedosMachine& pc) {
  const PicState pic = pc.Pic();
  const BiosState bios = pc.Bios();
  char text[160];
  std::snprintf(text, sizeof text, "master 8259 irr=%02X isr=%02X imr=%02X, shift flags %02X\n", pic.Master.Irr,
                pic.Master.Isr, pic.Master.Imr, bios.ShiftFlags());
  return text + pc.Screen().Text();
}

// One pop-up from the hot key to the screen given back; false with the reason on failure.
bool CountOnce(FreedosMachine& pc, const TextScreen& before, const std::string& text, std::string& why) {
  try {
    pc.PressHotKey();
  } catch (const std::runtime_error& e) {
    return why = e.what(), false;
  }
  if (!pc.WaitForText(DialogNote, 30s)) return why = "no dialog: " + Evidence(pc), false;
  pc.Type(text + "\r");
  if (!pc.WaitForText("The # of characters in the string is: " + std::to_string(text.size()), 30s))
    return why = "the dialog took no keys: " + Evidence(pc), false;
  pc.Type("n");
  if (!pc.WaitUntil([&] { return pc.Screen().Cells == before.Cells; }, 30s))
    return why = "the screen did not come back: " + Evidence(pc), false;
  return true;
}

// The row of KEYECHO's first line, -1 while there is none.
int WaitingRow(const TextScreen& s) {
  for (int r = 0; r < s.Rows; ++r)
    if (s.RowText(r).rfind("KEYECHO waiting at ", 0) == 0) return r;
  return -1;
}

// The word KEYECHO S counts its rounds in, from the segment it names.
uint32_t RoundsCounter(const TextScreen& s) {
  const int r = WaitingRow(s);
  if (unsigned seg; r >= 0 && std::sscanf(s.RowText(r).c_str(), "KEYECHO waiting at %4x", &seg) == 1)
    return (seg << 4) + 0x103;
  return 0;
}

// KEYECHO's first line whole, and the cursor at the start of the empty row below it: the
// program waits for keys now. On the last row the carriage return comes before the line feed
// that scrolls the screen, and a screen read while the scroll runs holds the line twice.
bool WaitUntilWaiting(FreedosMachine& pc) {
  return pc.WaitUntil(
      [&] {
        const TextScreen s = pc.Screen();
        const BiosState bios = pc.Bios();
        const int below = WaitingRow(s) + 1;
        return RoundsCounter(s) != 0 && below < s.Rows && s.RowText(below).empty() && bios.CursorColumn() == 0 &&
               bios.CursorRow() == below;
      },
      60s);
}

class FreedosOverProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(FreedosOverProgram, ProgramGetsItsScreenAndItsKeysBack) {
  FreedosMachine pc(std::string("Over") + GetParam());
  pc.AddProgram("TALLEX");
  pc.AddProgram("KEYECHO");
  pc.Boot({"TALLEX >NUL", std::string("KEYECHO ") + GetParam()});
  ASSERT_TRUE(WaitUntilWaiting(pc)) << pc.LastScreenText();
  const TextScreen before = pc.Screen();
  std::string why;
  ASSERT_TRUE(CountOnce(pc, before, "over a program", why)) << why;
  pc.Type("xq");
  ASSERT_TRUE(pc.WaitForText("bye", 30s)) << pc.LastScreenText();
  EXPECT_EQ(KeysShown(pc.Screen()), "xq") << pc.LastScreenText();
}

INSTANTIATE_TEST_SUITE_P(Waits, FreedosOverProgram, ::testing::Values("D", "B", "S"), [](const auto& info) {
  return std::string(info.param[0] == 'D'   ? "ThroughDos"
                     : info.param[0] == 'B' ? "ThroughTheBios"
                                            : "SpinningOnTheBuffer");
});

// The timer takes up every request over a program that never calls DOS or the BIOS while it
// waits; a hot key's interrupt still in service when the dialog opened would leave the
// keyboard dead. Each hot key waits until the program runs again: one pressed while the
// dialog is still on its way out (the screen already given back) is swallowed, as any hot
// key is while a pop-up runs.
TEST(FreedosSpinning, HundredPopupsInARowEachTakeTheirKeys) {
  constexpr int Popups = 100;
  FreedosMachine pc("Spinning");
  pc.AddProgram("TALLEX");
  pc.AddProgram("KEYECHO");
  pc.Boot({"TALLEX >NUL", "KEYECHO S"});
  ASSERT_TRUE(WaitUntilWaiting(pc)) << pc.LastScreenText();
  const TextScreen before = pc.Screen();
  const uint32_t rounds = RoundsCounter(before);
  ASSERT_NE(rounds, 0u) << before.Text();
  auto spinning = [&] {
    auto count = [&] {
      std::vector<uint8_t> w = pc.ReadMemory(rounds, 2);
      return w[0] | w[1] << 8;
    };
    const int first = count();
    return pc.WaitUntil([&] { return count() != first; }, 30s);
  };
  int done = 0;
  std::string why;
  while (done < Popups && spinning() && CountOnce(pc, before, std::string(1, char('a' + done % 26)), why)) ++done;
  EXPECT_EQ(done, Popups) << "pop-up " << done + 1 << ": " << why;
  std::printf("%d pop-ups over the spinning program, each took its keys\n", done);
  if (done < Popups) return;
  pc.Type("q");
  ASSERT_TRUE(pc.WaitForText("bye", 30s)) << pc.LastScreenText();
  EXPECT_EQ(KeysShown(pc.Screen()), "q") << pc.LastScreenText();
}

}  // namespace
