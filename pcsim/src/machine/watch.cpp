// Watch points: a scenario's callback at the moment one instruction is about to execute, so
// that it can look at the machine exactly there (a handler's entry, the return into the
// interrupted code) instead of between slices.
#include <algorithm>

#include "machine/emulator.h"

namespace pcsim {

void Core::FireWatches(uint32_t address) {
  bool removed = false;
  for (size_t i = 0; i < watches.size(); ++i) {
    if (watches[i].linear != address || !watches[i].callback) continue;
    auto callback = watches[i].callback;  // a copy: the callback may remove its own entry
    watchedPc = address;
    callback();
    watchedPc = UINT32_MAX;
  }
  for (const WatchPoint& w : watches) removed |= !w.callback;
  if (removed) std::erase_if(watches, [](const WatchPoint& w) { return !w.callback; });
}

int Machine::Watch(uint32_t linear, std::function<void()> callback) {
  Core& m = impl_->core;
  // A block hook sees only the first instruction of each block.
  m.UseInstructionCounting();
  m.watches.push_back(Core::WatchPoint{m.nextWatchId, linear, std::move(callback)});
  return m.nextWatchId++;
}

void Machine::Trace(std::function<void(uint32_t linear)> callback) {
  Core& m = impl_->core;
  if (callback) m.UseInstructionCounting();
  m.trace = std::move(callback);
}

void Machine::Unwatch(int id) {
  for (Core::WatchPoint& w : impl_->core.watches)
    if (w.id == id) w.callback = nullptr;
}

}  // namespace pcsim
