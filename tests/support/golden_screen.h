// The screens the tests expect, each kept once as a file in tests/golden/ and read by every
// ring that looks at it: the host tests, the emulated PC's scenarios and the DOSBox tests.
//
// A file holds `text` rows (code page 437 written as UTF-8; `text` alone is an empty row),
// optionally each followed by an `attr` row of colour letters, one a cell, and `colours` lines
// that give each letter's attribute for a video mode: `colours 3 b=1F n=1E f=71`. Lines
// starting with # are comments.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct GoldenScreen {
  std::vector<std::string> Text;                   // UTF-8, one string a row
  std::vector<std::string> Letters;                // the colour letters of each row; empty without `attr`
  std::map<int, std::map<char, uint8_t>> Colours;  // by video mode
  std::string Problem;                             // why the file could not be read; empty when it was

  // The attribute of row `row`, cell `cell` (both from 0) in `mode`; -1 if the file gives none.
  int Attr(size_t row, size_t cell, uint8_t mode) const;
  // Row `row`'s attributes in `mode` as hex pairs, "1F1F71..."; "??" for a cell without one.
  std::string Attrs(size_t row, uint8_t mode) const;
};

// tests/golden/NAME.txt, or a golden file by its path.
GoldenScreen ReadGolden(const std::string& name);
GoldenScreen ReadGoldenFile(const std::string& path);

// A UTF-8 row split into its screen cells, one character each.
std::vector<std::string> Utf8Cells(const std::string& row);

// Screen cells (character | attribute << 8) as UTF-8 text and as hex attribute pairs.
std::string CellsText(const std::vector<uint16_t>& cells);
std::string CellsAttrs(const std::vector<uint16_t>& cells);

// For GoogleTest programs: expects `rows` (from the top of the screen, each at least as wide as
// the golden rows) to begin with the golden screen's rows, in text and, where it has them, in
// attributes for video mode `mode`. Each failure names the row, from 1.
void ExpectGoldenRows(const GoldenScreen& golden, const std::vector<std::vector<uint16_t>>& rows, uint8_t mode);
