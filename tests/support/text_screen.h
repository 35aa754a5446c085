// A text screen read back from a PC: cells of character and attribute, row by row, as the DOSBox
// and FreeDOS harnesses return them. Rows and columns count from 0.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TextScreen {
  int Columns = 80, Rows = 25;
  std::vector<uint8_t> Cells;  // character, attribute, row by row

  uint8_t Char(int row, int column) const { return Cells[2 * (row * Columns + column)]; }
  uint8_t Attr(int row, int column) const { return Cells[2 * (row * Columns + column) + 1]; }
  std::string RowText(int row) const;  // without trailing blanks
  std::string Text() const;            // every row, one per line, for failure messages
  bool Contains(const std::string& text) const;
  std::string LastRowText() const;  // of the last row holding text; "" for a blank screen
  bool AtPrompt() const;            // a drive's bare prompt ("A:\>") in the last row holding text
};
