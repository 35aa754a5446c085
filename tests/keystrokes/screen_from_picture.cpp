// Reads the text screen back out of a picture of DOSBox's window: every 8 x 16 cell is matched
// against the glyphs of a calibration picture that shows the characters 20h to FFh, and its
// two colours against the sixteen colours of the text modes. This is how the keystroke test
// sees the dialog while it is open, when no DOS program can run to dump the screen.
//
//   screen_from_picture CALIBRATION.ppm PICTURE.ppm
//
// prints the 25 rows as UTF-8 text, then the 25 rows of attributes (two hex digits a cell;
// '?' for a foreground that a one-coloured cell cannot show).
//
//   screen_from_picture --diff CALIBRATION.ppm BEFORE.ppm AFTER.ppm
//
// lists the cells that differ between two pictures and exits with 1 if there are any. One cell
// that differs only by a solid band of scan lines is the blinking cursor caught in another
// phase.
//
//   screen_from_picture --expect CALIBRATION.ppm PICTURE.ppm GOLDEN.txt MODE
//
// lists the cells of the picture's top rows that differ from a golden screen (see
// tests/support/golden_screen.h) in video mode MODE, and exits with 1 if there are any.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <array>
#include <string>
#include <vector>
#include "golden_screen.h"
#include "pcsim/machine.h"

namespace {

constexpr int CellWidth = 8, CellHeight = 16, Columns = 80, Rows = 25;
constexpr int FirstCalibrated = 0x20, CalibrationLine = 32;

struct Picture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &Rgb[size_t(y * Width + x) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};

Picture ReadPpm(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) {
    fprintf(stderr, "cannot open %s\n", path);
    exit(2);
  }
  Picture p;
  int maxval = 0;
  if (fscanf(f, "P6 %d %d %d", &p.Width, &p.Height, &maxval) != 3 || maxval != 255) {
    fprintf(stderr, "%s is not a binary 8-bit PPM\n", path);
    exit(2);
  }
  fgetc(f);
  p.Rgb.resize(size_t(p.Width) * p.Height * 3);
  if (fread(p.Rgb.data(), 1, p.Rgb.size(), f) != p.Rgb.size()) {
    fprintf(stderr, "%s is cut short\n", path);
    exit(2);
  }
  fclose(f);
  if (p.Width != Columns * CellWidth || p.Height != Rows * CellHeight) {
    fprintf(stderr, "%s is %dx%d, not an 80 x 25 text screen\n", path, p.Width, p.Height);
    exit(2);
  }
  return p;
}

// The text modes' sixteen colours as the VGA's default palette shows them.
constexpr uint32_t Palette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

