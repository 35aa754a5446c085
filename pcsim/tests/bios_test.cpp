// BIOS video modes and pages, the disk call that stays busy or calls itself, and the mouse
// vector, as programs reach them through the interrupt table.
#include <gtest/gtest.h>

#include "pcsim/machine.h"
#include "test_support.h"

namespace {

using pcsim::Config;
using pcsim::Machine;
using pcsim_test::CallInt;
using pcsim_test::IntRegs;
using pcsim_test::Regs;

IntRegs Video(Machine& pc, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  IntRegs in;
  in.ax = ax;
  in.bx = bx;
  in.cx = cx;
  in.dx = dx;
  return CallInt(pc, 0x10, in);
}

TEST(Video, ModesSetColumnsRowsAndSegment) {
  Machine pc;
  EXPECT_EQ(pc.VideoMode(), 3);
  EXPECT_EQ(pc.ScreenColumns(), 80);
  Video(pc, 0x0001);
  EXPECT_EQ(pc.VideoMode(), 1);
  EXPECT_EQ(pc.ScreenColumns(), 40);
  EXPECT_TRUE(pc.InTextMode());
  Video(pc, 0x0013);
  EXPECT_FALSE(pc.InTextMode());
  EXPECT_EQ(Video(pc, 0x0F00).ax & 0xFF, 0x13);
  Video(pc, 0x0007);
  EXPECT_EQ(pc.ReadWord(pcsim::kBiosDataSegment, pcsim::bda::kCrtcPort), 0x3B4) << "monochrome CRTC";
  EXPECT_EQ(pc.GetCursorShape(), (pcsim::CursorShape{11, 12}));
  Config mono;
  mono.videoMode = 7;
  Machine m(mono);
  m.RunFor(10);
  EXPECT_NE(m.ScreenText(0).find("C:\\>"), std::string::npos) << "text at B000h";
}

TEST(Video, FontLoadsGive50Or43Rows) {
  Machine pc;
  Video(pc, 0x1112);
  EXPECT_EQ(pc.ScreenRows(), 50);
  Video(pc, 0x1201, 0x0030);  // 350 scan lines
  Video(pc, 0x0003);
  Video(pc, 0x1112);
  EXPECT_EQ(pc.ScreenRows(), 43);
  Video(pc, 0x1114);
  EXPECT_EQ(pc.ScreenRows(), 25);
}

// Cursor, page and scroll state read back within one program, before the interpreter writes.
TEST(Video, PagesCursorAndScroll) {
  Machine pc;
  auto out =
      pcsim_test::CallInts(pc, {
                                   {0x10, Regs(0x0501)},                     // page 1
                                   {0x10, Regs(0x0200, 0x0100, 0, 0x0510)},  // cursor of page 1 to row 5, column 16
                                   {0x10, Regs(0x0941, 0x011E, 3)},          // 'A' in 1Eh three times at the cursor
                                   {0x10, Regs(0x0300, 0x0100)},             // read the cursor back
                                   {0x10, Regs(0x0800, 0x0100)},             // read character and attribute
                                   {0x10, Regs(0x0601, 0x7000, 0x0000, 0x184F)},  // scroll page 1 up one line
                                   {0x10, Regs(0x0100, 0, 0x2000)},               // hide the cursor
                                   {0x10, Regs(0x0F00)},
                               });
  EXPECT_EQ(out[3].dx, 0x0510);
  EXPECT_EQ(out[4].ax, 0x1E41);
  EXPECT_EQ(out[7].bx >> 8, 1) << "active page";
  EXPECT_EQ(pc.ActivePage(), 1);
  EXPECT_EQ(pc.ReadWord(pcsim::kBiosDataSegment, pcsim::bda::kPageStart), 0x1000);
  EXPECT_EQ(pc.ScreenText(4).substr(0x10, 3), "AAA");
  EXPECT_EQ(pc.ScreenAttr(4, 0x12), 0x1E);
  EXPECT_EQ(pc.ScreenAttr(24, 70), 0x70);
  EXPECT_TRUE(pc.CursorHidden());
}

// Function 07h moves a window's rows down and blanks the rows it uncovers at the top; rows
// outside the window stay where they are.
TEST(Video, ScrollDownWithinAWindow) {
  Machine pc;
  auto out =
      pcsim_test::CallInts(pc, {
                                   {0x10, Regs(0x0200, 0, 0, 0x0310)},            // cursor to row 3, column 16
                                   {0x10, Regs(0x0942, 0x0017, 3)},               // "BBB" in 17h
                                   {0x10, Regs(0x0200, 0, 0, 0x0A10)},            // cursor to row 10, column 16
                                   {0x10, Regs(0x0943, 0x0017, 3)},               // "CCC", below the window
                                   {0x10, Regs(0x0702, 0x4E00, 0x0200, 0x0950)},  // rows 2 to 9 down two lines, 4Eh
                               });
  EXPECT_EQ(out.size(), 5u);
  EXPECT_EQ(pc.ScreenText(5).substr(0x10, 3), "BBB");
  EXPECT_EQ(pc.ScreenAttr(5, 0x10), 0x17);
  EXPECT_EQ(pc.ScreenText(3).substr(0x10, 3), "   ");
  EXPECT_EQ(pc.ScreenAttr(2, 0x10), 0x4E) << "uncovered rows take the fill attribute";
  EXPECT_EQ(pc.ScreenAttr(3, 0x10), 0x4E);
  EXPECT_EQ(pc.ScreenText(10).substr(0x10, 3), "CCC") << "a row below the window";
}

// A disk call held busy keeps interrupts enabled: the timer goes on while it waits.
TEST(Disk, BusyCallLetsInterruptsThrough) {
  Machine pc;
  pc.SetDiskBusy(300);
  uint64_t irqs = pc.IrqCount(0);
  double t = pc.NowMs();
  auto r = pc.Run("PC_disk");
  ASSERT_TRUE(r.finished) << pc.Fault();
  EXPECT_EQ(r.code, 1);
  EXPECT_GE(pc.NowMs() - t, 300);
  EXPECT_GE(pc.IrqCount(0) - irqs, 5u);
}

// In re-entrant mode the disk service calls itself once through the vector, so a hook sees
// itself entered twice.
TEST(Disk, ReentrantCallNestsOnce) {
  Machine pc;
  pc.SetDiskBusy(0, true);
  auto r = pc.Run("PC_disk");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(pc.DiskCalls(), 2u);
}

// Sectors written to the hard disk and to drive A: read back as written, across a track's
// end; a sector past the disk's end is not found; unwritten sectors read as zeros.
TEST(Disk, SectorsReadBackAsWritten) {
  Machine pc;
  std::vector<uint8_t> data(256);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + 3);
  auto out = pcsim_test::CallInts(
      pc,
      {
          {0x13, Regs(0x0800, 0, 0, 0x0080)},            // hard disk geometry
          {0x13, Regs(0x0302, 0x0500, 0x0011, 0x0080)},  // two sectors from 0/0/17 on: 0/0/17, 0/1/1
          {0x13, Regs(0x0202, 0x0900, 0x0011, 0x0080)},
          {0x13, Regs(0x0301, 0x0500, 0x2712, 0x0100)},  // drive A:, cylinder 39, head 1, sector 18
          {0x13, Regs(0x0201, 0x0D00, 0x2712, 0x0100)},
          {0x13, Regs(0x0201, 0x0D00, 0x2811, 0x0080)},  // cylinder 40: past the hard disk
          {0x13, Regs(0x0201, 0x1100, 0x0001, 0x0080)},  // never written
      },
      data);
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(out[0].cx, 0x2711) << "39 cylinders above the first, 17 sectors";
  EXPECT_EQ(out[0].dx, 0x0301) << "4 heads, one disk";
  for (int i : {1, 2, 3, 4}) EXPECT_FALSE(out[size_t(i)].Carry()) << i;
  EXPECT_EQ(out[2].ax, 0x0002);
  EXPECT_TRUE(out[5].Carry());
  EXPECT_EQ(out[5].ax >> 8, 0x04) << "sector not found";
  uint32_t base = uint32_t(pc.LastResult().psp) << 4;
  EXPECT_EQ(pc.ReadMem(base + 0x900, 1024), pc.ReadMem(base + 0x500, 1024));
  EXPECT_EQ(pc.ReadMem(base + 0xD00, 512), pc.ReadMem(base + 0x500, 512));
  EXPECT_EQ(pc.ReadMem(base + 0x1100, 512), std::vector<uint8_t>(512, 0));
}

