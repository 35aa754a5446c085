// The source line of an address in TALLEX, read from the line tables of its linked ELF file.
#pragma once

#include <cstdint>
#include <string>

namespace sweep {

// "popup/hooks.S:117", or "?" where the ELF holds no line for it.
std::string SourceLine(uint16_t offset);

}  // namespace sweep
