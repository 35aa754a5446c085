// One count in the dialog over whatever the screen shows: the hot key, the text, its count,
// No, and the screen as it was before.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "freedos_machine.h"

inline void CountOnceAndClose(FreedosMachine& pc, const TextScreen& before, const std::string& text) {
  pc.PressHotKey();
  ASSERT_TRUE(pc.WaitForText("Enter below the string to find a character count of:", 30)) << pc.LastScreenText();
  pc.Type(text + "\r");
  ASSERT_TRUE(pc.WaitForText("The # of characters in the string is: " + std::to_string(text.size()), 30))
      << pc.LastScreenText();
  pc.Type("n");
  EXPECT_TRUE(pc.WaitUntil([&] { return pc.Screen().Cells == before.Cells; }, 30))
      << "before:\n" << before.Text() << "after:\n" << pc.LastScreenText();
}
