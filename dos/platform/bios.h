// The BIOS data area and the BIOS services the program's own code uses.
#pragma once
#include <stdint.h>
#include "platform/bios_data.h"
#include "platform/farptr.h"

constexpr FarPtr BiosData(uint16_t offset) { return MakeFar(BIOS_DATA_SEGMENT, offset); }
inline constexpr FarPtr BiosShiftFlags = BiosData(BIOS_DATA_SHIFT_FLAGS);
inline constexpr FarPtr BiosKeyHead = BiosData(BIOS_DATA_KEY_HEAD);
inline constexpr FarPtr BiosKeyTail = BiosData(BIOS_DATA_KEY_TAIL);
inline constexpr FarPtr BiosKeyBufferStart = BiosData(BIOS_DATA_KEY_BUFFER_START);
inline constexpr FarPtr BiosKeyBufferEnd = BiosData(BIOS_DATA_KEY_BUFFER_END);
static_assert(BIOS_DATA_KEY_HEAD + 2 == BIOS_DATA_KEY_TAIL && BIOS_DATA_KEY_TAIL + 2 == BIOS_DATA_KEY_BUFFER &&
                  BIOS_DATA_KEY_BUFFER + BIOS_DATA_KEY_BUFFER_SIZE == 0x3E,
              "the key buffer's head and tail words, then its standard place, 001Eh up to 003Eh");
inline constexpr FarPtr BiosVideoMode = BiosData(BIOS_DATA_VIDEO_MODE);
inline constexpr FarPtr BiosColumns = BiosData(BIOS_DATA_COLUMNS);
inline constexpr FarPtr BiosPageStart = BiosData(BIOS_DATA_PAGE_START);
inline constexpr FarPtr BiosActivePage = BiosData(BIOS_DATA_ACTIVE_PAGE);
inline constexpr FarPtr BiosCrtcPort = BiosData(BIOS_DATA_CRTC_PORT);
inline constexpr FarPtr BiosTickCount = BiosData(BIOS_DATA_TICK_COUNT);
inline constexpr FarPtr BiosBreakFlag = BiosData(BIOS_DATA_BREAK_FLAG);
inline constexpr FarPtr BiosRowsMinusOne = BiosData(BIOS_DATA_ROWS_MINUS_ONE);
inline constexpr FarPtr BiosKeyboardStatus = BiosData(BIOS_DATA_KEYBOARD_STATUS);
inline constexpr FarPtr BiosCommArea = BiosData(BIOS_DATA_COMM_AREA);  // the registry uses 4 bytes
inline FarPtr BiosCursorPosition(uint8_t page) { return BiosData(uint16_t(BIOS_DATA_CURSOR_POSITIONS + 2 * page)); }
inline constexpr uint8_t ShiftInsertBit = BIOS_SHIFT_INSERT;

// Text-mode video memory: the monochrome adapter's, and the colour adapters' page 0.
inline constexpr uint16_t MonoTextSegment = 0xB000;
inline constexpr uint16_t ColourTextSegment = 0xB800;

inline FarPtr InterruptTableEntry(uint8_t vector) { return MakeFar(0, uint16_t(vector * 4)); }

// The insert state the BIOS keeps in bit 7 of 0040:0017, which programs follow. The setter
// changes only that bit, with interrupts held off against the keyboard handler's own updates.
bool BiosInsertOn();
void PutBiosInsert(bool on);

// The configuration the BIOS reports (15h/C0h): feature byte 1 and two of its bits.
inline constexpr uint16_t BiosConfigFeatureByte1 = 5;
inline constexpr uint8_t BiosFeatureSecondPic = 0x40;     // a second 8259 at A0h
inline constexpr uint8_t BiosFeatureKeyIntercept = 0x10;  // 09h calls 15h function 4Fh

inline constexpr FarPtr BiosModelByte = MakeFar(0xF000, 0xFFFE);
inline constexpr uint8_t ModelAt = 0xFC;

// Whether a second 8259 is cascaded at ports A0h/A1h: from the configuration the BIOS reports
// (15h/C0h, feature byte 1 bit 6), or where the BIOS knows no such call, from the model byte
// (an AT). On a PC or XT, port A0h is the NMI mask: writing it there is harmful.
bool HasSecondInterruptController();
// Whether the BIOS's keyboard interrupt offers each scan code to the keyboard intercept
// (15h function 4Fh): feature byte 1 bit 4 of its configuration; false where it reports none.
bool BiosCallsKeyIntercept();

// Interrupt 16h keyboard service.
uint16_t BiosReadKey();  // AH=00h, waits