// 15h's wait (86h) halts with the timer running and ends at the first interrupt after its
// time; the memory sizes (88h, E801h) say there is no memory above 1 MB; E820h is not offered.
TEST(System, WaitLetsTheTimerRunAndMemorySizesSayNoExtendedMemory) {
  Machine pc;
  const uint64_t ticks = pc.IrqCount(0);
  const double start = pc.NowMs();
  auto out = pcsim_test::CallInts(pc, {{0x15, Regs(0x8600, 0, 0x0007, 0xA120)},  // 500,000 us
                                       {0x15, Regs(0x8800)},
                                       {0x15, Regs(0xE801, 1, 2, 3)},
                                       {0x15, Regs(0xE820)}});
  EXPECT_GE(pc.NowMs() - start, 500);
  EXPECT_LT(pc.NowMs() - start, 600);
  EXPECT_GE(pc.IrqCount(0) - ticks, 9u);
  EXPECT_EQ(out[0].ax >> 8, 0);
  EXPECT_FALSE(out[0].Carry());
  EXPECT_EQ(out[1].ax, 0);
  EXPECT_EQ(std::vector<uint16_t>({out[2].ax, out[2].bx, out[2].cx, out[2].dx}), std::vector<uint16_t>(4, 0));
  EXPECT_FALSE(out[2].Carry());
  EXPECT_EQ(out[3].ax >> 8, 0x86);
  EXPECT_TRUE(out[3].Carry());
}

TEST(Mouse, PresentOrNullVector) {
  Machine none;
  EXPECT_EQ(none.Vector(0x33), (pcsim::FarPtr{0, 0}));
  Config cfg;
  cfg.mouse = true;
  Machine pc(cfg);
  EXPECT_NE(pc.Vector(0x33).segment, 0);
  IntRegs in;
  in.ax = 0;
  IntRegs out = CallInt(pc, 0x33, in);
  EXPECT_EQ(out.ax, 0xFFFF);
  EXPECT_EQ(out.bx, 2);
}

}  // namespace
