// Code page 437, the PC's character set, for terminals and text dumps: a library of its own,
// so that what only shows screens as text does not link the emulator.
#pragma once
#include <cstdint>
#include <string>

namespace pcsim {

// A character of code page 437 as UTF-8 (box drawing, accents, the glyphs of 01h-1Fh).
std::string Cp437ToUtf8(uint8_t c);

}  // namespace pcsim
