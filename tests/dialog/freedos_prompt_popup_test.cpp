// The dialog over the FreeDOS prompt, where the shell waits in DOS (InDOS 1) and issues int 28h:
// a full cycle gives back every cell, the cursor and the BIOS keyboard state as it found them.
#include <chrono>
#include <gtest/gtest.h>

#include "count_once.h"
#include "freedos_machine.h"
#include "freedos_state.h"

using namespace std::chrono_literals;

namespace {

TEST(FreedosPrompt, FullCycleGivesBackScreenCursorAndKeyboardFlags) {
  FreedosMachine pc("Prompt");
  pc.AddProgram("TALLEX");
  pc.Boot({"TALLEX", "DIR A:\\FREEDOS\\BIN /W"});
  ASSERT_TRUE(pc.WaitForPrompt(60s)) << pc.LastScreenText();
  const TextScreen before = pc.Screen();
  const BiosState biosBefore = pc.Bios();
  const FreedosState stateBefore = TakeState(pc);

  pc.PressHotKey();
  ASSERT_TRUE(pc.WaitForText("Enter below the string to find a character count of:", 30s)) << pc.LastScreenText();
  pc.Type("hello world\r");
  ASSERT_TRUE(pc.WaitForText("The # of characters in the string is: 11", 30s)) << pc.LastScreenText();
  // The question follows the count on the screen; a slow guest may not have drawn it yet.
  EXPECT_TRUE(pc.WaitForText("Do Another?", 30s)) << pc.LastScreenText();
  pc.Type("n");
  ASSERT_TRUE(pc.WaitUntil([&] { return pc.Screen().Cells == before.Cells; }, 30s)) << "before:\n"
                                                                                    << before.Text() << "after:\n"
                                                                                    << pc.LastScreenText();
  pc.WaitForKeys();
  EXPECT_EQ(StateDifferences(stateBefore, TakeState(pc)), "");

  const BiosState after = pc.Bios();
  EXPECT_EQ(after.CursorRow(), biosBefore.CursorRow());
  EXPECT_EQ(after.CursorColumn(), biosBefore.CursorColumn());
  EXPECT_EQ(after.CursorShape(), biosBefore.CursorShape());
  // The insert state among them: the shell reads it to choose its own editing mode.
  EXPECT_EQ(after.ShiftFlags(), biosBefore.ShiftFlags());
  EXPECT_EQ(after.ShiftFlags2(), biosBefore.ShiftFlags2());
  // No interrupt left in service. The timer's is, for the moment its handler runs, so a
  // reading that shows one is taken again; one left in service for good stays.
  PicState pic = pc.Pic();
  ASSERT_TRUE(pic.Valid);
  pc.WaitUntil([&] { return (pic = pc.Pic()).Master.Isr == 0; }, 10s);
  EXPECT_EQ(pic.Master.Isr, 0);

  // The shell takes keys again.
  pc.Type("echo back\r");
  EXPECT_TRUE(pc.WaitUntil(
      [&] {
        TextScreen s = pc.Screen();
        return s.RowText(s.Rows - 2) == "back" && s.RowText(s.Rows - 1) == "A:\\>";
      },
      30s))
      << pc.LastScreenText();
}

// On display page 1 after a mode set, where the VGA BIOS's own cursor lines differ from what
// function 01h makes of the BIOS data word: over a program waiting for a key there, the CRTC's
// cursor start and end come back as found.
TEST(FreedosPrompt, OnDisplayPageOneTheCursorLinesComeBack) {
  FreedosMachine pc("PageOne");
  pc.AddProgram("TALLEX");
  pc.AddProgram("SETPAGE");
  pc.Boot({"TALLEX >NUL", "SETPAGE"});
  ASSERT_TRUE(pc.WaitForText("page 1", 60s)) << pc.LastScreenText();
  ASSERT_EQ(pc.Bios().Byte(0x62), 1) << "not on page 1";
  ASSERT_NO_FATAL_FAILURE(CountOnceAndClose(pc, pc.Screen(), "page one"));
}

}  // namespace
