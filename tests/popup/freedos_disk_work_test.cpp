// The dialog during heavy disk work: a large file copied on a hard disk in small pieces,
// interrupted by the dialog at a moment DOS and the disk services allow it; the copy comes out
// whole.
#include <chrono>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "freedos_machine.h"

using namespace std::chrono_literals;

namespace {

TEST(FreedosDiskWork, DialogDuringCopyLeavesTheFileWhole) {
  constexpr size_t FileBytes = 512 << 10;
  std::mt19937 random(20431);
  std::string data(FileBytes, '\0');
  for (char& c : data) c = char(random());

  FreedosMachine pc("Disk");
  pc.AddProgram("TALLEX");
  pc.AddHardDisk(32);
  pc.WriteDiskFile("BIG.BIN", data);
  pc.AddProgram("FILECOPY");
  pc.Boot({"TALLEX >NUL", "CLS", FreedosMachine::RunRecorded("FILECOPY", "COPY")});
  ASSERT_TRUE(pc.WaitForText("FILECOPY copying", 60s)) << pc.LastScreenText();
  // DOS keeps InDOS raised through each read and write, so a request may lapse before a gap
  // between two calls lets it in; the user then presses the hot key again.
  int presses = 0;
  bool open = false;
  while (!open && !pc.Screen().Contains("FILECOPY done")) {
    pc.PressHotKey();
    ++presses;
    open = pc.WaitForText("Enter below the string to find a character count of:", 3s);
  }
  ASSERT_TRUE(open) << "the copy ended before the dialog opened, " << presses << " presses\n" << pc.LastScreenText();
  std::printf("the dialog opened during the copy at press %d\n", presses);
  pc.Type("disk\r");
  ASSERT_TRUE(pc.WaitForText("The # of characters in the string is: 4", 30s)) << pc.LastScreenText();
  pc.Type("n");
  ASSERT_TRUE(pc.WaitForText("FILECOPY done", 120s)) << pc.LastScreenText();
  ASSERT_TRUE(pc.WaitForPrompt(30s)) << pc.LastScreenText();
  unsigned sum = 0;
  for (char c : data) sum += uint8_t(c);
  char done[40];
  std::snprintf(done, sizeof done, "FILECOPY done, sum %04X", sum & 0xFFFF);
  EXPECT_TRUE(pc.Screen().Contains(done)) << pc.LastScreenText();
  pc.Quit();
  EXPECT_EQ(pc.ExitCode("COPY"), 0);
  EXPECT_TRUE(pc.ReadDiskFile("COPY.BIN") == data) << "the copied file differs";
}

}  // namespace
