// The video BIOS, interrupt 10h, over a colour (B800h) or monochrome (B000h) text buffer:
// modes 0 to 3 and 7 with 25, 43 or 50 rows and up to eight pages, and the common graphics
// modes, which are settable and keep their memory but are not drawn.
#include "bios/bios.h"

namespace pcsim {

namespace {
struct ModeInfo {
  uint8_t mode;
  uint16_t cols;
  bool text;
  uint32_t base;
};
constexpr ModeInfo kModes[] = {{0x00, 40, true, 0xB8000},  {0x01, 40, true, 0xB8000},  {0x02, 80, true, 0xB8000},
                               {0x03, 80, true, 0xB8000},  {0x04, 40, false, 0xB8000}, {0x05, 40, false, 0xB8000},
                               {0x06, 80, false, 0xB8000}, {0x07, 80, true, 0xB0000},  {0x0D, 40, false, 0xA0000},
                               {0x0E, 80, false, 0xA0000}, {0x0F, 80, false, 0xA0000}, {0x10, 80, false, 0xA0000},
                               {0x11, 80, false, 0xA0000}, {0x12, 80, false, 0xA0000}, {0x13, 40, false, 0xA0000}};

const ModeInfo* Find(uint8_t mode) {
  for (const ModeInfo& m : kModes)
    if (m.mode == mode) return &m;
  return nullptr;
}
}  // namespace

bool Bios::TextMode() const {
  uint8_t m = Bda(bda::kVideoMode) & 0x7F;
  return m <= 3 || m == 7;
}

uint32_t Bios::PageBase(uint8_t page) const {
  uint8_t m = Bda(bda::kVideoMode) & 0x7F;
  uint32_t base = m == 7 ? 0xB0000 : 0xB8000;
  return base + uint32_t(page) * BdaW(bda::kPageSize);
}

void Bios::SetTextRows(int rows) {
  SetBda(bda::kRowsLess1, uint8_t(rows - 1));
  SetBdaW(bda::kCharHeight, uint16_t(rows == 25 ? 16 : (rows >= 43 ? 8 : 14)));
  uint32_t size = (uint32_t(rows) * Cols() * 2 + 255) & ~255u;
  SetBdaW(bda::kPageSize, uint16_t(size));
  SetBdaW(bda::kPageStart, uint16_t(size * Bda(bda::kActivePage)));
  uint8_t end = rows == 25 ? 7 : 7;
  uint8_t start = rows == 25 ? 6 : 5;
  if ((Bda(bda::kVideoMode) & 0x7F) == 7 && rows == 25) {
    start = 11;
    end = 12;
  }
  SetBda(bda::kCursorStart, start);
  SetBda(bda::kCursorEnd, end);
  // The CRTC gets the mode's own lines, the two above the bottom of a cell taller than the
  // CGA's eight; the BIOS's word keeps the CGA's, as a VGA BIOS's mode set leaves them.
  uint16_t height = BdaW(bda::kCharHeight);
  if (height > 8 && (Bda(bda::kVideoMode) & 0x7F) != 7) {
    start = uint8_t(height - 3);
    end = uint8_t(height - 2);
  }
  core.crtc.regs[Crtc::kCursorStart] = start;
  core.crtc.regs[Crtc::kCursorEnd] = end;
}

// Function 01h with cursor emulation on (0040:0087 bit 0 clear): a word within the CGA's lines
// 0 to 7 is scaled to the character height. Scaled, the mode set's own lines need not come
// back: mode 3's 0Dh-0Eh, read as the word 0607h and set again, become 0Eh-0Fh.
uint16_t Bios::CursorLinesFor(uint16_t word) const {
  uint8_t start = (word >> 8) & 0x3F, end = word & 0x1F;
  uint16_t height = BdaW(bda::kCharHeight);
  if ((Bda(bda::kEgaInfo) & 1) || height <= 8 || end >= 8 || start >= 0x20) return word;
  start = uint8_t(end != start + 1 ? (start + 1) * height / 8 - 1 : (end + 1) * height / 8 - 2);
  end = uint8_t((end + 1) * height / 8 - 1);
  return uint16_t(start << 8 | end);
}

void Bios::SetVideoMode(uint8_t modeByte) {
  uint8_t mode = modeByte & 0x7F;
  const ModeInfo* m = Find(mode);
  if (!m) return;
  SetBda(bda::kVideoMode, mode);
  SetBdaW(bda::kColumns, m->cols);
  SetBda(bda::kActivePage, 0);
  SetBdaW(bda::kPageStart, 0);
  for (int p = 0; p < 8; ++p) SetBdaW(bda::CursorPos(p), 0);
  SetBdaW(bda::kCrtcPort, mode == 7 ? Crtc::kMonoIndexPort : Crtc::kColourIndexPort);
  SetBda(bda::kEgaInfo, uint8_t(0x60 | (modeByte & 0x80)));
  SetBda(bda::kEgaSwitches, 0x09);
  SetBda(bda::kVgaFlags, uint8_t(0x11 | (Bda(bda::kVgaFlags) & 0x80)));  // keeps the scan-line choice of 12h/30h
  uint16_t equip = BdaW(bda::kEquipment) & ~0x30;
  SetBdaW(bda::kEquipment, uint16_t(equip | (mode == 7 ? 0x30 : 0x20)));
  if (m->text) {
    SetTextRows(25);
  } else {
    SetBda(bda::kRowsLess1, mode == 0x11 || mode == 0x12 ? 29 : 24);
    SetBdaW(bda::kCharHeight, 8);
    SetBdaW(bda::kPageSize, mode >= 0x0D ? 0x2000 : 0x4000);
    SetBda(bda::kCursorStart, 0x20);
    SetBda(bda::kCursorEnd, 0x00);
    core.crtc.regs[Crtc::kCursorStart] = 0x20;
    core.crtc.regs[Crtc::kCursorEnd] = 0x00;
  }
  if (!(modeByte & 0x80)) {
    if (m->text) {
      for (uint32_t a = m->base; a < m->base + 0x8000; a += 2) {
        Wb(a, ' ');
        Wb(a + 1, 0x07);
      }
    } else {
      std::memset(&mem[m->base], 0, m->base == 0xA0000 ? 0x10000 : 0x8000);
    }
  }
}

// Int 10h functions 06h (up) and 07h (down): the window moves by `lines` rows, 0 or more than
// its height blanks it, and the rows uncovered are filled with spaces in `attr`.
void Bios::Scroll(bool up, int lines, int top, int left, int bottom, int right, uint8_t attr, uint8_t page) {
  for (int i = 0; ScrollRow(up, lines, top, left, bottom, right, attr, page, i); ++i) {
  }
}

// The scroll's row `index`, counted in the direction that never reads a row already
// overwritten; false when the window has no such row.
bool Bios::ScrollRow(bool up, int lines, int top, int left, int bottom, int right, uint8_t attr, uint8_t page,
                     int index) {
  int cols = Cols(), rows = Rows();
  bottom = std::min(bottom, rows - 1);
  right = std::min(right, cols - 1);
  int height = bottom - top + 1;
  if (top > bottom || left > right || index >= height) return false;
  if (lines <= 0 || lines > height) lines = height;
  const int r = up ? top + index : bottom - index, from = up ? r + lines : r - lines;
  uint32_t base = PageBase(page);
  for (int c = left; c <= right; ++c) {
    uint32_t dst = base + uint32_t(r * cols + c) * 2;
    if (from >= top && from <= bottom) {
      uint32_t src = base + uint32_t(from * cols + c) * 2;
      Wb(dst, Rb(src));
      Wb(dst + 1, Rb(src + 1));
    } else {
      Wb(dst, ' ');
      Wb(dst + 1, attr);
    }
  }
  return true;
}

// T_SCROLL_ROW: the caller's 06h/07h registers, SI the rows done; ZF=1 once none is left.
void Bios::ScrollRowTrap() {
  uint16_t cx = CX(), dx = DX();
  int index = uint16_t(Reg(UC_X86_REG_ESI));
  int top = cx >> 8, bottom = std::min(dx >> 8, Rows() - 1);
  ScrollRow(AH() == 0x06, AL(), top, cx & 0xFF, bottom, dx & 0xFF, uint8_t(BX() >> 8), Bda(bda::kActivePage), index);
  SetFlag(kFlagZero, index + 1 >= bottom - top + 1);
}

void Bios::Teletype(uint8_t ch, uint8_t page, int attr) {
  if (page > 7) page = Bda(bda::kActivePage);
  uint16_t pos = BdaW(bda::CursorPos(page));
  int col = pos & 0xFF, row = pos >> 8;
  int cols = Cols(), rows = Rows();
  uint32_t base = PageBase(page);
  switch (ch) {
    case 7: {
      Tone t;
      t.divisor = 0x533;
      t.hz = double(kPitHz) / t.divisor;
      t.startMs = core.CyclesToMs(Now());
      t.durationMs = 500;  // the BIOS's bell length (its own timed loop, not emulated)
      core.tones.push_back(t);
      return;
    }
    case 8:
      if (col > 0) --col;
      break;
    case 10: ++row; break;
    case 13: col = 0; break;
    default:
      if (TextMode()) {
        uint32_t a = base + uint32_t(row * cols + col) * 2;
        Wb(a, ch);
        if (attr >= 0) Wb(a + 1, uint8_t(attr));
      }
      if (++col >= cols) {
        col = 0;
        ++row;
      }
      break;
  }
  if (row >= rows) {
    uint8_t fill = TextMode() ? Rb(base + uint32_t((rows - 1) * cols + col) * 2 + 1) : 0;
    Scroll(true, 1, 0, 0, rows - 1, cols - 1, fill, page);
    row = rows - 1;
  }
  SetBdaW(bda::CursorPos(page), uint16_t((row << 8) | col));
}

void Bios::Video() {
  uint8_t fn = AH();
  uint8_t al = AL();
  uint16_t bx = BX(), cx = CX(), dx = DX();
  uint8_t bh = uint8_t(bx >> 8), bl = uint8_t(bx);
  int cols = Cols();
  switch (fn) {
    case 0x00:
      SetVideoMode(al);
      if ((al & 0x7F) <= 7 && (al & 0x7F) != 6) SetAL(0x30);
      break;
    case 0x01:
      SetBda(bda::kCursorStart, uint8_t(cx >> 8));
      SetBda(bda::kCursorEnd, uint8_t(cx));
      core.crtc.regs[Crtc::kCursorStart] = uint8_t(CursorLinesFor(cx) >> 8);
      core.crtc.regs[Crtc::kCursorEnd] = uint8_t(CursorLinesFor(cx));
      break;
    case 0x02:
      if (bh < 8) SetBdaW(bda::CursorPos(bh), dx);
      break;
    case 0x03:
      SetDX(BdaW(bda::CursorPos(bh & 7)));
      SetCX(uint16_t((Bda(bda::kCursorStart) << 8) | Bda(bda::kCursorEnd)));
      break;
    case 0x05:
      if (al < 8) {
        SetBda(bda::kActivePage, al);
        SetBdaW(bda::kPageStart, uint16_t(BdaW(bda::kPageSize) * al));
      }
      break;
    case 0x06:
    case 0x07:
      if (fn == 6)
        Scroll(true, al, cx >> 8, cx & 0xFF, dx >> 8, dx & 0xFF, bh, Bda(bda::kActivePage));
      else
        Scroll(false, al, cx >> 8, cx & 0xFF, dx >> 8, dx & 0xFF, bh, Bda(bda::kActivePage));
      break;
    case 0x08: {
      uint16_t pos = BdaW(bda::CursorPos(bh & 7));
      uint32_t a = PageBase(bh & 7) + uint32_t((pos >> 8) * cols + (pos & 0xFF)) * 2;
      SetAX(TextMode() ? uint16_t(Rb(a) | (Rb(a + 1) << 8)) : 0);
      break;
    }
    case 0x09:
    case 0x0A: {
      if (!TextMode()) break;
      uint16_t pos = BdaW(bda::CursorPos(bh & 7));
      uint32_t base = PageBase(bh & 7);
      uint32_t start = uint32_t((pos >> 8) * cols + (pos & 0xFF));
      uint32_t limit = uint32_t(Rows() * cols);
      for (uint32_t i = 0; i < cx && start + i < limit; ++i) {
        uint32_t a = base + (start + i) * 2;
        Wb(a, al);
        if (fn == 9) Wb(a + 1, bl);
      }
      break;
    }
    case 0x0E: Teletype(al, Bda(bda::kActivePage)); break;
    case 0x0F:
      SetAX(uint16_t((cols << 8) | Bda(bda::kVideoMode) | (Bda(bda::kEgaInfo) & 0x80)));
      SetBX(uint16_t((Bda(bda::kActivePage) << 8) | bl));
      break;
    case 0x11:
      if (al == 0x12 || al == 0x02) {
        SetTextRows(Bda(bda::kVgaFlags) & 0x80 ? 43 : 50);
      } else if (al == 0x11 || al == 0x01) {
        SetTextRows(Bda(bda::kVgaFlags) & 0x80 ? 25 : 28);
      } else if (al == 0x14 || al == 0x04) {
        SetTextRows(25);
      } else if (al == 0x30) {
        SetCX(BdaW(bda::kCharHeight));
        SetDX(uint16_t((dx & 0xFF00) | Bda(bda::kRowsLess1)));
      }
      break;
    case 0x12:
      if (bl == 0x10) {
        SetBX(0x0003);
        SetCX(0x0009);
      } else if (bl == 0x30) {
        // 0: 200, 1: 350, 2: 400 scan lines for the next text mode set; 350 gives 43 rows.
        SetBda(bda::kVgaFlags, uint8_t(al == 1 ? (Bda(bda::kVgaFlags) | 0x80) : (Bda(bda::kVgaFlags) & 0x7F)));
        SetAL(0x12);
      }
      break;
    case 0x13: {
      uint16_t es = Seg(UC_X86_REG_ES), bp = uint16_t(Reg(UC_X86_REG_EBP));
      uint16_t saved = BdaW(bda::CursorPos(bh & 7));
      SetBdaW(bda::CursorPos(bh & 7), dx);
      for (uint16_t i = 0; i < cx; ++i) {
        uint8_t ch = Rb(Lin(es, uint16_t(bp + i * ((al & 2) ? 2 : 1))));
        int attr = (al & 2) ? Rb(Lin(es, uint16_t(bp + i * 2 + 1))) : bl;
        Teletype(ch, bh & 7, (ch == 7 || ch == 8 || ch == 10 || ch == 13) ? -1 : attr);
      }
      if (!(al & 1)) SetBdaW(bda::CursorPos(bh & 7), saved);
      break;
    }
    case 0x1A:
      if (al == 0) {
        SetAL(0x1A);
        SetBX((Bda(bda::kVideoMode) & 0x7F) == 7 ? 0x0007 : 0x0008);
      }
      break;
    default: break;
  }
}

}  // namespace pcsim
