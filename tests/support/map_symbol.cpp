// For scripts: prints a global symbol's offset in a DOS program, from its linker map, in
// hexadecimal without a prefix; exits with 1 when the map or the symbol is missing.
//   map_symbol PROGRAM SYMBOL         (PROGRAM as in dosbin: TALLEX)
#include <cstdio>

#include "link_map.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROGRAM SYMBOL\n", argv[0]);
    return 2;
  }
  const auto offset = LinkMap(argv[1]).Symbol(argv[2]);
  if (!offset) {
    std::fprintf(stderr, "%s is not in %s.map\n", argv[2], argv[1]);
    return 1;
  }
  std::printf("%X\n", unsigned(*offset));
  return 0;
}
