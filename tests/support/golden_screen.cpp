/*
 * Parses golden screen files into a GoldenScreen and compares rows of video cells with them under
 * GoogleTest. ReadGoldenFile doesn't throw on a bad file: it keeps the first error in Problem, and
 * ExpectGoldenRows asserts that this is empty before it looks at a row. Both sides of a comparison
 * become strings, UTF-8 for characters and hex pairs for attributes, so that a failure prints them
 * readably.
 */
#include "golden_screen.h"

#include <gtest/gtest.h>
#include <pcsim/cp437.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {
std::string Hex(uint8_t b) {
  char s[3];
  std::snprintf(s, sizeof s, "%02X", b);
  return s;
}

bool Starts(const std::string& line, const char* word) { return line.rfind(word, 0) == 0; }
}  // namespace

int GoldenScreen::Attr(size_t row, size_t cell, uint8_t mode) const {
  const auto table = Colours.find(mode);
  // An unknown mode and a position outside the letter rows both give -1, as does a letter that has
  // no colour in this mode.
  if (table == Colours.end() || row >= Letters.size() || cell >= Letters[row].size()) return -1;
  const auto attr = table->second.find(Letters[row][cell]);
  return attr == table->second.end() ? -1 : attr->second;
}

std::string GoldenScreen::Attrs(size_t row, uint8_t mode) const {
  std::string hex;
  for (size_t cell = 0; row < Letters.size() && cell < Letters[row].size(); ++cell) {
    const int attr = Attr(row, cell, mode);
    hex += attr < 0 ? "??" : Hex(uint8_t(attr));
  }
  return hex;
}

GoldenScreen ReadGolden(const std::string& name) {
  return ReadGoldenFile(std::string(TALLEX_GOLDEN_DIR) + "/" + name + ".txt");
}

GoldenScreen ReadGoldenFile(const std::string& path) {
  GoldenScreen g;
  std::ifstream in(path);
  if (!in) g.Problem = "cannot read " + path;
  int lineNo = 0;
  auto problem = [&](const std::string& what) {
    // Only the first problem is kept, so a file that cannot be opened is not reported as having no
    // rows.
    if (g.Problem.empty()) g.Problem = path + ":" + std::to_string(lineNo) + ": " + what;
  };
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    if (line == "text" || Starts(line, "text ")) {
      g.Text.push_back(line.size() > 5 ? line.substr(5) : "");
    } else if (Starts(line, "attr ")) {
      g.Letters.push_back(line.substr(5));
      // The counts are compared first: a letter row was just added, so equal counts mean that Text
      // has a last row to measure.
      if (g.Letters.size() != g.Text.size() || Utf8Cells(g.Text.back()).size() != g.Letters.back().size())
        problem("an attr row follows its text row and is as wide");
    } else if (Starts(line, "colours ")) {
      std::istringstream words(line.substr(8));
      int mode = -1;
      words >> mode;
      for (std::string pair; words >> pair;) {
        unsigned attr = 0;
        // "b=1F" passes and gives letter b the attribute 1Fh; a later pair for the same mode and
        // letter replaces it.
        if (pair.size() != 4 || pair[1] != '=' || std::sscanf(pair.c_str() + 2, "%2x", &attr) != 1)
          problem("'" + pair + "' is not letter=attribute");
        g.Colours[mode][pair[0]] = uint8_t(attr);
      }
    } else {
      problem("cannot read '" + line + "'");
    }
  }
  // This catches text rows after the last attr row, which the check at each attr row cannot see.
  if (!g.Letters.empty() && g.Letters.size() != g.Text.size()) problem("every text row needs its attr row");
  if (g.Problem.empty() && g.Text.empty()) problem("no rows");
  return g;
}

std::vector<std::string> Utf8Cells(const std::string& row) {
  std::vector<std::string> cells;
  for (unsigned char c : row) {
    // Bytes of the form 10xxxxxx continue a character, so C3 A9 makes one cell; a row that begins
    // with such a byte still gets a cell to hold it.
    if ((c & 0xC0) != 0x80 || cells.empty()) cells.emplace_back();
    cells.back() += char(c);
  }
  return cells;
}

std::string CellsText(const std::vector<uint16_t>& cells) {
  std::string s;
  for (uint16_t cell : cells) s += pcsim::Cp437ToUtf8(uint8_t(cell));
  return s;
}

std::string CellsAttrs(const std::vector<uint16_t>& cells) {
  std::string s;
  for (uint16_t cell : cells) s += Hex(uint8_t(cell >> 8));
  return s;
}

void ExpectGoldenRows(const GoldenScreen& golden, const std::vector<std::vector<uint16_t>>& rows, uint8_t mode) {
  ASSERT_EQ(golden.Problem, "");
  if (!golden.Letters.empty()) {
    ASSERT_TRUE(golden.Colours.count(mode)) << "the golden screen has no colours for mode " << int(mode);
  }
  ASSERT_GE(rows.size(), golden.Text.size()) << "fewer rows on the screen than expected";
  for (size_t r = 0; r < golden.Text.size(); ++r) {
    const size_t width = Utf8Cells(golden.Text[r]).size();
    ASSERT_GE(rows[r].size(), width) << "row " << r + 1 << " is narrower than expected";
    // Columns to the right of the golden row are cut off and not compared.
    const std::vector<uint16_t> cells(rows[r].begin(), rows[r].begin() + long(width));
    EXPECT_EQ(CellsText(cells), golden.Text[r]) << "row " << r + 1;
    if (!golden.Letters.empty()) {
      EXPECT_EQ(CellsAttrs(cells), golden.Attrs(r, mode)) << "row " << r + 1 << " in mode " << int(mode);
    }
  }
}
