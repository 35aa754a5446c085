// The text-screen library: text-mode screen, keyboard and sound services.
// X is a column, Y a row, both from 1. "Absolute" is the whole screen, "window" the current
// text window.
#pragma once
#include <stdint.h>
#include "platform/farptr.h"

extern uint8_t VideoMode;  // BIOS mode, bit 7 cleared
extern uint16_t ScreenColumns;
extern uint8_t ScreenRows;
extern bool InTextMode;        // modes 0 to 3 and 7
extern uint16_t VideoSegment;  // B000h in mode 7, else B800h plus the active page's start
extern uint8_t TextAttribute;
extern "C" bool BreakCheck;  // Ctrl-Break makes the next output print ^C and issue 23h

extern "C" void ScreenInit();  // module start-up: attribute under the cursor, window = screen
void RedetectVideo();          // refresh the variables; window := screen
void SetTextWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
void ClearWindow();
void MoveCursor(uint8_t x, uint8_t y);  // in the window
void MoveCursorAbs(uint8_t x, uint8_t y);
uint8_t CursorX();  // in the window
uint8_t CursorY();
void WriteAt(const uint8_t* s, uint8_t x, uint8_t y, uint8_t attr);          // absolute
void WriteAtInWindow(const uint8_t* s, uint8_t x, uint8_t y, uint8_t attr);  // maps mono attrs
void DrawFramedBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t frameAttr, uint8_t headerAttr,
                   const uint8_t* header);
bool SaveScreenRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, bool allocate, FarPtr* buffer);
void RestoreScreenRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, bool dispose, FarPtr* buffer);
void ReadCursorState(uint16_t* position, uint16_t* shape);  // position: low X, high Y
void PutCursorState(uint16_t position, uint16_t shape);
// The CRTC's cursor start and end lines as the screen shows them, read into `lines` or with
// `write` written back from it. A VGA BIOS that emulates the CGA's cursor lines may map the
// shape word to them otherwise than its own mode set did, so only the registers themselves
// come back exactly. Only on a VGA, whose CRTC reads back; elsewhere, where the shape word is
// all there is, nothing happens. A write leaves the index register as the read found it.
void CursorLines(uint8_t lines[2], bool write);
void CursorNormal();
void CursorTall();
void CursorBlock();
void CursorHidden();
void SetHighIntensity();
void SetLowIntensity();
uint16_t ReadKeyWord();  // waits, issuing interrupt 28h
void StartTone(uint16_t hertz);
void StopTone();
void Tone(uint16_t hertz, uint16_t ms);  // StartTone, WaitMs, StopTone
void WaitMs(uint16_t ms);

// Standard output, bound to the screen at start-up.
void WriteChar(char c);
void WriteStr(const uint8_t* s);  // length-prefixed
void WriteCStr(const char* s);    // zero-terminated
void WriteLn();                   // carriage return, line feed
