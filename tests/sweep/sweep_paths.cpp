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

// Scan codes (pcsim::kAlt and its kin are shift-flag masks).
constexpr uint8_t kScanAlt = 0x38, kScanLeftShift = 0x2A, kScanL = 0x26, kScanA = 0x1E;
// These are make codes; a key's release is the same code with bit 7 set, so N goes down as 0x31
// and comes up as 0xB1. N and Y answer the dialog's question: N leads to its close, Y to another
// pass.
constexpr uint8_t kScanN = 0x31, kScanY = 0x15, kScanZ = 0x2C;

// This and the tests below serve as a path's `when`: each execution of the entry symbol is put to
// them until one holds, so they only read the machine. A pending count of zero stands for no
// request, anything else for one still waiting.
bool NoRequest(const Bench& b) { return b.ManagerWord(MANAGER_PENDING_TICKS) == 0; }
bool Request(const Bench& b) { return b.ManagerWord(MANAGER_PENDING_TICKS) != 0; }
// The dialog's paths enter at KeyServiceHook, which may run with nothing in the BIOS buffer. Those
// executions are skipped, and the path starts at the one that finds the answer key there.
bool KeyWaiting(const Bench& b) { return !b.Pc().BiosKeyBuffer().empty(); }
// The cast keeps only AX, so whatever the upper half of EAX holds plays no part. The row for the
// first query has no test and takes the first entry; this one makes the second row wait for the
// later call.
bool SecondQuery(const Bench& b) { return uint16_t(b.Pc().Regs().eax) == 0xE0E0; }

// The sampler's tick count carries over when a whole BIOS period has gone by: it passes that
// interrupt on.
bool SamplerPassesOn(const Bench& b) {
  // The MONITOR_ names are offsets into the structure at this symbol, so each is added to its
  // address, in 16 bits, and read with TALLEX's PSP as the segment.
  const uint16_t monitor = *b.Map().Symbol("Monitor");
  // Count and step are 32-bit values held in 64 bits, so that their sum keeps its carry.
  const uint64_t count = b.Pc().ReadDword(b.TallexPsp(), uint16_t(monitor + MONITOR_TICK_COUNT));
  const uint64_t step = b.Pc().ReadDword(b.TallexPsp(), uint16_t(monitor + MONITOR_TICK_STEP));
  // With a count of 0xFFFF0000, a step of 0x10000 makes 0x100000000 and carries, while a step of
  // 0xFFFF makes 0xFFFFFFFF and does not. In 32 bits the first sum would wrap to 0 and the test
  // could never hold.
  return count + step > 0xFFFFFFFFu;
}
// The exact opposite, so every entry to SampleTick belongs to one of the two sampler paths and
// none to both.
bool SamplerEndsIt(const Bench& b) { return !SamplerPassesOn(b); }

// The L is left out on purpose: it comes from the path's keysBefore, so the hot key becomes
// complete only when the path is set off.
void HotKeyHeld(Bench& b) { b.Hold({kScanAlt, kScanLeftShift}); }
// The same just after a timer tick: the L that follows runs the keyboard hook to its end long
// before the next tick could give the timer hook its dispatch chance inside it.
void HotKeyHeldAfterATick(Bench& b) {
  // The keys go down before the tick; held after it, they would use up part of the time that must
  // remain before the next one.
  HotKeyHeld(b);
  b.Pc().RunTicks(1);
}
// Throwing here stops a path whose starting point was not reached; without a request, a path that
// waits for Request to hold would have no entry to find.
void RequestWaits(Bench& b) {
  HotKeyHeld(b);
  if (!b.FileRequest()) throw std::runtime_error("the hot key filed no request");
}
// A request that waits while the foreground's disk call is busy: that call stays busy for
// 20 ms, the next ones do not. It is a call that begins once the setting is in force: one
// already under way when it is made ends as soon as ever.
void RequestHeldByDisk(Bench& b) {
  // Counted before the setting changes, so that a call beginning after it is sure to raise the
  // count above this value.
  const uint64_t callsBefore = b.Pc().DiskCalls();
  b.Pc().SetDiskBusy(20);
  // Both conditions are needed. The busy bit alone could belong to a call that was under way
  // before the setting, and the count alone does not show that TALLEX's hook has marked the call
  // as busy. Hook13 is a bit number, hence the shift.
  if (!b.Pc().RunUntil(
          [&] { return b.Pc().DiskCalls() > callsBefore && (b.ManagerWord(MANAGER_BUSY_FLAGS) & (1 << Hook13)); }, 100,
          0.01))
    throw std::runtime_error("the disk call never began");
  // This has to follow the wait: set back any earlier, the call waited for would begin with no
  // busy time and hold nothing up.
  b.Pc().SetDiskBusy(0);
  // The busy time is already running, so the request is filed while the disk call still holds it
  // back.
  RequestWaits(b);
}
// Three paths start from here: the close, the switch back out and the resume. Their keysBefore
// then give the answer, N or Y. The dialog is opened by this setup and not by the path, which is
// why those rows leave `dialogs` at 0.
void AtTheQuestion(Bench& b) {
  if (!b.OpenDialogToQuestion()) throw std::runtime_error("the dialog did not come to its question");
}

}  // namespace

