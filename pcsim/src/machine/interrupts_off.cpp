// Every instruction's interrupt flag, as it begins: a stretch is the instructions executed one
// after another with the flag clear. A cli itself still runs with the flag set and does not
// count; the sti that ends a stretch does.
#include "machine/interrupts_off.h"

#include "machine/emulator.h"

namespace pcsim {

void WatchInterruptsOffStep(uc_engine* uc, uint64_t address, uint32_t, void* user) {
  auto& w = *static_cast<InterruptsOffWatch*>(user);
  uint32_t eflags = 0;
  uc_reg_read(uc, UC_X86_REG_EFLAGS, &eflags);
  if (eflags & 0x200) {
    w.current = InterruptsOffStretch{};
    return;
  }
  InterruptsOffStretch& s = w.current;
  ++s.instructions;
  if (address < w.begin || address >= w.end) return;
  if (s.watched == 0) s.first = uint32_t(address);
  ++s.watched;
  s.last = uint32_t(address);
  if (s.watched > w.longest.watched) w.longest = s;
}

void Machine::WatchInterruptsOff(uint32_t begin, uint32_t end) {
  Core& m = impl_->core;
  if (!impl_->interruptsOff) {
    impl_->interruptsOff = std::make_unique<InterruptsOffWatch>();
    uc_hook_add(m.uc, &impl_->interruptsOff->hook, UC_HOOK_CODE, (void*)WatchInterruptsOffStep,
                impl_->interruptsOff.get(), 1, 0);
    m.FlushCode(0, kMemSize);
  }
  *impl_->interruptsOff = InterruptsOffWatch{begin, end, impl_->interruptsOff->hook, {}, {}};
}

InterruptsOffStretch Machine::LongestInterruptsOff() const {
  return impl_->interruptsOff ? impl_->interruptsOff->longest : InterruptsOffStretch{};
}

}  // namespace pcsim
