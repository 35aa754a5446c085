// TALLEX at a DOSBox prompt: the banner and the loaded line as the user sees them, the resident
// block it leaves, a second start refused, and programs run afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosbox_session.h"

namespace {

constexpr uint8_t Normal = 0x07;  // the prompt's attribute, which TALLEX finds under the cursor
constexpr uint8_t Bright = Normal | 0x08;

const std::vector<std::string> BannerRows = {
    "",
    "   TALLEX (v. 1.10a): Quick String length counting TSR",
    "   Copyright (C) the TALLEX project. Free to use and to copy.",
    "",
    "",
    "     TALLEX counts the characters of any string you type, over any",
    "     program, at a press of Alt + Left Shift + L. Comments go to:",
    "",
    "     The TALLEX project",
    "     (no postal address: the source code and the manual are",
    "     kept in the TALLEX project's source repository)",
    "",
    "     (no telephone: report problems in the project's issue tracker)",
    "",
};

// Rows from the top, text and the attribute every character of it carries.
void ExpectRows(const ScreenDump& s, const std::vector<std::string>& rows, size_t from,
                uint8_t attr) {
  for (size_t i = 0; i < rows.size(); ++i) {
    int row = int(from + i);
    EXPECT_EQ(s.RowText(row), rows[i]) << "row " << row << "\n" << s.Text();
    for (size_t c = 0; c < rows[i].size(); ++c)
      if (s.Attr(row, int(c)) != attr) {
        ADD_FAILURE() << "row " << row << " column " << c << " attribute " << int(s.Attr(row, int(c)));
        break;
      }
  }
}

TEST(Banner, LoadsResidentAndRefusesASecondCopy) {
  long heapParagraphs = DosboxSession::MapSymbol("TALLEX", "HeapParagraphs");
  ASSERT_GT(heapParagraphs, 0);
  // Nothing is allocated before going resident: the allocation pointer is the heap's first
  // paragraph, so the paragraphs in use run through it.
  const long paragraphsInUse = heapParagraphs + 1;

  DosboxSession dos("Banner");
  dos.AddProgram("TALLEX");
  dos.AddProgram("EXITTEST");
  ASSERT_TRUE(dos.Run({
      "cls",
      DosboxSession::RunRecorded("TALLEX", "LOAD"),
      DosboxSession::DumpScreen("LOAD.SCR"),
      DosboxSession::WalkMemory("LOAD.MCB"),
      DosboxSession::RunRecorded("EXITTEST >AFTER.TXT", "AFTER"),
      "cls",
      DosboxSession::RunRecorded("TALLEX", "AGAIN"),
      DosboxSession::DumpScreen("AGAIN.SCR"),
      DosboxSession::WalkMemory("AGAIN.MCB"),
  }));

  EXPECT_EQ(dos.ExitCode("LOAD"), 0);
  ScreenDump load = dos.ReadScreen("LOAD.SCR");
  ASSERT_GE(load.Rows, 16);
  ExpectRows(load, BannerRows, 0, Bright);
  ExpectRows(load, {"TALLEX Loaded, press \"<Alt> + <LeftShift> + <L>\" to activate.", ""}, 14, Normal);
  EXPECT_EQ(load.CursorRow, 15);
  EXPECT_EQ(load.CursorColumn, 0);

  std::vector<MemoryBlock> chain = dos.ReadMemoryChain("LOAD.MCB");
  const MemoryBlock* resident = nullptr;
  for (const MemoryBlock& b : chain)
    if (b.Owner == b.Segment + 1 && b.Name == "TALLEX") resident = &b;
  ASSERT_NE(resident, nullptr) << dos.ReadText("LOAD.MCB");
  EXPECT_EQ(resident->Paragraphs, paragraphsInUse + 384) << dos.ReadText("LOAD.MCB");
  // Another program still loads, runs its exit chain and ends with its own code.
  EXPECT_EQ(dos.ExitCode("AFTER"), 7);
  EXPECT_EQ(dos.ReadText("AFTER.TXT"), "exit procedure C\r\nexit procedure B\r\nexit procedure A\r\n");
  std::printf("ParagraphsInUse %ld, resident block %u paragraphs (%u bytes)\n", paragraphsInUse,
              resident->Paragraphs, resident->Paragraphs * 16u);

  // The resident copy answers the registry query, so a second start stops after the banner
  // and gives back all it took.
  EXPECT_EQ(dos.ExitCode("AGAIN"), 1);
  ScreenDump again = dos.ReadScreen("AGAIN.SCR");
  ExpectRows(again, BannerRows, 0, Bright);
  ExpectRows(again, {"", "TALLEX already installed!  Aborting. . .", ""}, 14, Normal);
  EXPECT_EQ(dos.ReadText("AGAIN.MCB"), dos.ReadText("LOAD.MCB"));
}

}  // namespace
