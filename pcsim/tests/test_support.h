// Helpers for pcsim's own tests: software interrupts issued by a real program (PC_intcall)
// with the registers the test chooses.
#pragma once

#include <chrono>
#include <gtest/gtest.h>

#include <functional>

#include "dos/program_layouts.h"
#include "pcsim/machine.h"

namespace pcsim_test {

using namespace std::chrono_literals;

struct IntRegs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, es = 0;
  uint16_t flags = 0;
  bool Carry() const { return flags & 1; }
  bool Zero() const { return flags & 0x40; }
};

struct IntCall {
  uint8_t vector;
  IntRegs in;
};

inline constexpr uint16_t kIntcallData = INTCALL_DATA;  // 256 bytes the test may fill

// Runs PC_intcall once for the whole sequence (ES 0 means the program's own segment);
// `prepare` runs after the program is loaded and before its first instruction.
// StartInts only loads the program and the sequence, for a test that runs it itself.
inline uint16_t StartInts(pcsim::Machine& pc, const std::vector<IntCall>& calls, const std::vector<uint8_t>& data = {},
                          const std::function<void(uint16_t psp)>& prepare = {}) {
  EXPECT_TRUE(pc.Start("PC_intcall"));
  uint16_t psp = pc.CurrentPsp();
  uint32_t base = uint32_t(psp) << 4;
  std::vector<uint8_t> block(1, uint8_t(calls.size()));
  for (const IntCall& c : calls) {
    uint16_t es = c.in.es ? c.in.es : psp;
    for (uint16_t w : {uint16_t(c.vector), c.in.ax, c.in.bx, c.in.cx, c.in.dx, c.in.si, c.in.di, c.in.bp, es}) {
      block.push_back(uint8_t(w));
      block.push_back(uint8_t(w >> 8));
    }
    block.resize(block.size() + INTCALL_ENTRY_SIZE - INTCALL_ENTRY_OUT, 0);
  }
  pc.WriteMem(base + INTCALL_COUNT, block);
  if (!data.empty()) pc.WriteMem(base + kIntcallData, data);
  if (prepare) prepare(psp);
  return psp;
}

inline std::vector<IntRegs> CallInts(pcsim::Machine& pc, const std::vector<IntCall>& calls,
                                     const std::vector<uint8_t>& data = {},
                                     const std::function<void(uint16_t psp)>& prepare = {}) {
  uint16_t psp = StartInts(pc, calls, data, prepare);
  auto r = pc.WaitForExit(2000ms);
  EXPECT_TRUE(r.finished) << pc.Fault();
  std::vector<IntRegs> out;
  for (size_t i = 0; i < calls.size(); ++i) {
    IntRegs o;
    uint16_t* fields[] = {&o.ax, &o.bx, &o.cx, &o.dx, &o.si, &o.di, &o.bp, &o.es, &o.flags};
    uint16_t at = uint16_t(INTCALL_ENTRIES + INTCALL_ENTRY_SIZE * i + INTCALL_ENTRY_OUT);
    for (int k = 0; k < 9; ++k) *fields[k] = pc.ReadWord(psp, uint16_t(at + 2 * k));
    out.push_back(o);
  }
  return out;
}

inline IntRegs CallInt(pcsim::Machine& pc, uint8_t vector, const IntRegs& in, const std::vector<uint8_t>& data = {},
                       const std::function<void(uint16_t psp)>& prepare = {}) {
  return CallInts(pc, {IntCall{vector, in}}, data, prepare)[0];
}

inline IntRegs Regs(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  IntRegs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  return r;
}

}  // namespace pcsim_test