int ColourIndex(uint32_t rgb) {
  int best = 0;
  long bestDistance = 1L << 40;
  for (int i = 0; i < 16; ++i) {
    long d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      long a = (rgb >> shift) & 0xFF, b = (Palette[i] >> shift) & 0xFF;
      d += (a - b) * (a - b);
    }
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

using Glyph = std::array<uint8_t, CellHeight>;  // one byte a pixel line, bit 7 leftmost

Glyph Shape(const Picture& p, int col, int row, int foreground) {
  Glyph g{};
  for (int y = 0; y < CellHeight; ++y)
    for (int x = 0; x < CellWidth; ++x)
      if (ColourIndex(p.At(col * CellWidth + x, row * CellHeight + y)) == foreground) g[y] = uint8_t(g[y] | 0x80 >> x);
  return g;
}

int Distance(const Glyph& a, const Glyph& b) {
  int d = 0;
  for (int y = 0; y < CellHeight; ++y) d += __builtin_popcount(unsigned(a[y] ^ b[y]));
  return d;
}

// The frame reads as a frame in a log.
std::string Utf8(int c) { return pcsim::Cp437ToUtf8(uint8_t(c)); }

struct Cell {
  int Code = ' ', Fg = -1, Bg = 0;
};

class Decoder {
 public:
  explicit Decoder(const Picture& calibration) {
    // The calibration screen holds the characters in light grey on black, 32 to a row.
    for (int c = FirstCalibrated; c <= 0xFF; ++c) {
      int i = c - FirstCalibrated;
      Glyph g = Shape(calibration, i % CalibrationLine, i / CalibrationLine, 7);
      bool known = false;
      for (auto& [code, shape] : glyphs_) known = known || shape == g;
      if (!known) glyphs_.emplace_back(c, g);  // of look-alikes the first code wins: 20h, not FFh
    }
  }

  Cell Decode(const Picture& p, int row, int col) const {
    int counts[16] = {};
    for (int y = 0; y < CellHeight; ++y)
      for (int x = 0; x < CellWidth; ++x) ++counts[ColourIndex(p.At(col * CellWidth + x, row * CellHeight + y))];
    int first = 0, second = -1;
    for (int i = 1; i < 16; ++i)
      if (counts[i] > counts[first]) first = i;
    for (int i = 0; i < 16; ++i)
      if (i != first && counts[i] && (second < 0 || counts[i] > counts[second])) second = i;
    Cell cell;
    cell.Bg = first;
    if (second < 0) return cell;
    // Either colour may be the ink; the one whose shape is nearer to a glyph is.
    int bestDistance = CellWidth * CellHeight + 1;
    for (int ink : {first, second}) {
      Glyph g = Shape(p, col, row, ink);
      for (auto& [c, shape] : glyphs_) {
        int d = Distance(g, shape);
        if (d < bestDistance) {
          bestDistance = d;
          cell = Cell{c, ink, ink == first ? second : first};
        }
      }
    }
    return cell;
  }

 private:
  std::vector<std::pair<int, Glyph>> glyphs_;
};

std::string Attr(const Cell& c) {
  char a[3];
  snprintf(a, sizeof a, "%X%c", c.Bg, c.Fg < 0 ? '?' : "0123456789ABCDEF"[c.Fg]);
  return a;
}

int PrintScreen(const Decoder& decoder, const Picture& picture) {
  std::string text, attrs;
  for (int row = 0; row < Rows; ++row) {
    char label[8];
    snprintf(label, sizeof label, "%2d|", row + 1);
    text += label;
    attrs += label;
    for (int col = 0; col < Columns; ++col) {
      Cell c = decoder.Decode(picture, row, col);
      text += Utf8(c.Code);
      attrs += Attr(c);
    }
    text += "|\n";
    attrs += "|\n";
  }
  fputs(text.c_str(), stdout);
  fputs(attrs.c_str(), stdout);
  return 0;
}

// The pixel lines of a cell in which two pictures differ, one bit a line.
unsigned DifferingLines(const Picture& a, const Picture& b, int row, int col) {
  unsigned lines = 0;
  for (int y = 0; y < CellHeight; ++y)
    for (int x = 0; x < CellWidth; ++x)
      if (ColourIndex(a.At(col * CellWidth + x, row * CellHeight + y)) !=
          ColourIndex(b.At(col * CellWidth + x, row * CellHeight + y)))
        lines |= 1u << y;
  return lines;
}

// The blinking cursor is a band of whole scan lines in one colour over the cell (which lines
// depends on the cursor's shape); a cell caught with the cursor in one picture and without it
// in the other differs in such a band only.
bool CursorBlink(const Picture& a, const Picture& b, int row, int col, unsigned lines) {
  unsigned band = lines >> __builtin_ctz(lines);
  if (band & (band + 1)) return false;  // not one contiguous band of lines
  for (const Picture* p : {&a, &b}) {
    bool solid = true;
    int colour = -1;
    for (int y = 0; y < CellHeight && solid; ++y) {
      if (!(lines & 1u << y)) continue;
      for (int x = 0; x < CellWidth && solid; ++x) {
        int c = ColourIndex(p->At(col * CellWidth + x, row * CellHeight + y));
        if (colour < 0) colour = c;
        solid = c == colour;
      }
    }
    if (solid) return true;
  }
  return false;
}

int PrintDifferences(const Decoder& decoder, const Picture& a, const Picture& b) {
  bool cursorSeen = false;
  int differences = 0;
  for (int row = 0; row < Rows; ++row)
    for (int col = 0; col < Columns; ++col) {
      unsigned lines = DifferingLines(a, b, row, col);
      if (!lines) continue;
      if (!cursorSeen && CursorBlink(a, b, row, col, lines)) {
        cursorSeen = true;
        continue;
      }
      Cell ca = decoder.Decode(a, row, col), cb = decoder.Decode(b, row, col);
      printf("row %d, column %d: '%s' %s became '%s' %s\n", row + 1, col + 1, Utf8(ca.Code).c_str(), Attr(ca).c_str(),
             Utf8(cb.Code).c_str(), Attr(cb).c_str());
      ++differences;
    }
  return differences ? 1 : 0;
}

// A cell matches its golden character and attribute when its character and background do, and
// its foreground does where the cell shows one. One cell may be the cursor caught in its visible
// phase: an underline in the foreground where a space is expected.
int CompareWithGolden(const Decoder& decoder, const Picture& picture, const GoldenScreen& golden, uint8_t mode) {
  if (!golden.Problem.empty()) {
    fprintf(stderr, "%s\n", golden.Problem.c_str());
    return 2;
  }
  bool cursorSeen = false;
  int differences = 0;
  for (size_t row = 0; row < golden.Text.size() && row < size_t(Rows); ++row) {
    const std::vector<std::string> cells = Utf8Cells(golden.Text[row]);
    for (size_t col = 0; col < cells.size() && col < size_t(Columns); ++col) {
      const Cell got = decoder.Decode(picture, int(row), int(col));
      const int attr = golden.Attr(row, col, mode);
      const bool background = attr < 0 || got.Bg == attr >> 4;
      const bool foreground = attr < 0 || got.Fg < 0 || got.Fg == (attr & 0x0F);
      bool same = Utf8(got.Code) == cells[col] && background && foreground;
      if (!same && !cursorSeen && cells[col] == " " && got.Code == '_' && background) {
        cursorSeen = same = true;
      }
      if (same) continue;
      char want[3] = "--";
      if (attr >= 0) snprintf(want, sizeof want, "%02X", unsigned(attr & 0xFF));
      printf("row %zu, column %zu: '%s' %s, expected '%s' %s\n", row + 1, col + 1, Utf8(got.Code).c_str(),
             Attr(got).c_str(), cells[col].c_str(), want);
      ++differences;
    }
  }
  return differences ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--expect") {
    const Decoder decoder(ReadPpm(argv[2]));
    return CompareWithGolden(decoder, ReadPpm(argv[3]), ReadGoldenFile(argv[4]), uint8_t(strtoul(argv[5], nullptr, 0)));
  }
  if (argc == 5 && std::string(argv[1]) == "--diff") {
    const Decoder decoder(ReadPpm(argv[2]));
    return PrintDifferences(decoder, ReadPpm(argv[3]), ReadPpm(argv[4]));
  }
  if (argc != 3) {
    fprintf(stderr,
            "usage: %s CALIBRATION.ppm PICTURE.ppm\n"
            "       %s --diff CALIBRATION.ppm BEFORE.ppm AFTER.ppm\n"
            "       %s --expect CALIBRATION.ppm PICTURE.ppm GOLDEN.txt MODE\n",
            argv[0], argv[0], argv[0]);
    return 2;
  }
  return PrintScreen(Decoder(ReadPpm(argv[1])), ReadPpm(argv[2]));
}
