// The BIOS: its data area and interrupt table at start-up, the timer tick, the keyboard
// (IRQ 1 and 16h), video (10h), disk (13h and the drives' IRQs) and the small services, each
// the C++ half of a ROM entry that traps here.
#pragma once

#include "board/core.h"

namespace pcsim {

// Where in the ROM segment 15h/C0h's configuration table lies.
inline constexpr uint16_t kConfigurationTable = 0xE6F5;

// The BIOS's own state beyond its data area: plain values, which a snapshot copies.
struct BiosState {
  uint64_t waitUntil = 0;  // the end of the 86h wait in progress
  int pauseBytes = 0;
  double diskBusyMs = 0;
  bool diskReentrant = false;
  int diskDepth = 0;
  uint64_t diskCalls = 0;
};

struct Bios : CoreAccess, BiosState {
  explicit Bios(Core& c) : CoreAccess(c) {}
  void Init();

  // ---- timer, time of day, system and mouse (bios.cpp) ----
  void Tick();
  void Time();
  void System();
  void WaitBegin();
  void Mouse();

  // ---- keyboard (bios_keyboard.cpp) ----
  void KeyboardIrq();
  void KeyboardService();
  bool KeyBufferPush(uint16_t word);
  bool KeyBufferPeek(uint16_t& word) const;
  uint16_t KeyBufferPop();

  // ---- video (bios_video.cpp) ----
  void Video();
  void ScrollRowTrap();
  bool ScrollRow(bool up, int lines, int top, int left, int bottom, int right, uint8_t attr, uint8_t page, int index);
  void SetVideoMode(uint8_t mode);
  void SetTextRows(int rows);
  uint16_t CursorLinesFor(uint16_t word) const;
  void Teletype(uint8_t ch, uint8_t page, int attr = -1);
  void Scroll(bool up, int lines, int top, int left, int bottom, int right, uint8_t attr, uint8_t page);
  uint32_t PageBase(uint8_t page) const;
  int Rows() const { return Bda(bda::kRowsLess1) + 1; }
  int Cols() const { return BdaW(bda::kColumns); }
  bool TextMode() const;

  // ---- disk (bios.cpp) ----
  void DiskBegin();
  void DiskWait();
  void DiskEnd();
  bool DiskTransfer(DiskStore& disk, bool write, uint8_t& status);
};

}  // namespace pcsim
