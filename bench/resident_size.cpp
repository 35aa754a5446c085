// What TALLEX keeps in memory once resident, part by part from its link map, and the resident
// block as DOS reports it after loading it on the emulated PC. Also the start-up part, which
// is loaded with the program but runs above that block and goes with the process.
#include "link_map.h"

#include <pcsim/machine.h>

#include <cstdio>
#include <string>

namespace {

struct Part {
  const char* what;
  long bytes;
};

long Symbol(const LinkMap& map, const char* name) {
  const auto value = map.Symbol(name);
  if (!value) std::fprintf(stderr, "%s is not in TALLEX.map\n", name);
  return value.value_or(0);
}

long Section(const LinkMap& map, const char* name) { return map.SectionSize(name).value_or(0); }
long Address(const LinkMap& map, const char* name) { return map.SectionAddress(name).value_or(0); }

}  // namespace

int main() {
  const LinkMap map("TALLEX");
  if (!map.Loaded()) {
    std::fprintf(stderr, "TALLEX.map not found\n");
    return 1;
  }
  const long paragraphs = Symbol(map, "ResidentParagraphs");
  const long heapStart = Symbol(map, "HeapParagraphs") * 16;
  const Part parts[] = {
      {"PSP", 0x100},
      // Each up to the next, so that the alignment between them is counted.
      {"code", Address(map, ".rodata") - 0x100},
      {"read-only data", Address(map, ".data") - Address(map, ".rodata")},
      {"data", Symbol(map, "ImageEnd") - Address(map, ".data")},
      {"BSS (and its alignment)", Symbol(map, "StackBottom") - Symbol(map, "ImageEnd")},
      {"stack", Symbol(map, "StackTop") - Symbol(map, "StackBottom")},
      {"to the heap's paragraph", heapStart - Symbol(map, "StackTop")},
      {"paragraph of the allocation pointer", 16},
      {"heap", (paragraphs - 1) * 16 - heapStart},
  };
  long sum = 0;
  std::printf("%-38s %7s\n", "resident part", "bytes");
  for (const Part& p : parts) {
    std::printf("%-38s %7ld\n", p.what, p.bytes);
    sum += p.bytes;
  }
  std::printf("%-38s %7ld  (%ld paragraphs)\n", "total", sum, paragraphs);
  if (sum != paragraphs * 16) std::printf("the parts do not add up to the resident block\n");
  std::printf("%-38s %7ld  (not resident)\n", "start-up part", Section(map, ".startup"));

  pcsim::Machine pc;
  const pcsim::RunResult run = pc.Run("TALLEX.COM");
  if (run.type != pcsim::ExitType::Resident) {
    std::printf("TALLEX did not stay resident on the emulated PC\n");
    return 1;
  }
  for (const pcsim::Mcb& m : pc.Mcbs()) {
    if (m.owner != run.psp) continue;
    const char* what = m.segment + 1 == run.psp ? "program" : "environment";
    std::printf("DOS memory block: %-20s %7u  (%u paragraphs)\n", what, m.size * 16u, unsigned(m.size));
  }
  return 0;
}
