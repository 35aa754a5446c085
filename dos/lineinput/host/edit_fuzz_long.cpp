// The long fuzz run, outside CTest: edit_fuzz_long [edits [seed]].
#include <stdio.h>
#include <stdlib.h>

#include "lineinput/host/edit_fuzz.h"

int main(int argc, char** argv) {
  uint32_t edits = argc > 1 ? uint32_t(strtoul(argv[1], nullptr, 0)) : 200000;
  uint32_t seed = argc > 2 ? uint32_t(strtoul(argv[2], nullptr, 0)) : 12345;
  FuzzCounts counts;
  // Spread the work over many seeds so that one bad stretch does not hide the rest.
  for (uint32_t done = 0; done < edits; done += 1000, ++seed) {
    std::string f = FuzzEditString(seed, 1000, counts);
    if (f.empty()) f = FuzzReadEditCommand(seed, 10000, counts);
    if (!f.empty()) {
      printf("FAULT: %s\n", f.c_str());
      return 1;
    }
  }
  printf("%llu edits, %llu keys, %llu lookups: no fault\n", (unsigned long long)counts.Edits,
         (unsigned long long)counts.Keys, (unsigned long long)counts.Lookups);
  return 0;
}
