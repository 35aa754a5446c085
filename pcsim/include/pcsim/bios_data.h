// The BIOS data area at 0040:0000 as pcsim's BIOS keeps it: the offsets its BIOS, its DOS and
// the scenarios name, and the bits of the shift-flag bytes.
#pragma once

#include <cstdint>

namespace pcsim {

inline constexpr uint16_t kBiosDataSegment = 0x0040;

namespace bda {
inline constexpr uint16_t kEquipment = 0x10;     // word: the installed hardware (11h)
inline constexpr uint16_t kMemoryKb = 0x13;      // word: conventional memory (12h)
inline constexpr uint16_t kShiftFlags = 0x17;    // the shift keys and locks in effect
inline constexpr uint16_t kShiftFlags2 = 0x18;   // the shift keys held down
inline constexpr uint16_t kAltKeypad = 0x19;     // the code typed so far on the keypad with Alt
inline constexpr uint16_t kKeyHead = 0x1A;       // word: the key buffer's next word out
inline constexpr uint16_t kKeyTail = 0x1C;       // word: the key buffer's next free place
inline constexpr uint16_t kKeyRing = 0x1E;       // 16 words: the key buffer at start-up
inline constexpr uint16_t kFloppyStatus = 0x3E;  // bit 7: the diskette's interrupt came
inline constexpr uint16_t kMotorCount = 0x40;    // ticks until the diskette's motor stops
inline constexpr uint16_t kVideoMode = 0x49;
inline constexpr uint16_t kColumns = 0x4A;      // word
inline constexpr uint16_t kPageSize = 0x4C;     // word: bytes of one display page
inline constexpr uint16_t kPageStart = 0x4E;    // word: the active page's offset
inline constexpr uint16_t kCursorPos = 0x50;    // 8 words, one per page: row high, column low
inline constexpr uint16_t kCursorEnd = 0x60;    // the cursor's last scan line
inline constexpr uint16_t kCursorStart = 0x61;  // the cursor's first scan line (bits 5-6: off)
inline constexpr uint16_t kActivePage = 0x62;
inline constexpr uint16_t kCrtcPort = 0x63;  // word: 3D4h colour, 3B4h monochrome
inline constexpr uint16_t kTicks = 0x6C;     // dword: timer ticks since midnight
inline constexpr uint16_t kTicksHigh = 0x6E;
inline constexpr uint16_t kMidnight = 0x70;  // set when the count passed midnight
inline constexpr uint16_t kBreak = 0x71;     // bit 7: Ctrl-Break was pressed
inline constexpr uint16_t kHardDisks = 0x75;
inline constexpr uint16_t kKeyBufferStart = 0x80;  // word: the key buffer's first place
inline constexpr uint16_t kKeyBufferEnd = 0x82;    // word: one past its last
inline constexpr uint16_t kRowsLess1 = 0x84;       // text rows on the screen, less one
inline constexpr uint16_t kCharHeight = 0x85;      // word: scan lines of a character
inline constexpr uint16_t kEgaInfo = 0x87;
inline constexpr uint16_t kEgaSwitches = 0x88;
inline constexpr uint16_t kVgaFlags = 0x89;
inline constexpr uint16_t kFixedDiskDone = 0x8E;   // FFh: the hard disk's interrupt came
inline constexpr uint16_t kKeyboardFlags3 = 0x96;  // bit 4: an enhanced keyboard; bit 1: E0 seen

inline constexpr uint16_t CursorPos(int page) { return uint16_t(kCursorPos + 2 * page); }
}  // namespace bda

// Bits of the shift flags (0040:0017); 0040:0018 has the first four for the left Ctrl and Alt
// and SysRq, then the locks held down.
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;
inline constexpr uint8_t kScrollLock = 0x10;
inline constexpr uint8_t kNumLock = 0x20;
inline constexpr uint8_t kCapsLock = 0x40;
inline constexpr uint8_t kInsert = 0x80;

}  // namespace pcsim
