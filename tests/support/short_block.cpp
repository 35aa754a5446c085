/*
 * Starts TALLEX, waits until its main body runs, then lowers the block end in its PSP.
 */
#include "short_block.h"

#include "link_map.h"

pcsim::RunResult RunTallexInShortBlock(pcsim::Machine& pc, uint16_t paragraphs) {
  const auto main = LinkMap("TALLEX").Symbol("ProgramMain");
  if (!main || !pc.Start("TALLEX.COM")) return {};
  const uint16_t psp = pc.CurrentPsp();
  const uint32_t base = uint32_t(psp) * 16;
  const int inMain = pc.AddCounter(base + *main, base + *main + 1);
  while (pc.InstructionCount(inMain) == 0 && pc.ProgramRunning()) pc.RunInstructions(200);
  const uint16_t end = uint16_t(psp + paragraphs);
  // Stored low byte first: PSP 1000h with 100h paragraphs ends at 1100h, written 00 11.
  pc.WriteMem(base + 2, {uint8_t(end), uint8_t(end >> 8)});
  return pc.WaitForExit();
}
