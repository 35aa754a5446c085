// TALLEX's keyboard intercept on a real BIOS: the interrupt 15h services that programs call
// once resident programs are loaded answer through it as they did before TALLEX was loaded.
#include <chrono>
#include <gtest/gtest.h>

#include "freedos_machine.h"
#include "system_calls.h"

using namespace std::chrono_literals;

namespace {

TEST(FreedosSystemServices, AnswerAsBeforeTallexWasLoaded) {
  using system_calls::kCalls;
  FreedosMachine pc("SystemServices");
  pc.AddProgram("TALLEX");
  pc.AddProgram("CALL15");
  pc.WriteFile("CALLS.IN", system_calls::Input());
  pc.UseInstructionClock();  // the wait is measured in BIOS ticks, which a busy host may lose
  pc.Boot({FreedosMachine::RunRecorded("CALL15 BARE.OUT", "BARE"), "TALLEX >NUL",
           FreedosMachine::RunRecorded("CALL15 LOADED.OUT", "LOADED"), "ECHO DONE"});
  ASSERT_TRUE(pc.WaitForText("DONE", 60s)) << pc.LastScreenText();
  pc.Quit();
  ASSERT_EQ(pc.ExitCode("BARE"), 0);
  ASSERT_EQ(pc.ExitCode("LOADED"), 0);
  const auto bare = system_calls::Answers(pc.ReadFile("BARE.OUT"));
  const auto loaded = system_calls::Answers(pc.ReadFile("LOADED.OUT"));
  ASSERT_EQ(bare.size(), kCalls.size());
  ASSERT_EQ(loaded.size(), kCalls.size());
  for (size_t i = 0; i < kCalls.size(); ++i) {
    SCOPED_TRACE(kCalls[i].Name);
    EXPECT_EQ(system_calls::Shown(loaded[i], kCalls[i].Buffer), system_calls::Shown(bare[i], kCalls[i].Buffer));
  }
  EXPECT_GE(loaded[system_calls::kWait].Ticks, system_calls::kWaitTicks) << "BIOS ticks the wait took";
}

}  // namespace
