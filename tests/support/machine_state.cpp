/*
 * Copies the state of an emulated PC at one moment and lists how two such moments differ, leaving
 * out what kMayChange describes. Take does the copying, while TakeAtRest and TakeLike first run
 * the machine to a suitable moment. Compare walks the memory between the spans that Ranges gives,
 * then the chips, DOS's own values, the waiting keys and the tick count. The keys and the count
 * lie in spans the memory walk skips, because they follow rules of their own. Name turns an
 * address into a place a reader can recognise, from the BIOS fields, the DOS data, the link map or
 * the memory chain.
 */
#include "machine_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "bios_fields.h"
#include "popup/manager_state.h"

namespace machine_state {

namespace {

namespace bda = pcsim::bda;
constexpr uint32_t kBiosData = uint32_t(pcsim::kBiosDataSegment) << 4;
// Head, tail and the 16 words; the tick count and the midnight flag.
constexpr uint32_t kKeyRing = kBiosData + bda::kKeyHead, kKeyRingEnd = kBiosData + bda::kFloppyStatus;
constexpr uint32_t kTicks = kBiosData + bda::kTicks, kTicksEnd = kBiosData + bda::kBreak;
constexpr uint32_t kFreeStack = 512;  // bytes below SP that the comparison leaves alone
// The timer counts 65536 input clocks for each BIOS tick, so this converts a difference in
// State::cycles to ticks.
constexpr uint64_t kCyclesPerTick = uint64_t(65536) * pcsim::kInstructionsPerPitClock;

// The list itself: Ranges() below gives each entry its addresses, in the same order.
const std::vector<MayChangeEntry> kMayChange = {
    {"the BIOS tick count and its midnight flag (0040:006C-0070)",
     "time goes on between the two moments; the count is compared with the emulated time "
     "that passed instead (18.2 a second, within 2 ticks)"},
    {"the BIOS keyboard buffer's head, tail and words (0040:001A-003D)",
     "the keys typed for the dialog went through it, so the pointers moved and the words keep "
     "the keys read; what waits in it is compared key by key instead: the keys that waited "
     "before, in their order, then only keys typed for the program meanwhile"},
    {"TALLEX's ManagerState (kept in its code segment), and its data and the heap behind it "
     "(its .data and .bss to the end of its block), but not HeapAllocPtr",
     "TALLEX's own resident state moves with every pop-up: the request's countdown and tick, "
     "the dialog's last text (offered at the next pass), the editor's buffers, its stacks; its "
     "PSP, code and constants must stay, and the heap must be given back whole"},
    {"512 bytes below the stack pointer (on one stack, the higher of the two moments' SP)",
     "the free stack is everybody's: interrupt frames and the dispatcher's register block land "
     "below SP, and between the moments the program's own calls open frames there"},
    {"the blocks of resident programs that count interrupts (CNTTSR, CALLTSR)",
     "they count every interrupt that passes them, and interrupts go on while the dialog is open"},
    {"the 8259s' request registers",
     "a device's request may wait at either moment, as the timer's tick falls due in its own "
     "time; a request the pop-up lost shows in the interrupt counts of CNTTSR and the sweep, "
     "and the masks and in-service registers are compared whole"},
    {"the reload value of the 8253's channel 2, when a tone sounded between the moments",
     "the beep sets it; the chip cannot tell a program its reload value, so no program can put "
     "it back (the BIOS's own beep at a BEL does the same); its mode and port 61h must come "
     "back"},
    {"the BIOS's drive interrupt flags (0040:003E bit 7, 0040:008E), when a drive's interrupt "
     "came between the moments",
     "the BIOS's IRQ 6 and IRQ 14 handlers record each interrupt there for the disk service "
     "that waits for it, and one that no call waited for stays recorded"},
    {"the block of a foreground program that ran between the moments",
     "its own work (the sweep's CANARY checks its registers and memory itself and ends with a "
     "code if anything changed under it)"},
};

// Linear addresses, with `end` the first byte after the range.
struct Range {
  uint32_t begin, end;
};

// The block's MCB is the paragraph just before the PSP, and the word at its offset 3 is the size
// in paragraphs. PSP 1000h with size 0020h ends at 10000h + 200h = 10200h, the first byte after
// the block.
uint32_t BlockEnd(const State& s, uint16_t psp) {
  const uint32_t mcb = uint32_t(psp - 1) << 4;
  return (uint32_t(psp) << 4) + uint32_t(s.memory[mcb + 3] | s.memory[mcb + 4] << 8) * 16;
}

// Only the low 16 bits of ESP count as the stack pointer here.
uint32_t StackAt(const pcsim::Registers& r) { return (uint32_t(r.ss) << 4) + uint16_t(r.esp); }

// Returns the ranges in ascending order without overlaps, which Compare needs for its single pass
// through memory. Block sizes are read from `before`, so a block is left out as far as it reached
// at the first moment.
std::vector<Range> Ranges(const State& before, const State& after, const Scene& scene) {
  std::vector<Range> r = {{kTicks, kTicksEnd}, {kKeyRing, kKeyRingEnd}};
  // Without a PSP or a map none of TALLEX's memory is left out here.
  if (scene.tallexPsp && scene.tallexMap) {
    const uint32_t base = uint32_t(scene.tallexPsp) << 4;
    const uint32_t data = base + scene.tallexData;
    const uint32_t heapPtr = base + scene.tallexHeapAllocPtr;
    const uint32_t manager = base + scene.tallexManagerState;
    r.push_back({manager, manager + MANAGER_STATE_SIZE});
    // This range and the next leave a gap of four bytes at heapPtr, so that Compare still checks
    // HeapAllocPtr. The pointer has to lie at or above the start of the data.
    r.push_back({data, heapPtr});
    r.push_back({heapPtr + 4, BlockEnd(before, scene.tallexPsp)});
  }
  // On one stack, below the higher of the two stack pointers: the frames the program itself
  // has open at the lower one are its own work.
  const bool oneStack = before.regs.ss == after.regs.ss;
  for (const State* s : {&before, &after}) {
    // With one stack and SP at 0800h before and 07F0h after, both passes give 0600h-0800h of that
    // segment, and merging drops the duplicate. With two stacks each gets a range below its own
    // pointer.
    const uint32_t sp = oneStack ? std::max(StackAt(before.regs), StackAt(after.regs)) : StackAt(s->regs);
    // The addresses are unsigned, so a stack pointer within 512 bytes of address 0 is clamped
    // instead of wrapping round.
    r.push_back({sp >= kFreeStack ? sp - kFreeStack : 0, sp});
  }
  for (uint16_t psp : scene.counters) r.push_back({uint32_t(psp) << 4, BlockEnd(before, psp)});
  // This covers the byte at 0040:008E only; bit 7 of 0040:003E shares its byte with bits that must
  // stay, so Compare handles it separately.
  if (after.driveIrqs != before.driveIrqs)
    r.push_back({kBiosData + bda::kFixedDiskDone, kBiosData + bda::kFixedDiskDone + 1});
  if (scene.foregroundPsp) r.push_back({uint32_t(scene.foregroundPsp) << 4, BlockEnd(before, scene.foregroundPsp)});
  std::sort(r.begin(), r.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
  std::vector<Range> merged;
  for (const Range& x : r) {
    // Ranges that only touch are joined too. The larger end is kept because a range may lie wholly
    // inside the one before it: 100-400 and 200-300 stay 100-400.
    if (!merged.empty() && x.begin <= merged.back().end)
      merged.back().end = std::max(merged.back().end, x.end);
    else
      merged.push_back(x);
  }
  return merged;
}

const char* CrtcName(int reg) {
  static const char* names[] = {"horizontal total",    "horizontal displayed",   "horizontal sync position",
                                "sync widths",         "vertical total",         "vertical total adjust",
                                "vertical displayed",  "vertical sync position", "interlace mode",
                                "maximum scan line",   "cursor start",           "cursor end",
                                "start address high",  "start address low",      "cursor location high",
                                "cursor location low", "light pen high",         "light pen low"};
  // Compare goes through 32 registers, and the table names the first 18.
  return reg < 18 ? names[reg] : "beyond the 6845's";
}

// Shows at most 16 bytes of the run, with an ellipsis when it goes on; `end` is the first byte
// after it.
std::string Hex(const std::vector<uint8_t>& m, uint32_t begin, uint32_t end) {
  std::string s;
  char b[4];
  for (uint32_t a = begin; a < end && a < begin + 16; ++a) {
    std::snprintf(b, sizeof b, "%s%02X", a == begin ? "" : " ", m[a]);
    s += b;
  }
  if (end > begin + 16) s += " ...";
  return s;
}

// `digits` is the least width: a larger value is printed whole, not cut.
std::string Byte(unsigned v, int digits = 2) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*X", digits, v);
  return b;
}

// Walks the memory chain to the block that holds the address. The result is empty without a state,
// when the chain is broken and when the address lies outside it, and the caller then falls back to
// the plain address.
std::string OwnerName(const State* s, uint32_t linear) {
  if (!s) return "";
  // The memory chain from the list of lists (its first MCB's segment just before it).
  const uint32_t lol = (uint32_t(pcsim::kDosDataSegment) << 4) + 0x24;
  uint16_t mcb = uint16_t(s->memory[lol] | s->memory[lol + 1] << 8);
  // The count stops a damaged chain that leads back on itself, and the other test keeps the 16
  // header bytes inside the copied memory.
  for (int guard = 0; guard < 64 && (uint32_t(mcb) << 4) + 16 < kMegabyte; ++guard) {
    const uint32_t at = uint32_t(mcb) << 4;
    const char type = char(s->memory[at]);
    // M marks a block with another after it and Z the last one; anything else means that the chain
    // is broken.
    if (type != 'M' && type != 'Z') return "";
    const uint16_t owner = uint16_t(s->memory[at + 1] | s->memory[at + 2] << 8);
    const uint16_t size = uint16_t(s->memory[at + 3] | s->memory[at + 4] << 8);
    const uint32_t end = at + 16 + uint32_t(size) * 16;
    // Inside the header the MCB itself is named; an address below it can only lie before the first
    // block.
    if (linear < at + 16) return linear >= at ? "the MCB at " + Byte(mcb, 4) : "";
    if (linear < end) {
      std::string name;
      for (int i = 8; i < 16 && s->memory[at + i] >= 0x20 && s->memory[at + i] < 0x7F; ++i)
        name += char(s->memory[at + i]);
      // The offset counts from the owner's PSP, not from the start of this block, which may be
      // another one that the program owns.
      return "the block of PSP " + Byte(owner, 4) + (name.empty() ? "" : " (" + name + ")") + ", offset " +
             Byte(linear - (uint32_t(owner) << 4), 4);
    }
    if (type == 'Z') return "";
    // The next MCB comes after this header paragraph and the block: 0FFFh with size 0020h leads to
    // 1020h.
    mcb = uint16_t(mcb + size + 1);
  }
  return "";
}

// Tries the particular areas first and the memory chain last, so that a known field or symbol wins
// over the mere name of a block's owner.
std::string Name(uint32_t linear, const Scene& scene, const State* state) {
  char b[48];
  // The segment keeps only the address's top hex digit, so 12345h is written 1000:2345.
  std::snprintf(b, sizeof b, "%04X:%04X", linear >> 4 & 0xF000, linear & 0xFFFF);
  if (linear < 0x10000) std::snprintf(b, sizeof b, "0000:%04X", linear);
  std::string where = b;
  if (linear < 0x400) {
    // Each vector takes four bytes, so addresses 84h to 87h belong to vector 21h.
    std::snprintf(b, sizeof b, " (vector %02Xh)", linear / 4);
    return where + b;
  }
  if (linear < 0x500) {
    std::snprintf(b, sizeof b, "0040:%04X", linear - kBiosData);
    where = b;
    const char* field = BiosFieldName(uint16_t(linear - kBiosData));
    return where + (field ? std::string(" (BIOS ") + field + ")" : std::string(" (BIOS data)"));
  }
  const uint32_t dos = uint32_t(pcsim::kDosDataSegment) << 4;
  if (state && state->sda.segment && linear >= state->sda.Linear() && linear < state->sda.Linear() + 0x18) {
    const uint32_t at = linear - state->sda.Linear();
    std::snprintf(b, sizeof b, "%04X:%04X", state->sda.segment, state->sda.offset + at);
    // An offset without a field name falls through to the more general names below.
    if (const char* field = SdaFieldName(uint16_t(at)))
      return std::string(b) + " (DOS swappable data area: " + field + ")";
  }
  if (linear >= dos && linear < dos + 0x800) {
    std::snprintf(b, sizeof b, "%04X:%04X (DOS data)", pcsim::kDosDataSegment, linear - dos);
    return b;
  }
  if (linear >= 0xA0000 && linear < 0xC0000) {
    // Picks the highest of the three video segments at or below the address: B8010h becomes
    // B800:0010.
    std::snprintf(b, sizeof b, "%04X:%04X (video memory)",
                  linear >= 0xB8000   ? 0xB800
                  : linear >= 0xB0000 ? 0xB000
                                      : 0xA000,
                  linear - (linear >= 0xB8000   ? 0xB8000
                            : linear >= 0xB0000 ? 0xB0000
                                                : 0xA0000));
    return b;
  }
  if (scene.tallexPsp && scene.tallexMap) {
    const uint32_t base = uint32_t(scene.tallexPsp) << 4;
    // The map's offsets are 16 bits, so only 64 KB from the PSP can be named by it. With a state
    // the block's end limits this further; without one, an address beyond the block may still get
    // a TALLEX name.
    if (linear >= base && linear < base + 0x10000 && (!state || linear < BlockEnd(*state, scene.tallexPsp))) {
      std::snprintf(b, sizeof b, "%04X:%04X", scene.tallexPsp, linear - base);
      return std::string(b) + " (TALLEX " + scene.tallexMap->PlaceOf(uint16_t(linear - base)) + ")";
    }
  }
  const std::string owner = OwnerName(state, linear);
  return owner.empty() ? where : where + " (" + owner + ")";
}

}  // namespace

const std::vector<MayChangeEntry>& MayChange() { return kMayChange; }

// Waits until neither 8259 has an interrupt in service, so that the state isn't taken inside a
// hardware interrupt handler. If RunUntil gives up first, the state is taken all the same.
State TakeAtRest(pcsim::Machine& pc) {
  pc.RunUntil([&] { return pc.InService(0) == 0 && pc.InService(1) == 0; }, 5, 0.01);
  return Take(pc);
}

// Runs until the program comes back to the place where `like` was taken, with the same stack
// pointer and the same interrupts in service, so that the two states can be compared closely. If
// that does not happen within maxMs, it settles for TakeAtRest.
State TakeLike(pcsim::Machine& pc, const State& like, double maxMs) {
  std::optional<State> taken;
  const uint32_t at = (uint32_t(like.regs.cs) << 4) + like.regs.ip;
  int watch = -1;
  watch = pc.Watch(at, [&] {
    // The watch is on a linear address, which several CS:IP pairs share, so CS is compared as
    // well. Once a state is taken, later passes leave it alone.
    const pcsim::Registers r = pc.Regs();
    if (taken || r.cs != like.regs.cs || r.ss != like.regs.ss || uint16_t(r.esp) != uint16_t(like.regs.esp) ||
        pc.InService(0) != like.chips.pic[0].isr || pc.InService(1) != like.chips.pic[1].isr)
      return;
    // The copy is made inside the callback, at the matching moment itself; the condition given to
    // RunUntil only ends the run.
    taken = Take(pc);
  });
  pc.RunUntil([&] { return taken.has_value(); }, maxMs, 0.05);
  // The callback refers to this function's locals, so the watch must be gone before they are.
  pc.Unwatch(watch);
  return taken ? *taken : TakeAtRest(pc);
}

State Take(const pcsim::Machine& pc) {
  State s;
  s.memory = pc.ReadMem(0, kMegabyte);
  s.chips = pc.Chips();
  s.regs = pc.Regs();
  s.inDos = pc.InDos();
  s.critErr = pc.CritErr();
  s.psp = pc.CurrentPsp();
  s.dta = pc.CurrentDta();
  s.breakChecking = pc.BreakChecking();
  s.sda = pc.SwappableDataArea();
  s.keys = pc.BiosKeyBuffer();
  s.cycles = pc.Cycles();
  // Only the number of tones is kept: a different number tells Compare that one sounded between
  // the moments.
  s.tones = pc.Tones().size();
  s.driveIrqs = pc.IrqCount(6) + pc.IrqCount(14);
  return s;
}

std::string Difference::Text() const { return where + ": " + was + " before, " + is + " after"; }

// With no state there is no memory chain or swappable data area to look in, so fewer addresses get
// a name than in Compare.
std::string NameOf(uint32_t linear, const Scene& scene) { return Name(linear, scene, nullptr); }

// An empty result means that nothing changed beyond what is allowed. Differences past `limit` are
// only counted, and the count becomes one last entry. Both states must hold the full megabyte, and
// `after` must be the later one.
std::vector<Difference> Compare(const State& before, const State& after, const Scene& scene, size_t limit) {
  std::vector<Difference> out;
  size_t more = 0;
  auto add = [&](std::string where, std::string was, std::string is) {
    if (out.size() < limit)
      out.push_back({std::move(where), std::move(was), std::move(is)});
    else
      ++more;
  };
  auto value = [&](const std::string& where, unsigned was, unsigned is, int digits = 2) {
    if (was != is) add(where, Byte(was, digits), Byte(is, digits));
  };

  // Memory, outside the ranges that may change: a run of differing bytes is one difference.
  const std::vector<uint8_t>& a = before.memory;
  const std::vector<uint8_t>& b = after.memory;
  const uint32_t recalibrate = kBiosData + bda::kFloppyStatus;
  // True when a drive interrupt came and no bit but bit 7 differs: 00h to 80h is passed over,
  // while 00h to 81h is reported.
  const bool driveFlagOnly = after.driveIrqs != before.driveIrqs && ((a[recalibrate] ^ b[recalibrate]) & 0x7F) == 0;
  uint32_t from = 0;
  // Compares from `from` up to `to`; the loop over the ranges moves `from` past each range that
  // may change.
  auto compareUpTo = [&](uint32_t to) {
    constexpr uint32_t kChunk = 4096;
    for (uint32_t at = from; at < to;) {
      const uint32_t n = std::min(kChunk, to - at);
      // Most chunks are expected to be equal, so whole ones are skipped before any byte is looked
      // at.
      if (std::memcmp(&a[at], &b[at], n) == 0) {
        at += n;
        continue;
      }
      for (uint32_t end = at + n; at < end; ++at) {
        if (a[at] == b[at] || (at == recalibrate && driveFlagOnly)) continue;
        // A single equal byte does not end a run, but two in a row do: differences at 100, 102 and
        // 105 give the runs 100-102 and 105. A run may pass the chunk's end but not `to`, so it
        // stays out of the range that may change.
        uint32_t last = at;
        while (last + 1 < to && (a[last + 1] != b[last + 1] || (last + 2 < to && a[last + 2] != b[last + 2]))) ++last;
        add(Name(at, scene, &before), Hex(a, at, last + 1), Hex(b, at, last + 1));
        at = last;
      }
    }
  };
  for (const Range& r : Ranges(before, after, scene)) {
    compareUpTo(std::min(r.begin, kMegabyte));
    from = std::max(from, std::min(r.end, kMegabyte));
  }
  // The memory after the last range.
  compareUpTo(kMegabyte);

  // The chips.
  for (int i = 0; i < 2; ++i) {
    const std::string pic = i ? "slave 8259 " : "master 8259 ";
    value(pic + "mask", before.chips.pic[i].imr, after.chips.pic[i].imr);
    value(pic + "in-service register", before.chips.pic[i].isr, after.chips.pic[i].isr);
    value(pic + "vector base", before.chips.pic[i].vectorBase, after.chips.pic[i].vectorBase);
  }
  for (int i = 0; i < 3; ++i) {
    const std::string ch = "8253 channel " + std::to_string(i) + " ";
    value(ch + "mode", before.chips.pit[i].mode, after.chips.pit[i].mode, 1);
    value(ch + "access", before.chips.pit[i].access, after.chips.pit[i].access, 1);
    // A tone in between sets channel 2's reload value, so it is compared only when the number of
    // tones is the same.
    if (i != 2 || after.tones == before.tones)
      value(ch + "reload", before.chips.pit[i].reload, after.chips.pit[i].reload, 5);
  }
  value("port 61h", before.chips.port61, after.chips.port61);
  value("CRTC index register", before.chips.crtcIndex, after.chips.crtcIndex);
  for (int r = 0; r < 32; ++r)
    if (before.chips.crtc[size_t(r)] != after.chips.crtc[size_t(r)])
      add("CRTC register " + Byte(unsigned(r)) + "h (" + CrtcName(r) + ")", Byte(before.chips.crtc[size_t(r)]),
          Byte(after.chips.crtc[size_t(r)]));
  value("8042 command byte", before.chips.kbcCommandByte, after.chips.kbcCommandByte);
  value("keyboard LEDs", before.chips.keyboardLeds, after.chips.keyboardLeds);

  // DOS's own state.
  value("DOS InDOS", before.inDos, after.inDos);
  value("DOS critical-error byte", before.critErr, after.critErr);
  value("DOS current PSP", before.psp, after.psp, 4);
  if (!(before.dta == after.dta))
    add("DOS DTA", Byte(before.dta.segment, 4) + ":" + Byte(before.dta.offset, 4),
        Byte(after.dta.segment, 4) + ":" + Byte(after.dta.offset, 4));
  value("DOS Ctrl-Break checking", before.breakChecking, after.breakChecking, 1);

  // The keys: those that waited, in their order, then keys typed for the program.
  auto keyText = [](const std::vector<uint16_t>& keys) {
    std::string s = keys.empty() ? "none" : "";
    for (uint16_t k : keys) {
      if (!s.empty()) s += ' ';
      s += Byte(k, 4);
    }
    return s;
  };
  // The size is tested first because std::equal reads as many keys from `after` as `before` has.
  bool keysOk = after.keys.size() >= before.keys.size() &&
                std::equal(before.keys.begin(), before.keys.end(), after.keys.begin()) &&
                after.keys.size() - before.keys.size() <= size_t(scene.programKeyCount);
  // New keys are matched by the scan code in the high byte alone: after a waiting 1E61h, an added
  // 3062h passes if programKeys holds 30h and programKeyCount is at least 1.
  for (size_t i = before.keys.size(); keysOk && i < after.keys.size(); ++i)
    keysOk = std::find(scene.programKeys.begin(), scene.programKeys.end(), uint8_t(after.keys[i] >> 8)) !=
             scene.programKeys.end();
  if (!keysOk) add("keys waiting in the BIOS buffer", keyText(before.keys), keyText(after.keys));

  // The tick count goes on with the emulated time.
  auto ticks = [](const State& s) {
    // The top byte is made unsigned before the shift, so that a large count does not turn
    // negative.
    return int64_t(s.memory[kTicks] | s.memory[kTicks + 1] << 8 | s.memory[kTicks + 2] << 16 |
                   uint32_t(s.memory[kTicks + 3]) << 24);
  };
  // Counts the whole ticks that fit in the emulated time: from 1000, five ticks' worth of cycles
  // gives 1005, and 1003 to 1007 are accepted.
  const int64_t expected = ticks(before) + int64_t((after.cycles - before.cycles) / kCyclesPerTick);
  // A changed midnight flag means that the count started again from 0 in between, so the sum would
  // not hold and is skipped.
  if (after.memory[kTicks + 4] == before.memory[kTicks + 4] &&
      (ticks(after) < expected - 2 || ticks(after) > expected + 2))
    add("0040:006C (BIOS tick count)",
        std::to_string(ticks(before)) + " (emulated time gives " + std::to_string(expected) + ")",
        std::to_string(ticks(after)));

  // The empty `was` marks this entry as a summary, which Text prints without a before and an
  // after.
  if (more) out.push_back({"and " + std::to_string(more) + " more differences", "", ""});
  return out;
}

// One difference a line with no newline at the end; no differences give an empty string.
std::string Text(const std::vector<Difference>& differences) {
  std::string s;
  for (const Difference& d : differences) s += (s.empty() ? "" : "\n") + (d.was.empty() ? d.where : d.Text());
  return s;
}

}  // namespace machine_state
