// The task-level side of the module registry. The interrupt 16h responder that answers the
// query for our own record lives in the manager's keyboard-service hook.
#include "popup/module_registry.h"

#include "platform/bios.h"
#include "platform/intcall.h"
#include "platform/startup.h"

ModuleRecord OwnModule;
bool IsRegistered;
uint8_t DefaultServiceEntry = 0xCF;  // IRET

namespace {
constexpr uint8_t KeyboardService = 0x16;

// Another program's record is reached field by field, at the field's place in the struct;
// the fields read and written so are the far pointers.
FarPtr PeekLink(FarPtr record, size_t offset) { return PeekFar(FarAdd(record, uint16_t(offset))); }
void PokeLink(FarPtr record, size_t offset, FarPtr value) { PokeFar(FarAdd(record, uint16_t(offset)), value); }
}  // namespace

STARTUP_CODE FarPtr FirstModule() {
  uint32_t keptCommArea = PeekD(BiosCommArea);
  PokeD(BiosCommArea, 0);
  FarPtr head = NilPtr;
  Regs r{};
  r.ax = MODULE_QUERY_FIRST;
  IntCall(KeyboardService, r);
  if (r.ax == MODULE_ANSWER_FIRST) {
    if (r.es != 0 || r.di != 0) {
      head = MakeFar(r.es, r.di);
    } else {
      // A responder that answers the first form without an address speaks only the second.
      Regs q{};
      q.ax = MODULE_QUERY_SECOND;
      IntCall(KeyboardService, q);
      if (q.ax == MODULE_ANSWER_SECOND) head = PeekFar(BiosCommArea);
    }
  }
  PokeD(BiosCommArea, keptCommArea);
  return head;
}

STARTUP_CODE void RegisterModule(FarPtr name, FarPtr serviceEntry) {
  if (IsRegistered) return;
  // Still unregistered here, so our own responder passes the query on to an older module.
  FarPtr head = FirstModule();
  if (!IsNil(head)) PokeLink(head, offsetof(ModuleRecord, Prev), NearToFar(&OwnModule));
  OwnModule.Next = head;
  OwnModule.Name = name;
  OwnModule.Prev = NilPtr;
  OwnModule.FixedWord = ModuleFixedWordValue;
  OwnModule.ServiceEntry = IsNil(serviceEntry) ? NearToFar(&DefaultServiceEntry) : serviceEntry;
  // The responder reads the record from interrupt level as soon as the flag is set.
  __atomic_signal_fence(__ATOMIC_SEQ_CST);
  IsRegistered = true;
}

void UnregisterModule() {
  if (!IsRegistered) return;
  const FarPtr next = OwnModule.Next, prev = OwnModule.Prev;
  if (!IsNil(next)) PokeLink(next, offsetof(ModuleRecord, Prev), prev);
  if (!IsNil(prev)) PokeLink(prev, offsetof(ModuleRecord, Next), next);
  IsRegistered = false;
}

STARTUP_CODE FarPtr FindModule(const uint8_t* name) {
  for (FarPtr record = FirstModule(); !IsNil(record); record = PeekLink(record, offsetof(ModuleRecord, Next))) {
    FarPtr other = PeekLink(record, offsetof(ModuleRecord, Name));
    uint16_t i = 0;
    while (i <= name[0] && PeekB(FarAdd(other, i)) == name[i]) ++i;
    if (i > name[0]) return record;
  }
  return NilPtr;
}

STARTUP_CODE bool ModuleInstalled(const uint8_t* name) { return !IsNil(FindModule(name)); }
