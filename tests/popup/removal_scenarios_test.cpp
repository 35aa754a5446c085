// Removal on the emulated PC: refused while a later program holds one of our vectors,
// allowed when it only holds print screen; and TALLEX refusing a second copy of itself.
#include <gtest/gtest.h>

#include "popup_scenario.h"

namespace {
using namespace popup_scenario;

TEST(Removal, RefusedWhileAnotherProgramHoldsTheKeyboardInterrupt) {
  pcsim::Machine pc;
  Resident tsr = LoadPoptest(pc);
  ASSERT_EQ(pc.Run("HOOKVEC", "9").type, pcsim::ExitType::Resident);
  Canary canary(pc);
  auto table = VectorTable(pc);
  pc.PressHotKey(AltLeftShift, KeyHaltPopup);
  pc.RunFor(50);
  EXPECT_EQ(VectorTable(pc), table);
  EXPECT_TRUE(tsr.OwnsMemory());
  EXPECT_EQ(tsr.State().PopupsEnabled, 0);
  pc.PressHotKey(AltLeftShift, KeyPlainPopup);
  pc.RunFor(20);
  EXPECT_EQ(tsr.Probe().Runs[2], 0);
  EXPECT_EQ(canary.Stop(), 0);
  EXPECT_EQ(pc.Run("REGQUERY").code, 1);
  // Nor at the prompt, where DOS's idle interrupt offers every pending request a start.
  ASSERT_TRUE(pc.AtPrompt());
  pc.PressHotKey(AltLeftShift, KeyPlainPopup);
  pc.RunFor(50);
  EXPECT_EQ(tsr.Probe().Runs[2], 0);
  EXPECT_EQ(tsr.State().PendingTicks, 0) << "a request filed while pop-ups are off";
}

TEST(Removal, GoesAheadWhenOnlyPrintScreenWasTakenAndGivesItsOldValueBack) {
  pcsim::Machine pc;
  // Read before either program loads, so this is the value to expect back; POPTEST takes this
  // vector too.
  pcsim::FarPtr printScreen = pc.Vector(0x05);
  Resident tsr = LoadPoptest(pc);
  ASSERT_EQ(pc.Run("HOOKVEC", "5").type, pcsim::ExitType::Resident);
  // Without this check the comparison below could pass on a vector that nobody had changed.
  ASSERT_NE(pc.Vector(0x05), printScreen);
  Canary canary(pc);
  pc.PressHotKey(AltLeftShift, KeyHaltPopup);
  pc.RunFor(50);
  EXPECT_EQ(pc.Vector(0x05), printScreen);
  EXPECT_TRUE(tsr.Vectors().empty());
  EXPECT_FALSE(tsr.OwnsMemory());
  EXPECT_EQ(canary.Stop(), 0);
}

TEST(Registry, SecondTallexIsRefusedAndTheResidentCopyStillAnswersItsHotKey) {
  pcsim::Machine pc;
  auto first = pc.Run("TALLEX");
  ASSERT_EQ(first.type, pcsim::ExitType::Resident) << pc.Fault();
  auto second = pc.Run("TALLEX");
  ASSERT_TRUE(second.finished);
  EXPECT_EQ(second.type, pcsim::ExitType::Normal);
  EXPECT_EQ(second.code, 1);
  std::string screen = pc.ScreenDump();
  EXPECT_NE(screen.find("\n\nTALLEX already installed!  Aborting. . .\n\n"), std::string::npos) << screen;

  pc.PressHotKey(AltLeftShift, 0x26);
  pc.RunFor(100);
  EXPECT_EQ(pc.ScreenChar(0, 0), 0xD5) << pc.ScreenDump();
}

}  // namespace
