// One count in the dialog over whatever the screen shows: the hot key, the text, its count,
// No, and the screen, the vectors, the BIOS data area and the cursor registers as they were.
#pragma once
#include <chrono>
#include <gtest/gtest.h>

#include <string>

#include "freedos_machine.h"
#include "freedos_state.h"

inline void CountOnceAndClose(FreedosMachine& pc, const TextScreen& before, const std::string& text) {
  using namespace std::chrono_literals;
  const FreedosState stateBefore = TakeState(pc);
  pc.PressHotKey();
  ASSERT_TRUE(pc.WaitForText("Enter below the string to find a character count of:", 30s)) << pc.LastScreenText();
  pc.Type(text + "\r");
  ASSERT_TRUE(pc.WaitForText("The # of characters in the string is: " + std::to_string(text.size()), 30s))
      << pc.LastScreenText();
  pc.Type("n");
  EXPECT_TRUE(pc.WaitUntil([&] { return pc.Screen().Cells == before.Cells; }, 30s)) << "before:\n"
                                                                                    << before.Text() << "after:\n"
                                                                                    << pc.LastScreenText();
  EXPECT_EQ(StateDifferences(stateBefore, TakeState(pc)), "");
}

// The same at the prompt that follows TALLEX's "Loaded" line, once the batch lines are done;
// every key is taken when it returns.
inline void CountOnceAtTheLoadedPrompt(FreedosMachine& pc, const std::string& text) {
  using namespace std::chrono_literals;
  ASSERT_TRUE(pc.WaitForPrompt(60s)) << pc.LastScreenText();
  ASSERT_TRUE(pc.Screen().Contains("TALLEX Loaded, press")) << pc.LastScreenText();
  const TextScreen before = pc.Screen();
  ASSERT_NO_FATAL_FAILURE(CountOnceAndClose(pc, before, text));
  pc.WaitForKeys();
}
