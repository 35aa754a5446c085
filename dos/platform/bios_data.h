// The BIOS data area at 0040:0000: the offsets the program uses, one list for C++ (bios.h
// makes far pointers of them) and for the .S files.
#pragma once

#define BIOS_DATA_SEGMENT 0x0040
#define BIOS_DATA_SHIFT_FLAGS 0x17
#define BIOS_SHIFT_KEYS 0x0F       //   the shift keys held: 1 Right, 2 Left Shift, 4 Ctrl, 8 Alt
#define BIOS_SHIFT_INSERT 0x80     //   insert mode
#define BIOS_DATA_KEY_HEAD 0x1A    // word: offset in 0040h of the oldest waiting key
#define BIOS_DATA_KEY_TAIL 0x1C    // word: where the next key goes; head = tail: none
#define BIOS_DATA_KEY_BUFFER 0x1E  // the standard key buffer, 16 words, up to 003Eh
#define BIOS_DATA_KEY_BUFFER_SIZE 0x20
#define BIOS_DATA_VIDEO_MODE 0x49
#define BIOS_DATA_COLUMNS 0x4A           // word
#define BIOS_DATA_PAGE_START 0x4E        // the active page's offset in video memory
#define BIOS_DATA_CURSOR_POSITIONS 0x50  // a word per page: low byte column, high byte row
#define BIOS_DATA_ACTIVE_PAGE 0x62
#define BIOS_DATA_CRTC_PORT 0x63         // word: the CRTC's index port
#define BIOS_DATA_TICK_COUNT 0x6C        // dword, 18.2 Hz
#define BIOS_DATA_BREAK_FLAG 0x71        // bit 7: Ctrl-Break pressed; bits 0-6 unused
#define BIOS_DATA_KEY_BUFFER_START 0x80  // word: the key buffer's first offset (AT and later)
#define BIOS_DATA_KEY_BUFFER_END 0x82    // word: the offset just past its last word
#define BIOS_DATA_ROWS_MINUS_ONE 0x84    // EGA and later; 0 on MDA and CGA
#define BIOS_DATA_KEYBOARD_STATUS 0x96
#define BIOS_KEYBOARD_ENHANCED 0x10  //   an enhanced (101-key) keyboard
#define BIOS_DATA_COMM_AREA 0xF0     // the intra-application communication area, 16 bytes
