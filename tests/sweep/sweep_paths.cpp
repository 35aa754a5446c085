// The paths TALLEX runs while resident and the interrupt sources raised inside them: one row
// each. A path names the foreground, how to bring the machine to the moment before it, the
// keys that set it off, where it starts and ends, and which code's instructions are its
// boundaries.
#include <stdexcept>

#include "bench.h"
#include "monitor/monitor_state.h"
#include "popup/manager_state.h"
#include "sweep.h"

namespace sweep {

namespace {

constexpr uint8_t kAlt = 0x38, kLeftShift = 0x2A, kL = 0x26, kA = 0x1E, kN = 0x31, kY = 0x15, kZ = 0x2C;

bool NoRequest(const Bench& b) { return b.ManagerWord(MANAGER_PENDING_TICKS) == 0; }
bool Request(const Bench& b) { return b.ManagerWord(MANAGER_PENDING_TICKS) != 0; }
bool KeyWaiting(const Bench& b) { return !b.Pc().BiosKeyBuffer().empty(); }
bool SecondQuery(const Bench& b) { return uint16_t(b.Pc().Regs().eax) == 0xE0E0; }

// The sampler's tick count carries over when a whole BIOS period has gone by: it passes that
// interrupt on.
bool SamplerPassesOn(const Bench& b) {
  const uint16_t monitor = *b.Map().Symbol("Monitor");
  const uint64_t count = b.Pc().ReadDword(b.TallexPsp(), uint16_t(monitor + MONITOR_TICK_COUNT));
  const uint64_t step = b.Pc().ReadDword(b.TallexPsp(), uint16_t(monitor + MONITOR_TICK_STEP));
  return count + step > 0xFFFFFFFFu;
}
bool SamplerEndsIt(const Bench& b) { return !SamplerPassesOn(b); }

void HotKeyHeld(Bench& b) { b.Hold({kAlt, kLeftShift}); }
void RequestWaits(Bench& b) {
  HotKeyHeld(b);
  if (!b.FileRequest()) throw std::runtime_error("the hot key filed no request");
}
// A request that waits while the foreground's disk call is busy: that call stays busy for
// 20 ms, the next ones do not.
void RequestHeldByDisk(Bench& b) {
  b.Pc().SetDiskBusy(20);
  if (!b.Pc().RunUntil([&] { return b.ManagerWord(MANAGER_BUSY_FLAGS) & (1 << Hook13); }, 100, 0.01))
    throw std::runtime_error("the disk call never began");
  b.Pc().SetDiskBusy(0);
  RequestWaits(b);
}
void AtTheQuestion(Bench& b) {
  if (!b.OpenDialogToQuestion()) throw std::runtime_error("the dialog did not come to its question");
}

}  // namespace

const std::vector<Path>& Paths() {
  static const std::vector<Path> paths = {
      // Where the BIOS calls the keyboard intercept, 09h only tracks the BIOS's handler and the
      // hot key is recognised in 15h.
      {"keyboard hook: a plain key", "", {}, {kA}, "KeyPassOn", {}, End::Return, nullptr, Code::Functions,
       {"KeyPassOn", "KeyInterceptHook"}, {}, 0},
      {"keyboard hook: the hot key", "", HotKeyHeld, {kL}, "KeyPassOn", {}, End::Return, nullptr, Code::Functions,
       {"KeyPassOn", "KeyInterceptHook"}, {}, 1},
      {"keyboard hook: a shift key alone", "", [](Bench& b) { b.Hold({kLeftShift}); }, {kLeftShift | 0x80},
       "KeyPassOn", {}, End::Return, nullptr, Code::Functions, {"KeyPassOn", "KeyInterceptHook"}, {}, 0},
      {"keyboard hook: a key while a request waits", "d", RequestHeldByDisk, {kL}, "KeyPassOn", {}, End::Return,
       nullptr, Code::Functions, {"KeyPassOn", "KeyInterceptHook"}, {}, 1},
      // A BIOS without it: the hook peeks at port 60h while a shift key is held.
      {"keyboard hook, no intercept: a plain key", "", {}, {kA}, "KeyboardHook", {}, End::Return, nullptr,
       Code::Functions, {"KeyboardHook", "KeyPassOn"}, {}, 0, false, 3, false},
      {"keyboard hook, no intercept: the hot key", "", HotKeyHeld, {kL}, "KeyboardHook", {}, End::Return, nullptr,
       Code::Functions, {"KeyboardHook", "ShiftHeld"}, {}, 1, false, 3, false},
      {"keyboard hook, no intercept: a shift key alone", "", [](Bench& b) { b.Hold({kLeftShift}); },
       {kLeftShift | 0x80}, "KeyboardHook", {}, End::Return, nullptr, Code::Functions, {"KeyboardHook", "ShiftHeld"},
       {}, 0, false, 3, false},
      {"timer hook: no request", "", {}, {}, "TimerHook", NoRequest, End::Return, nullptr, Code::Functions,
       {"TimerHook"}, {}, 0},
      {"timer hook: a request held back by a busy service", "d", RequestHeldByDisk, {}, "TimerHook", Request,
       End::Return, nullptr, Code::Functions, {"TimerHook", "TimerPending", "CountDownRequest"}, {}, 1},
      {"timer hook: a request it dispatches", "", RequestWaits, {}, "TimerHook", Request, End::Symbol, "TryDispatch",
       Code::Functions, {"TimerHook", "TimerPending"}, {}, 1},
      {"dispatcher: start of a pop-up, DOS context switch in", "", RequestWaits, {}, "TryDispatch", {}, End::Symbol,
       "CounterPopup", Code::PopupSide, {}, {}, 1},
      {"the dialog's close", "", AtTheQuestion, {kN, kN | 0x80}, "KeyServiceHook", KeyWaiting, End::Symbol,
       "SwitchBackContext", Code::PopupSide, {}, {}, 0},
      {"dispatcher: DOS context switch out, return", "", AtTheQuestion, {kN, kN | 0x80}, "SwitchBackContext", {},
       End::Foreground, nullptr, Code::PopupSide, {}, {}, 0},
      {"the dialog's resume for another pass", "", AtTheQuestion, {kY, kY | 0x80}, "KeyServiceHook", KeyWaiting,
       End::Symbol, "ReadKeyWord", Code::PopupSide, {}, {}, 0},
      {"idle hook: no request", nullptr, {}, {}, "IdleHook", NoRequest, End::Return, nullptr, Code::Functions,
       {"IdleHook"}, {}, 0},
      {"idle hook: starting a pop-up at the prompt", nullptr, RequestWaits, {}, "IdleHook", Request, End::Symbol,
       "CounterPopup", Code::Functions, {"IdleHook", "InterruptInService", "StartPopup", "SwitchToPopupContext"}, {}, 1},
      {"keyboard service: 00h", "k", {}, {kZ}, "KeyServiceHook", {}, End::Return, nullptr, Code::Functions,
       {"KeyServiceHook"}, {kZ}, 0},
      {"keyboard service: 10h", "K", {}, {kZ}, "KeyServiceHook", {}, End::Return, nullptr, Code::Functions,
       {"KeyServiceHook"}, {kZ}, 0},
      {"keyboard service: 01h", "s", {}, {}, "KeyServiceHook", {}, End::Return, nullptr, Code::Functions,
       {"KeyServiceHook"}, {}, 0},
      {"keyboard service: 11h", "S", {}, {}, "KeyServiceHook", {}, End::Return, nullptr, Code::Functions,
       {"KeyServiceHook"}, {}, 0},
      {"keyboard service: the registry's first query", "q", {}, {}, "KeyServiceHook", {}, End::Return, nullptr,
       Code::Functions, {"KeyServiceHook"}, {}, 0},
      {"keyboard service: the registry's second query", "q", {}, {}, "KeyServiceHook", SecondQuery, End::Return,
       nullptr, Code::Functions, {"KeyServiceHook"}, {}, 0},
      {"busy hook: 13h", "d", {}, {}, "BusyHook13", {}, End::Return, nullptr, Code::Functions, {"BusyHook13"}, {}, 0},
      {"busy hook: 25h", "r", {}, {}, "BusyHook25", {}, End::Return, nullptr, Code::Functions, {"BusyHook25"}, {}, 0},
      {"busy hook: 26h", "w", {}, {}, "BusyHook26", {}, End::Return, nullptr, Code::Functions, {"BusyHook26"}, {}, 0},
      {"busy hook: 05h", "p", {}, {}, "BusyHook05", {}, End::Return, nullptr, Code::Functions, {"BusyHook05"}, {}, 0},
      {"busy hook: 33h", "m", {}, {}, "BusyHook33", {}, End::Return, nullptr, Code::Functions, {"BusyHook33"}, {}, 0,
       true},
      {"sampler: ending the interrupt itself", "", {}, {}, "SampleTick", SamplerEndsIt, End::Return, nullptr,
       Code::Functions, {"SampleTick"}, {}, 0},
      {"sampler: passing the interrupt on", "", {}, {}, "SampleTick", SamplerPassesOn, End::Return, nullptr,
       Code::Functions, {"SampleTick"}, {}, 0},
      {"the beep in a graphics mode", "", RequestWaits, {}, "CounterPopup", {}, End::Foreground, nullptr,
       Code::PopupSide, {}, {}, 0, false, 0x13},
  };
  return paths;
}

namespace {
// The shift keys of the hot key (or one of them) held, as if pressed just before.
void Shifts(Bench& b, uint8_t flags, uint8_t flags2) {
  b.Pc().WriteByte(0x40, 0x17, uint8_t(b.Pc().ReadByte(0x40, 0x17) | flags));
  b.Pc().WriteByte(0x40, 0x18, uint8_t(b.Pc().ReadByte(0x40, 0x18) | flags2));
}
}  // namespace

const std::vector<Source>& Sources() {
  static const std::vector<Source> sources = {
      {"IRQ 0", [](Bench& b) { b.Pc().RaiseIrq(0); }, false},
      {"IRQ 1 with a plain key", [](Bench& b) {
         b.Pc().KeyByteNow(kA);
         b.Pc().QueueScanCodes({kA | 0x80});
       }, false},
      {"IRQ 1 with the hot key's L", [](Bench& b) {
         Shifts(b, 0x0A, 0x02);
         b.Pc().KeyByteNow(kL);
         b.Pc().QueueScanCodes({kL | 0x80, kLeftShift | 0x80, kAlt | 0x80});
       }, true},
      {"IRQ 1 with a shift release", [](Bench& b) {
         Shifts(b, 0x02, 0);
         b.Pc().KeyByteNow(kLeftShift | 0x80);
       }, false},
      {"IRQ 6 (diskette done)", [](Bench& b) { b.Pc().RaiseIrq(6); }, false, true},
      {"IRQ 14 (hard disk done)", [](Bench& b) { b.Pc().RaiseIrq(14); }, false, true},
      {"int 16h from another program's IRQ 3", [](Bench& b) { b.Pc().RaiseIrq(3); }, false},
      {"int 28h from another program's IRQ 5", [](Bench& b) { b.Pc().RaiseIrq(5); }, false},
  };
  return sources;
}

}  // namespace sweep
