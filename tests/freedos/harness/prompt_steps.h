// Steps at the FreeDOS prompt that many scenarios take, as assertions: call them under
// ASSERT_NO_FATAL_FAILURE.
#pragma once
#include <chrono>
#include <gtest/gtest.h>

#include <string>

#include "freedos_machine.h"

// A command typed at the prompt, Enter, and the prompt back.
inline void EnterCommand(FreedosMachine& pc, const std::string& command) {
  pc.Type(command + "\r");
  ASSERT_TRUE(pc.WaitForPrompt(std::chrono::seconds(60))) << pc.LastScreenText();
}

// TALLEX loaded from the prompt: its load message, and the prompt back.
inline void LoadTallex(FreedosMachine& pc) {
  pc.Type("TALLEX\r");
  ASSERT_TRUE(pc.WaitForText("TALLEX Loaded", std::chrono::seconds(60))) << pc.LastScreenText();
  ASSERT_TRUE(pc.WaitForPrompt(std::chrono::seconds(60))) << pc.LastScreenText();
}
