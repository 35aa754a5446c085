# Turns the ROM binary IN into a C++ header OUT holding it as kRomImage.
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUT} "// Generated from rom/bios.S; do not edit.\n#pragma once\n"
  "namespace pcsim {\ninline constexpr unsigned char kRomImage[] = {${bytes}};\n}\n")
