// What the pop-up manager's hooks cost, counted by the emulated PC on the resident TALLEX:
// instructions per interrupt on the paths that run all the time, and emulated microseconds
// from the hot key's keystroke to the first instruction of the pop-up procedure.
#include <algorithm>
#include <cstdio>
#include <string>

#include "pcsim/machine.h"
#include "popup_scenario.h"

namespace {

// Every scenario builds its own Tallex, so counters, held keys and a pending request never carry
// over from one scenario to the next. The constructor ends the whole bench if TALLEX does not stay
// resident, since the symbol addresses below depend on a valid psp.
struct Tallex {
  pcsim::Machine pc;
  uint16_t psp = 0;
  // Turns a link-map offset into a linear address: with psp 1234h, a symbol at 0250h is at 12340h
  // + 0250h = 12590h. Usable only once the constructor has set psp.
  uint32_t At(const std::string& symbol) { return (uint32_t(psp) << 4) + LinkMap("TALLEX").Require(symbol); }
  // Counts whatever the linker placed between the two symbols, so a routine moved or inserted
  // between them in the assembly changes the figure.
  int Counter(const std::string& from, const std::string& to) { return pc.AddCounter(At(from), At(to)); }
  explicit Tallex(const pcsim::Config& config = pcsim::Config()) : pc(config) {
    auto r = pc.Run("TALLEX");
    if (r.type != pcsim::ExitType::Resident) {
      fprintf(stderr, "TALLEX did not stay resident: %s\n", pc.Fault().c_str());
      exit(1);
    }
    psp = r.psp;
  }
};

void Row(const char* what, double value, const char* unit) { printf("  %-70s %10.2f %s\n", what, value, unit); }

// The keyboard path, per IRQ 1 of ten keys typed with no shift key and ten with Shift held:
// everything from KeyboardHook up to KeyServiceHook (the 09h hooks, the 8042 commands, the
// keyboard intercept's hook and the hot-key test).
void KeyboardRows(bool intercept) {
  pcsim::Config config;
  config.keyboardIntercept = intercept;
  Tallex t(config);
  int path = t.Counter("KeyboardHook", "KeyServiceHook");
  int passOn = t.Counter("KeyPassOn", "ShiftHeld");
  for (bool shift : {false, true}) {
    if (shift) t.pc.KeyDown(0x2A);  // Left Shift
    t.pc.ResetCounter(path);
    t.pc.ResetCounter(passOn);
    uint64_t irq1 = t.pc.IrqCount(1);
    for (int i = 0; i < 10; ++i) t.pc.PressKey(0x10);  // q or Q
    double keys = double(t.pc.IrqCount(1) - irq1);
    std::string what = std::string(shift ? "Shift held" : "no shift key") + ": all their instructions";
    Row(what.c_str(), t.pc.InstructionCount(path) / keys, "per IRQ 1");
    if (!shift)
      Row("  of which the tracked pass-on of 09h around the BIOS", t.pc.InstructionCount(passOn) / keys, "per IRQ 1");
    if (shift) t.pc.KeyUp(0x2A);
  }
}

// Microseconds stays at -1 when the pop-up was not entered or no IRQ 1 was seen after the shift
// keys.
struct Latency {
  double Microseconds = -1;
  uint64_t OwnInstructions = 0;  // executed in TALLEX's memory; the rest is DOS and the BIOS
};

// From the IRQ 1 that delivers the L to the first instruction of CounterPopup.
Latency HotKeyToPopup(Tallex& t) {
  // The range covers just the first byte of the procedure, so a count above zero means that the
  // pop-up has been entered.
  int entry = t.pc.AddCounter(t.At("CounterPopup(FarPtr)"), t.At("CounterPopup(FarPtr)") + 1);
  int own = t.pc.AddProgramCounter(t.psp);
  double irqAt = -1;
  // Each IRQ 1 before the pop-up's entry restarts both the time and the instruction count, so the
  // last one before it is the start of the measurement. Once the entry is counted, later keyboard
  // interrupts change nothing.
  t.pc.OnIrq([&](int irq) {
    if (irq == 1 && t.pc.InstructionCount(entry) == 0) {
      irqAt = t.pc.NowMs();
      t.pc.ResetCounter(own);
    }
  });
  t.pc.KeyDown(0x38);  // Alt
  t.pc.KeyDown(0x2A);  // Left Shift
  // Alt and Shift may already have set the time through the callback; clearing it lets the check
  // after the run tell whether the L's interrupt arrived.
  irqAt = -1;
  // Only the press code is queued. A release code would raise another IRQ 1 and, if it came before
  // the pop-up, restart the measurement.
  t.pc.QueueScanCodes({0x26});
  t.pc.RunUntil([&] { return t.pc.InstructionCount(entry) > 0; }, 200, 0.002);
  Latency l;
  if (t.pc.InstructionCount(entry) == 0 || irqAt < 0) return l;
  l.Microseconds = (t.pc.NowMs() - irqAt) * 1000;
  l.OwnInstructions = t.pc.InstructionCount(own);
  return l;
}

void LatencyRow(const char* what, Latency l) {
  printf("  %-70s %10.2f us (%llu of our instructions)\n", what, l.Microseconds, (unsigned long long)l.OwnInstructions);
}

// How deep TALLEX's pop-up stack gets below the top DefinePopup was given, in one pop-up at
// the DOS prompt (the DOS context switched): the dispatcher's frame at CounterPopup's first
// instruction; the deepest before it, where the type-ahead is set aside and the DOS context
// switched below that frame; and the deepest of the whole pop-up, a string counted and N.
void PopupStackRows() {
  Tallex t;
  t.pc.RunFor(50);
  LinkMap map("TALLEX");
  const uint32_t stackTop = t.pc.ReadDword(t.psp, uint16_t(map.Require("PopupStacks") + 4));
  const uint16_t segment = uint16_t(stackTop >> 16), top = uint16_t(stackTop);
  const uint32_t proc = t.At("CounterPopup(FarPtr)");
  int frame = -1, beforeProc = 0, whole = 0;
  t.pc.Trace([&](uint32_t at) {
    const pcsim::Registers r = t.pc.Regs();
    if (r.ss != segment || uint16_t(r.esp) > top) return;
    const int depth = top - uint16_t(r.esp);
    if (at == proc && frame < 0) frame = depth;
    if (frame < 0) beforeProc = std::max(beforeProc, depth);
    whole = std::max(whole, depth);
  });
  t.pc.PressHotKey(pcsim::kAlt | pcsim::kLeftShift, 0x26);
  bool asked = false;
  if (t.pc.WaitForText("Enter below the string")) {
    t.pc.TypeText("a string to count\r");
    asked = t.pc.WaitForText("Do Another?");
  }
  t.pc.TypeText("n");
  t.pc.RunFor(50);
  t.pc.Trace(nullptr);
  if (!asked || frame < 0) {
    fprintf(stderr, "the pop-up did not run its course\n");
    exit(1);
  }
  const int size = top - map.Require("StackBottom");
  const auto bytes = [&](const char* what, int n) { printf("  %-70s %10d of %d bytes\n", what, n, size); };
  bytes("pop-up stack: the dispatcher's frame at CounterPopup's entry", frame);
  bytes("  deepest before it (type-ahead set aside, DOS context switched)", beforeProc);
  bytes("  deepest in the whole pop-up (a string counted, N)", whole);
}
}  // namespace

