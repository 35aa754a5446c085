// TALLEX at a DOSBox prompt: the banner and the loaded line as the user sees them, the resident
// block it leaves, a second start refused, and programs run afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dosbox_session.h"
#include "golden_screen.h"
#include "link_map.h"

namespace {

constexpr uint8_t Normal = 0x07;  // the prompt's attribute, which TALLEX finds under the cursor
constexpr uint8_t Bright = Normal | 0x08;

// VECDUMP's output: the 256 vectors as segment:offset.
struct Vector {
  uint16_t Offset, Segment;
  bool operator==(const Vector&) const = default;
};
std::vector<Vector> ReadVectors(const DosboxSession& dos, const std::string& file) {
  std::string raw = dos.ReadText(file);
  std::vector<Vector> v(256);
  if (raw.size() != 1024) return {};
  std::memcpy(v.data(), raw.data(), 1024);
  return v;
}

// Rows from the top, text and the attribute every character of it carries.
void ExpectRows(const ScreenDump& s, const std::vector<std::string>& rows, size_t from, uint8_t attr) {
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
  long heapParagraphs = LinkMap("TALLEX").Symbol("HeapParagraphs").value_or(-1);
  ASSERT_GT(heapParagraphs, 0);
  // Nothing is allocated before going resident: the allocation pointer is the heap's first
  // paragraph, so the paragraphs in use run through it.
  const long paragraphsInUse = heapParagraphs + 1;

  const GoldenScreen banner = ReadGolden("banner");
  ASSERT_EQ(banner.Problem, "");
  DosboxSession dos("Banner");
  dos.AddProgram("TALLEX");
  dos.AddProgram("EXITTEST");
  dos.AddProgram("VECDUMP");
  ASSERT_TRUE(dos.Run({
      "VECDUMP >BEFORE.VEC",
      "cls",
      DosboxSession::RunRecorded("TALLEX", "LOAD"),
      DosboxSession::DumpScreen("LOAD.SCR"),
      DosboxSession::WalkMemory("LOAD.MCB"),
      "VECDUMP >LOAD.VEC",
      DosboxSession::RunRecorded("EXITTEST >AFTER.TXT", "AFTER"),
      "cls",
      DosboxSession::RunRecorded("TALLEX", "AGAIN"),
      DosboxSession::DumpScreen("AGAIN.SCR"),
      DosboxSession::WalkMemory("AGAIN.MCB"),
      "VECDUMP >AGAIN.VEC",
  }));

  EXPECT_EQ(dos.ExitCode("LOAD"), 0);
  ScreenDump load = dos.ReadScreen("LOAD.SCR");
  ASSERT_GE(load.Rows, 16);
  ExpectRows(load, banner.Text, 0, Bright);
  ExpectRows(load, {"TALLEX Loaded, press \"<Alt> + <LeftShift> + <L>\" to activate.", ""}, banner.Text.size(), Normal);
  EXPECT_EQ(load.CursorRow, 15);
  EXPECT_EQ(load.CursorColumn, 0);

  std::vector<MemoryBlock> chain = dos.ReadMemoryChain("LOAD.MCB");
  const MemoryBlock* resident = nullptr;
  for (const MemoryBlock& b : chain)
    if (b.Owner == b.Segment + 1 && b.Name == "TALLEX") resident = &b;
  ASSERT_NE(resident, nullptr) << dos.ReadText("LOAD.MCB");
  EXPECT_EQ(resident->Paragraphs, paragraphsInUse + 384) << dos.ReadText("LOAD.MCB");
  // Resident, TALLEX holds the manager's vectors; the run time's own were given back.
  std::vector<Vector> before = ReadVectors(dos, "BEFORE.VEC"), loaded = ReadVectors(dos, "LOAD.VEC");
  ASSERT_EQ(before.size(), 256u);
  ASSERT_EQ(loaded.size(), 256u);
  const uint16_t psp = uint16_t(resident->Segment + 1);
  std::set<int> hooked;
  for (int v = 0; v < 256; ++v)
    if (!(loaded[v] == before[v])) {
      hooked.insert(v);
      EXPECT_EQ(loaded[v].Segment, psp) << "vector " << std::hex << v;
    }
  for (int v : {0x05, 0x08, 0x09, 0x13, 0x16, 0x25, 0x26, 0x28}) EXPECT_TRUE(hooked.count(v)) << std::hex << v;
  for (int v :
       {0x00, 0x02, 0x1B, 0x23, 0x24, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75})
    EXPECT_FALSE(hooked.count(v)) << std::hex << v;

  // Another program still loads, runs its exit chain and ends with its own code.
  EXPECT_EQ(dos.ExitCode("AFTER"), 7);
  EXPECT_EQ(dos.ReadText("AFTER.TXT"), "exit procedure C\r\nexit procedure B\r\nexit procedure A\r\n");
  std::printf("ParagraphsInUse %ld, resident block %u paragraphs (%u bytes)\n", paragraphsInUse, resident->Paragraphs,
              resident->Paragraphs * 16u);

  // The resident copy answers the registry query, so a second start stops after the banner
  // and gives back all it took.
  EXPECT_EQ(dos.ExitCode("AGAIN"), 1);
  ScreenDump again = dos.ReadScreen("AGAIN.SCR");
  ExpectRows(again, banner.Text, 0, Bright);
  ExpectRows(again, {"", "TALLEX already installed!  Aborting. . .", ""}, banner.Text.size(), Normal);
  EXPECT_EQ(dos.ReadText("AGAIN.MCB"), dos.ReadText("LOAD.MCB"));
  std::vector<Vector> after = ReadVectors(dos, "AGAIN.VEC");
  ASSERT_EQ(after.size(), 256u);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(after[v], loaded[v]) << "vector " << std::hex << v;
}

}  // namespace
