// The machine a path is swept on, with what the sweep reads of TALLEX and of the foreground:
// TALLEX and CALLTSR resident, then CANARY running (or the DOS prompt waiting), and the state
// every injection must leave as it found it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link_map.h"
#include "pcsim/machine.h"

namespace sweep {

struct Path;

// What must come back after every injection, taken before the path's setup.
struct Baseline {
  std::vector<std::vector<uint16_t>> screen;
  pcsim::CursorPos cursor;
  uint8_t keyFlags[4] = {};  // 0040:0017, 0018, 0096, 0097
  std::vector<pcsim::FarPtr> vectors;
  std::string mcbs;
};

class Bench {
 public:
  // A machine for `path`, up to the moment its setup has brought it to.
  explicit Bench(const Path& path);
  // A machine of the same kind, into which this one's snapshots may be restored.
  std::unique_ptr<Bench> Twin() const;

  pcsim::Machine& Pc() { return *pc_; }
  const pcsim::Machine& Pc() const { return *pc_; }
  const LinkMap& Map() const { return *map_; }
  const Baseline& Base() const { return base_; }
  uint16_t TallexPsp() const { return tallexPsp_; }
  uint16_t ForegroundPsp() const { return foregroundPsp_; }
  uint32_t Linear(const std::string& symbol) const;  // of a TALLEX symbol
  uint16_t ManagerWord(int field) const;
  uint8_t ManagerByte(int field) const;
  bool RequestAlive() const;  // a request pending, or a pop-up running

  bool DialogOpen() const;
  bool Editing() const;
  bool Asking() const;

  // Keys for the setup: pressed (and held) or released.
  void Hold(const std::vector<uint8_t>& makes);
  void ReleaseAll();  // the hot key's keys and Right Shift, whatever is held
  // Runs until the pop-up's dialog asks "Do Another?".
  bool OpenDialogToQuestion();
  // Runs until a hot-key request waits (after Hold of Alt and Left Shift).
  bool FileRequest();

  Baseline Take() const;

 private:
  Bench() = default;
  pcsim::Config config_;
  std::unique_ptr<pcsim::Machine> pc_;
  std::shared_ptr<const LinkMap> map_;
  Baseline base_;
  uint16_t tallexPsp_ = 0, foregroundPsp_ = 0;
  uint16_t managerState_ = 0;
};

}  // namespace sweep