int main() {
  printf("Pop-up manager hooks on the emulated PC (TALLEX resident, DOS 5.00)\n\n");
  {
    Tallex t;
    int timerFast = t.Counter("TimerHook", "TimerPending");
    int timerAll = t.Counter("TimerHook", "KeyboardHook");
    int idle = t.Counter("IdleHook", "HooksEnd");
    uint64_t irq0 = t.pc.IrqCount(0), int28 = t.pc.IntCount(0x28);
    t.pc.RunFor(1000);
    double ticks = double(t.pc.IrqCount(0) - irq0), idles = double(t.pc.IntCount(0x28) - int28);
    printf("At the DOS prompt, nothing pending, 1 s: %.0f timer interrupts, %.0f idle calls\n", ticks, idles);
    Row("TimerHook: instructions to the jump to the previous handler", t.pc.InstructionCount(timerFast) / ticks,
        "per tick");
    Row("TimerHook: all its instructions", t.pc.InstructionCount(timerAll) / ticks, "per tick");
    Row("IdleHook: instructions to the jump to the previous handler", t.pc.InstructionCount(idle) / idles, "per call");

    int service = t.Counter("KeyServiceHook", "IdleHook");
    int dispatch = t.Counter("TryDispatch", "StartPopup");
    t.pc.Run("KEYPOLL");
    Row("KeyServiceHook pass-on of function 01h: hook instructions", t.pc.InstructionCount(service) / 1000.0,
        "per call");
    Row("  plus the dispatcher's, with nothing pending", t.pc.InstructionCount(dispatch) / 1000.0, "per call");
  }
  printf("\nKeyboard hooks, BIOS with the keyboard intercept (15h/4Fh hooked, 09h only tracked)\n");
  KeyboardRows(true);
  printf("\nKeyboard hooks, BIOS without it (09h peeks at port 60h with the interface held)\n");
  KeyboardRows(false);
  printf("\nA hot key while InDOS stays 1 over a computing program (a long DOS call, as TALLEX sees it), 1 s\n");
  {
    Tallex t;
    t.pc.Start("CANARY");
    t.pc.RunFor(20);
    auto inDos = t.pc.InDosAddress();
    t.pc.WriteByte(inDos.segment, inDos.offset, 1);
    t.pc.KeyDown(0x38);
    t.pc.KeyDown(0x2A);
    t.pc.PressKey(0x26);
    t.pc.KeyUp(0x2A);
    t.pc.KeyUp(0x38);
    t.pc.RunFor(5);
    int timer = t.Counter("TimerHook", "KeyboardHook");
    int dispatch = t.Counter("TryDispatch", "StartPopup");
    int ports = t.Counter("InterruptInService", "StartPopup");
    uint64_t irq0 = t.pc.IrqCount(0);
    t.pc.RunFor(1000);
    double ticks = double(t.pc.IrqCount(0) - irq0);
    Row("TimerHook with the request pending: its instructions", t.pc.InstructionCount(timer) / ticks, "per tick");
    Row("  plus the dispatcher's refusal", t.pc.InstructionCount(dispatch) / ticks, "per tick");
    Row("    of which asking the interrupt controllers", t.pc.InstructionCount(ports) / ticks, "per tick");
  }
  printf("\nHot key (Alt + Left Shift + L) to CounterPopup's first instruction\n");
  {
    Tallex t;
    t.pc.RunFor(50);
    LatencyRow("at the DOS prompt (InDOS 1, started by IdleHook)", HotKeyToPopup(t));
  }
  {
    Tallex t;
    t.pc.Start("KEYWAIT");
    t.pc.RunFor(50);
    LatencyRow("over a program waiting in int 16h function 00h", HotKeyToPopup(t));
  }
  {
    Tallex t;
    t.pc.Start("CANARY");
    t.pc.RunFor(50);
    LatencyRow("over a program computing (started by TimerHook)", HotKeyToPopup(t));
  }
  PopupStackRows();
  printf("\nOne pop-up over a computing program, the test program's pop-ups (no DOS, uses DOS)\n");
  for (uint8_t scan : {uint8_t(0x31), uint8_t(0x20)}) {
    pcsim::Machine pc;
    auto r = pc.Run("POPTEST");
    if (r.type != pcsim::ExitType::Resident) return 1;
    auto at = [&](const char* s) { return (uint32_t(r.psp) << 4) + LinkMap("POPTEST").Require(s); };
    pc.Start("CANARY");
    pc.RunFor(20);
    int dispatcher = pc.AddCounter(at("TryDispatch"), at("DispatchEnd"));
    int own = pc.AddProgramCounter(r.psp);
    pc.KeyDown(0x38);
    pc.KeyDown(0x2A);
    pc.ResetCounter(dispatcher);
    pc.ResetCounter(own);
    pc.PressKey(scan);
    pc.KeyUp(0x2A);
    pc.KeyUp(0x38);
    pc.RunFor(20);
    bool dos = scan == 0x20;
    Row(dos ? "uses DOS: the dispatcher's own instructions, in and out"
            : "no DOS: the dispatcher's own instructions, in and out",
        double(pc.InstructionCount(dispatcher)), "");
    Row(dos ? "uses DOS: all of the program's, hooks, DOS switch and pop-up included"
            : "no DOS: all of the program's, hooks and pop-up included",
        double(pc.InstructionCount(own)), "");
  }
  printf("\n(%llu instructions per emulated second)\n", (unsigned long long)pcsim::kInstructionsPerSecond);
  return 0;
}
