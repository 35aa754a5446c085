// Shared pieces of the manager's scenarios on the emulated PC: symbols from the DOS programs'
// map files, the manager's code-kept state and the test program's probe read back from memory.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

#include "link_map.h"
#include "pcsim/machine.h"
#include "popup/manager_state.h"
#include "programs/popup_probe.h"
#include "programs/popup_program_layouts.h"

namespace popup_scenario {

using namespace std::chrono_literals;

// Hot keys of the test program: Alt + Left Shift with these scan codes.
inline constexpr uint8_t AltLeftShift = pcsim::kAlt | pcsim::kLeftShift;
inline constexpr uint8_t KeyDosPopup = 0x20;     // D: uses DOS, records its context
inline constexpr uint8_t KeyPlainPopup = 0x31;   // N: no DOS
inline constexpr uint8_t KeyAxPopup = 0x1E;      // A: sets AX in PopupRegisters
inline constexpr uint8_t KeyFilePopup = 0x21;    // F: file I/O on drive A
inline constexpr uint8_t KeyHaltPopup = 0x12;    // E: ends its program on our stack
inline constexpr uint8_t KeyForeignHalt = 0x2D;  // X: ends it from a foreign stack

class Resident {
 public:
  Resident(pcsim::Machine& pc, const std::string& program, uint16_t psp)
      : pc_(pc),
        program_(program),
        psp_(psp),
        state_(LinkMap(program).Require("ManagerState")),
        probe_(program.rfind("POP", 0) == 0 ? LinkMap(program).Require("Probe") : 0) {}
  uint16_t Psp() const { return psp_; }
  ManagerCodeState State() const {
    ManagerCodeState s;
    Read(state_, &s, sizeof s);
    return s;
  }
  PopupProbe Probe() const {
    PopupProbe p;
    Read(probe_, &p, sizeof p);
    return p;
  }
  uint8_t Byte(const std::string& symbol, int index = 0) const;
  // The vectors that lead into this program's segment.
  std::set<int> Vectors() const;
  bool OwnsMemory() const;

 private:
  void Read(uint16_t offset, void* out, size_t n) const {
    auto bytes = pc_.ReadMem((uint32_t(psp_) << 4) + offset, n);
    std::memcpy(out, bytes.data(), n);
  }
  pcsim::Machine& pc_;
  std::string program_;
  uint16_t psp_;
  uint16_t state_, probe_;
};

// Every vector of the table, to compare before and after.
std::vector<pcsim::FarPtr> VectorTable(const pcsim::Machine& pc);

}  // namespace popup_scenario

namespace popup_scenario {
// Loads the test program at the prompt; it stays resident. POPSLOW is the same program with
// the timer left at the PC's own rate.
inline Resident LoadPoptest(pcsim::Machine& pc, const std::string& tail = "", const std::string& program = "POPTEST") {
  auto r = pc.Run(program, tail);
  if (r.type != pcsim::ExitType::Resident) throw std::runtime_error(program + ": " + pc.Fault());
  return Resident(pc, program, r.psp);
}

// The canary in the foreground: started, then left running until Stop.
class Canary {
 public:
  explicit Canary(pcsim::Machine& pc, const std::string& tail = "") : pc_(pc) {
    if (!pc.Start("CANARY", tail)) throw std::runtime_error("CANARY did not start");
    psp_ = pc.CurrentPsp();
    pc.RunFor(5);
  }
  uint16_t Psp() const { return psp_; }
  uint32_t Passes() const { return pc_.ReadDword(psp_, CANARY_PASSES); }
  // Its exit code: 0 when every check held to the end.
  int Stop() {
    pc_.WriteByte(psp_, CANARY_STOP, 1);
    auto r = pc_.WaitForExit(1000ms);
    return r.finished ? r.code : -1;
  }

 private:
  pcsim::Machine& pc_;
  uint16_t psp_ = 0;
};
}  // namespace popup_scenario