// Names are also keys: --path and the short sweep's list pick rows by them, so a renamed row must
// be renamed there too. Some rows follow on from each other, one ending at the symbol where the
// next starts: the timer hook's dispatch ends at TryDispatch, the dispatcher's start runs from
// there to CounterPopup, and the dialog's close ends at SwitchBackContext, where the way out
// begins. Where rows share an entry symbol, `when`, the foreground or the setup tells them apart.
const std::vector<Path>& Paths() {
  // Built once, at the first call, and kept until the program ends, so references to rows stay
  // valid. Designated initializers must follow the order of the members in Path, and a member left
  // out takes its default. Rows with Code::Functions have to list their functions; those with
  // Code::PopupSide list none.
  static const std::vector<Path> paths = {
      // Where the BIOS calls the keyboard intercept, 09h only tracks the BIOS's handler and the
      // hot key is recognised in 15h.
      {.name = "keyboard hook: a plain key",
       .foreground = "",
       .keysBefore = {kScanA},
       .entry = "KeyPassOn",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"KeyPassOn", "KeyInterceptHook"}},
      {.name = "keyboard hook: the hot key",
       .foreground = "",
       .setup = HotKeyHeld,
       .keysBefore = {kScanL},
       .entry = "KeyPassOn",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"KeyPassOn", "KeyInterceptHook"},
       .dialogs = 1},
      {.name = "keyboard hook: a shift key alone",
       .foreground = "",
       .setup = [](Bench& b) { b.Hold({kScanLeftShift}); },
       .keysBefore = {kScanLeftShift | 0x80},
       .entry = "KeyPassOn",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"KeyPassOn", "KeyInterceptHook"}},
      {.name = "keyboard hook: a key while a request waits",
       .foreground = "d",
       .setup = RequestHeldByDisk,
       .keysBefore = {kScanL},
       .entry = "KeyPassOn",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"KeyPassOn", "KeyInterceptHook"},
       .dialogs = 1},
      // A BIOS without it: the hook peeks at port 60h while a shift key is held.
      {.name = "keyboard hook, no intercept: a plain key",
       .foreground = "",
       .keysBefore = {kScanA},
       .entry = "KeyboardHook",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"KeyboardHook", "KeyPassOn"},
       .keyboardIntercept = false},
      {.name = "keyboard hook, no intercept: the hot key",
       .foreground = "",
       .setup = HotKeyHeldAfterATick,
       .keysBefore = {kScanL},
       .entry = "KeyboardHook",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"KeyboardHook", "ShiftHeld"},
       .dialogs = 1,
       .keyboardIntercept = false},
      {.name = "keyboard hook, no intercept: a shift key alone",
       .foreground = "",
       .setup = [](Bench& b) { b.Hold({kScanLeftShift}); },
       .keysBefore = {kScanLeftShift | 0x80},
       .entry = "KeyboardHook",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"KeyboardHook", "ShiftHeld"},
       .keyboardIntercept = false},
      {.name = "timer hook: no request",
       .foreground = "",
       .entry = "TimerHook",
       .when = NoRequest,
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"TimerHook"}},
      {.name = "timer hook: a request held back by a busy service",
       .foreground = "d",
       .setup = RequestHeldByDisk,
       .entry = "TimerHook",
       .when = Request,
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"TimerHook", "TimerPending", "CountDownRequest"},
       .dialogs = 1},
      {.name = "timer hook: a request it dispatches",
       .foreground = "",
       .setup = RequestWaits,
       .entry = "TimerHook",
       .when = Request,
       .end = End::Symbol,
       .endSymbol = "TryDispatch",
       .code = Code::Functions,
       .functions = {"TimerHook", "TimerPending"},
       .dialogs = 1},
      {.name = "dispatcher: start of a pop-up, DOS context switch in",
       .foreground = "",
       .setup = RequestWaits,
       .entry = "TryDispatch",
       .end = End::Symbol,
       .endSymbol = "CounterPopup",
       .code = Code::PopupSide,
       .dialogs = 1},
      {.name = "the dialog's close",
       .foreground = "",
       .setup = AtTheQuestion,
       .keysBefore = {kScanN, kScanN | 0x80},
       .entry = "KeyServiceHook",
       .when = KeyWaiting,
       .end = End::Symbol,
       .endSymbol = "SwitchBackContext",
       .code = Code::PopupSide},
      {.name = "dispatcher: DOS context switch out, return",
       .foreground = "",
       .setup = AtTheQuestion,
       .keysBefore = {kScanN, kScanN | 0x80},
       .entry = "SwitchBackContext",
       .end = End::Foreground,
       .code = Code::PopupSide},
      {.name = "the dialog's resume for another pass",
       .foreground = "",
       .setup = AtTheQuestion,
       .keysBefore = {kScanY, kScanY | 0x80},
       .entry = "KeyServiceHook",
       .when = KeyWaiting,
       .end = End::Symbol,
       .endSymbol = "ReadKeyWord",
       .code = Code::PopupSide},
      {.name = "idle hook: no request",
       .foreground = nullptr,
       .entry = "IdleHook",
       .when = NoRequest,
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"IdleHook"}},
      {.name = "idle hook: starting a pop-up at the prompt",
       .foreground = nullptr,
       .setup = RequestWaits,
       .entry = "IdleHook",
       .when = Request,
       .end = End::Symbol,
       .endSymbol = "CounterPopup",
       .code = Code::Functions,
       .functions = {"IdleHook", "InterruptInService", "StartPopup", "SwitchToPopupContext"},
       .dialogs = 1},
      {.name = "keyboard service: 00h",
       .foreground = "k",
       .keysBefore = {kScanZ},
       .entry = "KeyServiceHook",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"KeyServiceHook"},
       .keysAtEntry = {kScanZ}},
      {.name = "keyboard service: 10h",
       .foreground = "K",
       .keysBefore = {kScanZ},
       .entry = "KeyServiceHook",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"KeyServiceHook"},
       .keysAtEntry = {kScanZ}},
      {.name = "keyboard service: 01h",
       .foreground = "s",
       .entry = "KeyServiceHook",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"KeyServiceHook"}},
      {.name = "keyboard service: 11h",
       .foreground = "S",
       .entry = "KeyServiceHook",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"KeyServiceHook"}},
      {.name = "keyboard service: the registry's first query",
       .foreground = "q",
       .entry = "KeyServiceHook",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"KeyServiceHook"}},
      {.name = "keyboard service: the registry's second query",
       .foreground = "q",
       .entry = "KeyServiceHook",
       .when = SecondQuery,
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"KeyServiceHook"}},
      {.name = "busy hook: 13h",
       .foreground = "d",
       .entry = "BusyHook13",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"BusyHook13"}},
      {.name = "busy hook: 25h",
       .foreground = "r",
       .entry = "BusyHook25",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"BusyHook25"}},
      {.name = "busy hook: 26h",
       .foreground = "w",
       .entry = "BusyHook26",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"BusyHook26"}},
      {.name = "busy hook: 05h",
       .foreground = "p",
       .entry = "BusyHook05",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"BusyHook05"}},
      {.name = "busy hook: 33h",
       .foreground = "m",
       .entry = "BusyHook33",
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"BusyHook33"},
       .mouse = true},
      {.name = "sampler: ending the interrupt itself",
       .foreground = "",
       .entry = "SampleTick",
       .when = SamplerEndsIt,
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"SampleTick"}},
      {.name = "sampler: passing the interrupt on",
       .foreground = "",
       .entry = "SampleTick",
       .when = SamplerPassesOn,
       .end = End::Return,
       .code = Code::Functions,
       .functions = {"SampleTick"}},
      {.name = "the beep in a graphics mode",
       .foreground = "",
       .setup = RequestWaits,
       .entry = "CounterPopup",
       .end = End::Foreground,
       .code = Code::PopupSide,
       .videoMode = 0x13},
  };
  return paths;
}

