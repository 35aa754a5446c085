// The machine a path is swept on, with what the sweep reads of TALLEX and of the foreground:
// TALLEX and CALLTSR resident, then CANARY running (or the DOS prompt waiting), and the state
// every injection must leave as it found it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link_map.h"
#include "machine_state.h"
#include "pcsim/machine.h"
#include "tallex_resident.h"

namespace sweep {

struct Path;

class Bench {
 public:
  // A machine for `path`, up to the moment its setup has brought it to.
  explicit Bench(const Path& path);
  // A machine of the same kind, into which this one's snapshots may be restored.
  std::unique_ptr<Bench> Twin() const;

  pcsim::Machine& Pc() { return *pc_; }
  const pcsim::Machine& Pc() const { return *pc_; }
  const LinkMap& Map() const { return tallex_->Map(); }
  const TallexResident& Tallex() const { return *tallex_; }
  // The whole machine before the path's setup: what must come back after every injection.
  const machine_state::State& Base() const { return *base_; }
  // What may have changed since then: TALLEX's own state, CALLTSR's counts, the foreground's
  // (or at the prompt the interpreter's) own work, and the keys the path and the sources typed
  // for it.
  machine_state::Scene Scene(const Path& path) const;
  uint16_t TallexPsp() const { return tallex_->Psp(); }
  uint16_t ForegroundPsp() const { return foregroundPsp_; }
  uint32_t Linear(const std::string& symbol) const { return tallex_->Linear(symbol); }
  uint16_t ManagerWord(int field) const { return tallex_->ManagerWord(field); }
  uint8_t ManagerByte(int field) const { return tallex_->ManagerByte(field); }
  bool RequestAlive() const { return tallex_->RequestAlive(); }

  bool DialogOpen() const { return tallex_->DialogOpen(); }
  bool Editing() const { return tallex_->Editing(); }
  bool Asking() const { return tallex_->Asking(); }

  // Keys for the setup: pressed (and held) or released.
  void Hold(const std::vector<uint8_t>& makes);
  void ReleaseAll();  // the hot key's keys and Right Shift, whatever is held
  // Runs until the pop-up's dialog asks "Do Another?".
  bool OpenDialogToQuestion();
  // Runs until a hot-key request waits (after Hold of Alt and Left Shift).
  bool FileRequest();

 private:
  Bench() = default;
  pcsim::Config config_;
  std::unique_ptr<pcsim::Machine> pc_;
  std::unique_ptr<TallexResident> tallex_;
  std::shared_ptr<const machine_state::State> base_;
  uint16_t callTsrPsp_ = 0, foregroundPsp_ = 0, interpreterPsp_ = 0;
};

}  // namespace sweep
