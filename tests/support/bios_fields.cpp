/*
 * Turns a byte offset in the BIOS data area or in DOS's swappable data area into the name of the
 * field that covers it. Each area has its own constant table, and both public functions pass
 * theirs to one shared search. The result points to a string literal, so it stays valid and is not
 * freed, but it is null for an offset that no row covers.
 */
#include "bios_fields.h"

#include <cstddef>

namespace {
// A field covers `size` bytes from `offset`, the end excluded: 1Eh with size 32 covers 1Eh to 3Dh.
struct Field {
  uint16_t offset, size;
  const char* name;
};

// Rows must not overlap, since the first match wins. A1h to A7h and ACh to EFh have no row and so
// no name.
const Field kBiosFields[] = {
    {0x00, 8, "serial port addresses"},
    {0x08, 8, "printer port addresses"},
    {0x10, 2, "equipment word"},
    {0x12, 1, "POST flag"},
    {0x13, 2, "memory size"},
    {0x15, 2, "adapter memory"},
    {0x17, 1, "keyboard flags"},
    {0x18, 1, "keyboard flags 2"},
    {0x19, 1, "Alt-keypad number"},
    {0x1A, 2, "keyboard buffer head"},
    {0x1C, 2, "keyboard buffer tail"},
    {0x1E, 32, "keyboard buffer"},
    {0x3E, 1, "diskette recalibrate status and interrupt flag"},
    {0x3F, 1, "diskette motor status"},
    {0x40, 1, "diskette motor time-out"},
    {0x41, 1, "diskette status"},
    {0x42, 7, "diskette controller status"},
    {0x49, 1, "video mode"},
    {0x4A, 2, "screen columns"},
    {0x4C, 2, "video page size"},
    {0x4E, 2, "video page start"},
    {0x50, 16, "cursor positions"},
    {0x60, 2, "cursor shape"},
    {0x62, 1, "active video page"},
    {0x63, 2, "CRTC port"},
    {0x65, 1, "CRT mode register"},
    {0x66, 1, "CGA palette register"},
    {0x67, 4, "reset vector"},
    {0x6B, 1, "last unexpected interrupt"},
    {0x6C, 4, "tick count"},
    {0x70, 1, "midnight flag"},
    {0x71, 1, "Ctrl-Break flag"},
    {0x72, 2, "reset flag"},
    {0x74, 4, "hard disk status"},
    {0x78, 4, "printer time-outs"},
    {0x7C, 4, "serial time-outs"},
    {0x80, 2, "keyboard buffer start"},
    {0x82, 2, "keyboard buffer end"},
    {0x84, 1, "screen rows minus one"},
    {0x85, 2, "character height"},
    {0x87, 4, "EGA/VGA control"},
    {0x8B, 1, "diskette data rate"},
    {0x8C, 1, "hard disk status"},
    {0x8D, 1, "hard disk error"},
    {0x8E, 1, "hard disk interrupt flag"},
    {0x8F, 1, "diskette controller information"},
    {0x90, 4, "diskette media state"},
    {0x94, 2, "diskette cylinders"},
    {0x96, 1, "keyboard status"},
    {0x97, 1, "keyboard LED flags"},
    {0x98, 9, "user wait"},
    {0xA8, 4, "video save pointer"},
    {0xF0, 16, "inter-application area"},
};

// DOS's swappable data area, by the layout of DOS 3.10 and later.
const Field kSdaFields[] = {
    {0x00, 1, "critical-error byte"},
    {0x01, 1, "InDOS"},
    {0x02, 1, "critical-error drive"},
    {0x03, 1, "last error locus"},
    {0x04, 2, "last extended error"},
    {0x06, 1, "suggested action"},
    {0x07, 1, "error class"},
    {0x08, 4, "critical-error ES:DI"},
    {0x0C, 4, "DTA"},
    {0x10, 2, "current PSP"},
    {0x12, 2, "SP across int 23h"},
    {0x14, 2, "return code"},
    {0x16, 1, "current drive"},
    {0x17, 1, "Ctrl-Break checking"},
};

// N is deduced from the table, so a row can be added without changing a count.
template <size_t N>
const char* NameAt(const Field (&fields)[N], uint16_t offset) {
  // The sum is computed as int, so the end of the last BIOS row, F0h + 16 = 100h, does not wrap.
  for (const Field& f : fields)
    if (offset >= f.offset && offset < f.offset + f.size) return f.name;
  return nullptr;
}
}  // namespace

// For example, 6Dh lies in the row 6Ch with size 4 and gives "tick count".
const char* BiosFieldName(uint16_t offset) { return NameAt(kBiosFields, offset); }
// The rows run without a gap from 00h to 17h; 18h and above give null.
const char* SdaFieldName(uint16_t offset) { return NameAt(kSdaFields, offset); }
