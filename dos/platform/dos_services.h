// Thin wrappers over the DOS services the program's own code uses (interrupt 21h).
#pragma once
#include <stdint.h>
#include "platform/farptr.h"

FarPtr GetVector(uint8_t vector);                // 21h/35h
void SetVector(uint8_t vector, FarPtr handler);  // 21h/25h
FarPtr GetDta();                                 // 21h/2Fh
void SetDta(FarPtr dta);                         // 21h/1Ah
uint16_t GetDosVersion();                        // 21h/30h: major in the high byte, minor in the low
FarPtr GetInDosPtr();                            // 21h/34h
bool GetBreakCheck();                            // 21h/33h AL=00h
void SetBreakCheck(bool on);                     // 21h/33h AL=01h
uint16_t GetCurrentPsp();                        // 21h/51h
void SetCurrentPsp(uint16_t psp);                // 21h/50h

// DOS versions as GetDosVersion returns them. The minor number counts hundredths, so 3.10 is
// minor 10 (030Ah).
constexpr uint16_t DosVersionOf(uint8_t major, uint8_t minor) { return uint16_t(major << 8 | minor); }
inline constexpr uint16_t Dos200 = DosVersionOf(2, 0);
inline constexpr uint16_t Dos300 = DosVersionOf(3, 0);
inline constexpr uint16_t Dos310 = DosVersionOf(3, 10);
// OS/2's DOS sessions report the OS/2 version: major 10 under OS/2 1.x, 20 under 2.x.
inline constexpr uint8_t Os2DosMajor = 10;
void DirectConsoleOut(char c);                             // 21h/06h with DL != FFh
void KeepResident(uint8_t exitCode, uint16_t paragraphs);  // 21h/31h; returns only if DOS refuses
[[noreturn]] void TerminateProcess(uint8_t exitCode);      // 21h/4Ch
void CloseHandle(uint16_t handle);                         // 21h/3Eh, errors ignored
void FreeMemoryBlock(uint16_t segment);                    // 21h/49h, errors ignored

// File services for programs that need them (the test programs). Each returns the DOS
// error code in the high bits when the carry came back set: result < 0 means failure.
int32_t CreateFile(const char* asciizName, uint16_t attributes);   // 21h/3Ch
int32_t WriteFile(uint16_t handle, const void* data, uint16_t n);  // 21h/40h