namespace {
// The shift keys of the hot key (or one of them) held, as if pressed just before.
void Shifts(Bench& b, uint8_t flags, uint8_t flags2) {
  using pcsim::kBiosDataSegment;
  pcsim::Machine& pc = b.Pc();
  // The flags go straight into the BIOS data area, so no scan codes, and no interrupts of their
  // own, come before the one under test. They are ORed in to keep what is already set: 0x20 with
  // 0x0A becomes 0x2A.
  pc.WriteByte(kBiosDataSegment, pcsim::bda::kShiftFlags,
               uint8_t(pc.ReadByte(kBiosDataSegment, pcsim::bda::kShiftFlags) | flags));
  pc.WriteByte(kBiosDataSegment, pcsim::bda::kShiftFlags2,
               uint8_t(pc.ReadByte(kBiosDataSegment, pcsim::bda::kShiftFlags2) | flags2));
}
}  // namespace

// Every source is raised at every boundary of a path, so a row added here lengthens the whole
// sweep: with these eight, 100 boundaries make 800 injections.
const std::vector<Source>& Sources() {
  static const std::vector<Source> sources = {
      {"IRQ 0", [](Bench& b) { b.Pc().RaiseIrq(0); }, false},
      {"IRQ 1 with a plain key",
       [](Bench& b) {
         // The press arrives at the boundary itself and its release, 0x9E, is queued behind it, so
         // the key does not stay down for the rest of the run.
         b.Pc().KeyByteNow(kScanA);
         b.Pc().QueueScanCodes({kScanA | 0x80});
       },
       false},
      {"IRQ 1 with the hot key's L",
       [](Bench& b) {
         // The flags must be in place before the L arrives, or it would be a plain key. 0x0A is
         // left shift (0x02) together with Alt (0x08).
         Shifts(b, 0x0A, 0x02);
         b.Pc().KeyByteNow(kScanL);
         // All three keys are let go, L first: 0xA6, 0xAA, 0xB8. The shift and Alt releases undo
         // the flags set by hand above, which would otherwise outlast the hot key.
         b.Pc().QueueScanCodes({kScanL | 0x80, kScanLeftShift | 0x80, kScanAlt | 0x80});
       },
       true},
      {"IRQ 1 with a shift release",
       [](Bench& b) {
         // Left shift is marked as held first, so that the release has something to end. The 0
         // leaves the second flag byte as it was, and nothing is queued because the release is
         // already the last event.
         Shifts(b, 0x02, 0);
         b.Pc().KeyByteNow(kScanLeftShift | 0x80);
       },
       false},
      {"IRQ 6 (diskette done)", [](Bench& b) { b.Pc().RaiseIrq(6); }, false},
      {"IRQ 14 (hard disk done)", [](Bench& b) { b.Pc().RaiseIrq(14); }, false},
      {"int 16h from another program's IRQ 3", [](Bench& b) { b.Pc().RaiseIrq(3); }, false},
      {"int 28h from another program's IRQ 5", [](Bench& b) { b.Pc().RaiseIrq(5); }, false},
  };
  return sources;
}

}  // namespace sweep
