// ReadKeyWord in DOSBox: it keeps issuing DOS's idle interrupt while no key is waiting and
// returns the key word once one arrives. KEYTEST also times WaitMs(1000) in BIOS ticks; the
// figure is printed, not judged.
#include <gtest/gtest.h>

#include <iostream>

#include "dosbox_session.h"

TEST(KeyboardWait, ReadKeyWordIssuesIdleCallsUntilAKeyArrives) {
  DosboxSession dos("KeyboardWait");
  dos.AddProgram("KEYTEST");
  ASSERT_TRUE(dos.Run({DosboxSession::RunRecorded("KEYTEST >KEY.TXT", "KEY")}));
  std::string report = dos.ReadText("KEY.TXT");
  std::cout << report;
  EXPECT_EQ(dos.ExitCode("KEY"), 0) << report;
  EXPECT_EQ(report.rfind("key 7181, idle calls 3, ", 0), 0u) << report;
}
