// Snapshots: the whole machine copied at one moment and put back later, here or into another
// machine made with the same Config. The processor is Unicorn's own saved context (every
// register, the flags and the segments with their hidden parts); the memory, the chips
// (CoreState) and the state of the BIOS, DOS and the interpreter (BiosState, DosState,
// ShellState) are plain values copied whole, so a field added to any of them is in the
// snapshot without a line here. The parts' wiring is not copied: each part is its wiring and
// its state alone (machine/emulator.h asserts it), so a snapshot never leads into a machine.
// On restore, translated code is thrown away for each 4 KB page whose bytes the snapshot
// changes, and kept for the others: Unicorn does not give a dropped translation's space back,
// and the code that runs after a restore is mostly the code that ran before it.
#include <cstring>
#include <stdexcept>

#include "machine/emulator.h"

namespace pcsim {

struct Snapshot {
  explicit Snapshot(const Machine::Impl& m)
      : config(m.cfg), core(m.core), memory(m.core.mem), bios(m.bios), dos(m.dos), shell(m.shell) {
    if (uc_context_alloc(m.core.uc, &cpu) != UC_ERR_OK || uc_context_save(m.core.uc, cpu) != UC_ERR_OK)
      throw std::runtime_error("pcsim: the processor's state cannot be saved");
  }
  ~Snapshot() { uc_context_free(cpu); }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  Config config;
  CoreState core;
  std::vector<uint8_t> memory;
  uc_context* cpu = nullptr;
  // The parts' state; their wiring stays with each machine.
  BiosState bios;
  DosState dos;
  ShellState shell;
};

std::shared_ptr<const Snapshot> Machine::Save() const {
  if (impl_->core.inSlice) throw std::logic_error("pcsim: a snapshot is taken between runs, not inside one");
  return std::make_shared<const Snapshot>(*impl_);
}

void Machine::Restore(const Snapshot& s) {
  Impl& m = *impl_;
  if (m.core.inSlice) throw std::logic_error("pcsim: a snapshot is restored between runs, not inside one");
  if (uc_context_restore(m.core.uc, s.cpu) != UC_ERR_OK)
    throw std::runtime_error("pcsim: the processor's state cannot be restored");
  m.cfg = s.config;
  static_cast<CoreState&>(m.core) = s.core;
  // Unicorn runs on this buffer.
  constexpr uint32_t kPage = 0x1000;
  static_assert(kMemSize % kPage == 0);
  for (uint32_t page = 0; page < kMemSize; page += kPage) {
    if (std::memcmp(&m.core.mem[page], &s.memory[page], kPage) == 0) continue;
    std::memcpy(&m.core.mem[page], &s.memory[page], kPage);
    m.core.FlushCode(page, page + kPage);
  }
  static_cast<BiosState&>(m.bios) = s.bios;
  static_cast<DosState&>(m.dos) = s.dos;
  static_cast<ShellState&>(m.shell) = s.shell;
}

}  // namespace pcsim
