/*
 * Turns offsets from TALLEX's linker map into reads of its memory, with the PSP's segment as the
 * base. The fixed offsets are looked up once in the first constructor; the second one copies them
 * and shares the map, changing just the machine that is read. Nothing is cached beyond that, so
 * each query answers for the machine's present moment, and nothing here changes the machine.
 */
#include "tallex_resident.h"

#include <optional>
#include <stdexcept>

#include "popup/manager_state.h"

namespace {
const std::string kHeader = " TALLEX: Quick String length counting TSR ";
}

TallexResident::TallexResident(const pcsim::Machine& pc, uint16_t psp)
    : pc_(pc),
      psp_(psp),
      map_(std::make_shared<const LinkMap>("TALLEX")),
      managerState_(map_->Require("ManagerState")),
      popupPending_(map_->Require("PopupPending")),
      data_(map_->SectionAddress(".data").value_or(0)),
      heapAllocPtr_(map_->Require("HeapAllocPtr")) {}

TallexResident::TallexResident(const pcsim::Machine& pc, const TallexResident& other)
    : pc_(pc),
      psp_(other.psp_),
      map_(other.map_),
      managerState_(other.managerState_),
      popupPending_(other.popupPending_),
      data_(other.data_),
      heapAllocPtr_(other.heapAllocPtr_) {}

// An exact map name wins. Otherwise the first place whose name continues with "(" is taken, so
// "Foo" finds "Foo(int)" but not "FooBar(int)". With the PSP at 1234h and the symbol at 0100h the
// result is 12440h.
uint32_t TallexResident::Linear(const std::string& symbol) const {
  std::optional<uint16_t> at = map_->Symbol(symbol);
  for (const LinkMap::Place& p : map_->Places())
    if (!at && p.Name.rfind(symbol + "(", 0) == 0) at = p.Address;
  if (!at) throw std::runtime_error("no " + symbol + " in TALLEX.map");
  return (uint32_t(psp_) << 4) + *at;
}

uint16_t TallexResident::ManagerWord(int field) const { return pc_.ReadWord(psp_, uint16_t(managerState_ + field)); }
uint8_t TallexResident::ManagerByte(int field) const { return pc_.ReadByte(psp_, uint16_t(managerState_ + field)); }

bool TallexResident::RequestAlive() const {
  if (ManagerWord(MANAGER_PENDING_TICKS)) return true;
  // The bytes at offsets 1 to 8 from PopupPending count; the one at offset 0 is not looked at.
  for (int h = 1; h <= 8; ++h)
    if (pc_.ReadByte(psp_, uint16_t(popupPending_ + h))) return true;
  return false;
}

uint32_t TallexResident::HeapAllocPtr() const { return pc_.ReadDword(psp_, heapAllocPtr_); }

bool TallexResident::DialogOpenOn(const pcsim::Machine& pc) {
  return pc.ScreenText(0).find(kHeader) != std::string::npos;
}
// Rows count from 0 here. A hidden cursor means no, even when it stands in the right place.
bool TallexResident::Editing() const { return DialogOpen() && pc_.Cursor().row == 4 && !pc_.CursorHidden(); }
bool TallexResident::Asking() const {
  return DialogOpen() && pc_.Cursor() == pcsim::CursorPos{8, 18} && !pc_.CursorHidden() &&
         pc_.ScreenText(8).find("Do Another?") != std::string::npos;
}

machine_state::Scene TallexResident::Scene() const {
  machine_state::Scene s;
  s.tallexPsp = psp_;
  s.tallexMap = map_;
  s.tallexData = data_;
  s.tallexHeapAllocPtr = heapAllocPtr_;
  s.tallexManagerState = managerState_;
  return s;
}
