// The manager in DOSBox, a DOS we did not write: the vectors a resident copy holds, the
// registry answer that refuses a second copy, and a foreground end that gives everything back.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "dosbox_session.h"

namespace {

std::set<int> VectorsInto(const std::string& table, uint16_t segment) {
  std::set<int> vectors;
  for (int v = 0; v < 256 && size_t(v * 4 + 3) < table.size(); ++v) {
    uint16_t seg = uint8_t(table[v * 4 + 2]) | uint8_t(table[v * 4 + 3]) << 8;
    if (seg == segment) vectors.insert(v);
  }
  return vectors;
}

uint16_t OwnerNamed(const std::vector<MemoryBlock>& chain, const std::string& name) {
  for (const MemoryBlock& b : chain)
    if (b.Name == name) return b.Owner;
  return 0;
}

TEST(PopupDosbox, SecondCopyIsRefusedAndTheResidentOneKeepsItsHooks) {
  DosboxSession dos("PopupSecondCopy");
  for (const char* p : {"TALLEX", "REGQUERY", "VECDUMP"}) dos.AddProgram(p);
  ASSERT_TRUE(dos.Run({
      DosboxSession::RunRecorded("TALLEX", "FIRST"),
      "VECDUMP >VEC1.BIN",
      "cls",
      DosboxSession::RunRecorded("TALLEX", "SECOND"),
      DosboxSession::DumpScreen("SECOND.SCR"),
      "VECDUMP >VEC2.BIN",
      DosboxSession::RunRecorded("REGQUERY >REG.TXT", "QUERY"),
      DosboxSession::WalkMemory("MCB.TXT"),
  }));
  EXPECT_EQ(dos.ExitCode("FIRST"), 0);
  EXPECT_EQ(dos.ExitCode("SECOND"), 1);

  ScreenDump screen = dos.ReadScreen("SECOND.SCR");
  int row = -1;
  for (int r = 0; r < screen.Rows; ++r)
    if (screen.RowText(r) == "TALLEX already installed!  Aborting. . .") row = r;
  ASSERT_GT(row, 0) << screen.Text();
  EXPECT_EQ(screen.RowText(row - 1), "") << screen.Text();
  EXPECT_EQ(screen.RowText(row + 1), "") << screen.Text();

  // The resident copy still answers the registry and holds the same vectors: the refused
  // copy gave back everything it had taken.
  EXPECT_EQ(dos.ExitCode("QUERY"), 0);
  EXPECT_EQ(dos.ReadText("REG.TXT"), "TALLEX");
  std::string before = dos.ReadText("VEC1.BIN"), after = dos.ReadText("VEC2.BIN");
  ASSERT_EQ(before.size(), 1024u);
  EXPECT_EQ(before, after);

  uint16_t psp = OwnerNamed(dos.ReadMemoryChain("MCB.TXT"), "TALLEX");
  ASSERT_NE(psp, 0) << dos.ReadText("MCB.TXT");
  // DOSBox has a mouse driver, and its BIOS calls the keyboard intercept: the eight vectors
  // always taken, 33h and 15h.
  EXPECT_EQ(VectorsInto(before, psp), (std::set<int>{0x05, 0x08, 0x09, 0x13, 0x15, 0x16, 0x25, 0x26, 0x28, 0x33}));
}

TEST(PopupDosbox, ModuleNamedInOtherLetterCaseDoesNotStopTheLoad) {
  DosboxSession dos("PopupOtherCase");
  for (const char* p : {"TALLEX", "POPTEST", "REGQUERY"}) dos.AddProgram(p);
  ASSERT_TRUE(dos.Run({
      DosboxSession::RunRecorded("POPTEST tallex", "OTHER"),
      DosboxSession::RunRecorded("REGQUERY >REG1.TXT", "QUERY1"),
      DosboxSession::RunRecorded("TALLEX", "TALLEX"),
      DosboxSession::RunRecorded("REGQUERY >REG2.TXT", "QUERY2"),
      DosboxSession::WalkMemory("MCB.TXT"),
  }));
  EXPECT_EQ(dos.ExitCode("OTHER"), 0);
  EXPECT_EQ(dos.ReadText("REG1.TXT"), "tallex");
  EXPECT_EQ(dos.ExitCode("TALLEX"), 0);
  EXPECT_EQ(dos.ReadText("REG2.TXT"), "TALLEX");
  auto chain = dos.ReadMemoryChain("MCB.TXT");
  EXPECT_NE(OwnerNamed(chain, "TALLEX"), 0) << dos.ReadText("MCB.TXT");
  EXPECT_NE(OwnerNamed(chain, "POPTEST"), 0) << dos.ReadText("MCB.TXT");
}

}  // namespace
