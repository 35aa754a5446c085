// TALLEX as the scenarios on the emulated PC read it while it is resident: its manager's
// state, whether a request is alive, its heap, and where its dialog stands on the screen; and
// the machine_state::Scene that names its memory in a comparison.
#pragma once

#include <cstdint>
#include <memory>

#include "link_map.h"
#include "machine_state.h"
#include "pcsim/machine.h"

class TallexResident {
 public:
  TallexResident(const pcsim::Machine& pc, uint16_t psp);
  // The same program read in another machine of the same kind (a snapshot's twin).
  TallexResident(const pcsim::Machine& pc, const TallexResident& other);

  uint16_t Psp() const { return psp_; }
  const LinkMap& Map() const { return *map_; }
  std::shared_ptr<const LinkMap> SharedMap() const { return map_; }
  uint32_t Linear(const std::string& symbol) const;  // a symbol, or a compiled function by its bare name

  // ManagerState's fields (MANAGER_* offsets).
  uint16_t ManagerWord(int field) const;
  uint8_t ManagerByte(int field) const;
  bool RequestAlive() const;  // a request pending, or a pop-up running
  uint32_t HeapAllocPtr() const;

  // The dialog: open (its header on row 1), editing (the cursor in the field on row 5), or
  // asking "Do Another?" with the cursor behind it (row 9, column 19).
  bool DialogOpen() const { return DialogOpenOn(pc_); }
  static bool DialogOpenOn(const pcsim::Machine& pc);
  bool Editing() const;
  bool Asking() const;

  // A comparison's scene with TALLEX in it; the caller adds the other programs.
  machine_state::Scene Scene() const;

 private:
  const pcsim::Machine& pc_;
  uint16_t psp_;
  std::shared_ptr<const LinkMap> map_;
  uint16_t managerState_, popupPending_;
  uint16_t data_, heapAllocPtr_;
};
