#include "torture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "link_map.h"
#include "machine_state.h"
#include "pcsim/machine.h"
#include "tallex_resident.h"
#include "popup/manager_state.h"
#include "programs/workload_board.h"

using namespace std::chrono_literals;

namespace torture {

std::string SeedText(uint32_t seed) {
  char b[9];
  std::snprintf(b, sizeof b, "%08X", seed);
  return b;
}

int Report::Lapses() const {
  int n = 0;
  for (const auto& [reason, count] : lapses) n += count;
  return n;
}

std::string Report::Summary() const {
  std::ostringstream s;
  s << "seed " << SeedText(seed) << ", " << dosVersions.size() << " machines, DOS";
  for (const std::string& v : dosVersions) s << " " << v;
  s << "\n"
    << "pop-ups: " << popups << " (" << passes << " dialog passes, " << idleStarts
    << " started from DOS's idle interrupt)\n"
    << "requests: " << requests << ", lapsed: " << Lapses() << "\n";
  for (const auto& [reason, count] : lapses) s << "  lapsed while " << reason << ": " << count << "\n";
  s << "dialog keys: " << dialogKeys << " (" << dialogStorms << " typematic storms, " << hotKeyRepeats
    << " hot keys held to repeat)\n"
    << "foreground keys: " << foregroundKeys << " (" << foregroundStorms << " typematic storms)\n"
    << "requests held back more than 5 s by a foreground polling DOS at every tick: " << heldByDos << "\n"
    << "drive A: made not ready: " << critArmed
    << " times, hot keys inside a critical error: " << popupsPendingInCritError << "\n";
  char b[160];
  std::snprintf(b, sizeof b, "longest wait from hot key to dialog: %.1f ms\n", longestWaitMs);
  s << b;
  s << "workload: " << workloadRounds << " phases, " << workloadCritErrors << " critical errors answered, "
    << workloadDiskGiveUps << " BIOS transfers on A: given up\n";
  std::snprintf(b, sizeof b, "emulated time: %.1f s (%llu instructions), host time: %.1f s\n", emulatedSeconds,
                static_cast<unsigned long long>(instructions), hostSeconds);
  s << b << "differences: " << differences.size() << "\n";
  for (const std::string& d : differences) s << "  " << d << "\n";
  return s.str();
}

namespace {

using pcsim::FarPtr;
using pcsim::Machine;

constexpr uint8_t ScanL = 0x26;
constexpr uint8_t ScanAlt = 0x38, ScanLeftShift = 0x2A, ScanCtrl = 0x1D;
constexpr double TypematicMs = 33;  // about 30 repeats a second, the fastest a keyboard sends

// A countdown's reason beyond BusyFlags' sixteen bits.
constexpr int InServiceBit = 16;

const char* BusyName(int bit) {
  static const char* names[] = {"print screen (05h) ran",
                                "the timer interrupt was re-entered",
                                "the keyboard interrupt (09h) ran",
                                "the video BIOS (10h) was busy",
                                "the disk BIOS (13h) was busy",
                                "the serial BIOS (14h) was busy",
                                "the keyboard service (16h) ran",
                                "the printer BIOS (17h) was busy",
                                "DOS's absolute disk read (25h) ran",
                                "DOS's absolute disk write (26h) ran",
                                "DOS's idle interrupt (28h) ran",
                                "the mouse driver (33h) ran",
                                "the DOS context was being switched"};
  if (bit == InServiceBit) return "a hardware interrupt below was still in service";
  return bit < 13 ? names[bit] : "an unknown service was busy";
}

// Everything that must be the same when the interrupted program gets the processor back: its
// registers and interrupt frame, and the whole machine.
struct Moment {
  pcsim::Registers regs{};
  uint16_t frameIp = 0, frameCs = 0, frameFlags = 0;
  uint8_t inDos = 0, critErr = 0;
  uint16_t inService = 0;  // the slave 8259's in-service register in the high byte
  machine_state::State machine;
};

// One machine of the run: its pop-ups and everything it saw. The machine draws from a
// generator of its own, seeded from the run's seed and its place in the run, so that what it
// does does not depend on which machines ran before it or beside it.
class Torture {
 public:
  Torture(const Options& options, int machine, int popupBase) : options_(options), popupBase_(popupBase) {
    std::seed_seq seeds{options.seed, uint32_t(machine)};
    rng_.seed(seeds);
  }
  void RunMachine(int popups);
  const Report& Result() const { return report_; }
  bool Aborted() const { return aborted_; }

 private:
  uint32_t Below(uint32_t n) { return n ? uint32_t(rng_() % n) : 0; }
  void Difference(const std::string& what);
  bool Stopped() const { return int(report_.differences.size()) >= options_.maxDifferences || aborted_; }

  void Setup();
  WorkloadBoard Board() const;
  uint16_t ManagerWord(int field) const { return tallex_->ManagerWord(field); }

  Moment Take() const;
  void OnStart();
  void OnReturn();
  void OnCountDown();
  void CompareWithStart(const Moment& now);
  void CheckResident();

  void RunForeground();
  void HotKeyRound(bool duringCritError);
  bool Dialog();
  bool Key(const std::vector<uint8_t>& bytes);
  bool Await(const std::function<bool()>& state, const char* what);
  void FeedForeground();
  void CritRound();
  void AfterPopup();
  void CheckForeground();  // still running, no check failed

  bool Editing() const { return tallex_->Editing(); }
  bool Asking() const { return tallex_->Asking(); }

  Options options_;
  std::mt19937 rng_;
  Report report_;
  std::unique_ptr<Machine> pc_;
  bool aborted_ = false;
  int popupBase_ = 0;  // pop-ups of the machines before this one

  uint16_t tallexPsp_ = 0, tsrPsp_ = 0, workPsp_ = 0;
  uint16_t board_ = 0, tsrCounts_ = 0, tsrPrevious_ = 0;
  std::vector<FarPtr> tallexHooks_;  // 08h 09h 16h 28h as TALLEX left them
  std::unique_ptr<TallexResident> tallex_;
  machine_state::Scene scene_;
  int64_t offset08_ = 0, offset09_ = 0;
  uint64_t count16Base_ = 0, int16Base_ = 0, count28Base_ = 0, int28Base_ = 0;
  uint32_t lastCounts_[4] = {};

  // The request in progress.
  bool started_ = false, returned_ = false, lapsed_ = false;
  int countdowns_ = 0;
  // BusyFlags at each countdown, with InServiceBit for one that found no service busy but an
  // interrupt in service at the controllers.
  uint32_t busySeen_ = 0, busyThroughout_ = 0;
  Moment atStart_;
  int returnWatch_ = -1;
  double hotKeyMs_ = 0;
  uint8_t keyFlags_[4] = {};  // 0040:0017, 0018, 0096, 0097 before the hot key
};

void Torture::Difference(const std::string& what) {
  char where[96];
  std::snprintf(where, sizeof where, "pop-up %d at %.3f ms: ", popupBase_ + report_.popups + 1, pc_->NowMs());
  report_.differences.push_back(where + what);
  if (options_.verbose) std::fprintf(stderr, "DIFFERENCE %s%s\n", where, what.c_str());
}

WorkloadBoard Torture::Board() const {
  WorkloadBoard b;
  auto bytes = pc_->ReadMem((uint32_t(workPsp_) << 4) + board_, sizeof b);
  std::memcpy(&b, bytes.data(), sizeof b);
  return b;
}

void Torture::Setup() {
  static const uint8_t versions[][2] = {{3, 30}, {5, 0}, {10, 0}};
  const auto& v = versions[Below(3)];
  pcsim::Config config;
  config.dosMajor = v[0];
  config.dosMinor = v[1];
  config.idleKeyPolls = false;
  // A mouse driver adds TALLEX's hook on 33h; the monochrome card its own colours and video
  // segment; DOS promises nothing about the upper register halves at a program's start.
  config.mouse = Below(2);
  config.videoMode = Below(3) ? 3 : 7;
  config.entryHighBits = uint16_t(rng_());
  // A keyboard controller that hands over each byte of a burst the moment the one before is
  // read, as QEMU's does; one BIOS in four without the keyboard intercept, as before 1986.
  config.keyBytesAtOnce = Below(2);
  config.keyboardIntercept = Below(4) != 0;
  char text[48];
  std::snprintf(text, sizeof text, "%u.%02u%s%s%s%s", v[0], v[1], config.mouse ? "+mouse" : "",
                config.videoMode == 7 ? "+mono" : "", config.keyBytesAtOnce ? "+keys at once" : "",
                config.keyboardIntercept ? "" : "+no intercept");
  report_.dosVersions.push_back(text);
  pc_ = std::make_unique<Machine>(config);
  tallexHooks_.clear();

  auto r = pc_->Run("TALLEX.COM");
  if (r.type != pcsim::ExitType::Resident) throw std::runtime_error("TALLEX did not stay resident");
  tallexPsp_ = r.psp;
  for (uint8_t n : {0x08, 0x09, 0x16, 0x28}) tallexHooks_.push_back(pc_->Vector(n));

  r = pc_->Run("CNTTSR.COM");
  if (r.type != pcsim::ExitType::Resident) throw std::runtime_error("CNTTSR did not stay resident");
  tsrPsp_ = r.psp;
  tsrCounts_ = LinkMap("CNTTSR").Require("Counts");
  tsrPrevious_ = LinkMap("CNTTSR").Require("Previous");

  board_ = LinkMap("WORKLOAD").Require("Board");
  if (!pc_->Start("WORKLOAD", SeedText(uint32_t(rng_())))) throw std::runtime_error("WORKLOAD did not start");
  workPsp_ = pc_->CurrentPsp();
  // Its run time's start-up done and its critical-error handler in place.
  if (!pc_->RunUntil([&] { return pc_->Vector(0x24).segment == workPsp_; }, 1000))
    throw std::runtime_error("WORKLOAD did not install its critical-error handler");

  // CNTTSR counts the interrupts that pass it; the foreground sits interrupted from the
  // pop-up's start to its return.
  tallex_ = std::make_unique<TallexResident>(*pc_, tallexPsp_);
  scene_ = tallex_->Scene();
  scene_.counters = {tsrPsp_};
  auto count = [&](int i) { return pc_->ReadDword(tsrPsp_, uint16_t(tsrCounts_ + 4 * i)); };
  offset08_ = int64_t(pc_->IrqCount(0)) - count(0);
  offset09_ = int64_t(pc_->IrqCount(1)) - count(1);
  count16Base_ = count(2);
  int16Base_ = pc_->IntCount(0x16);
  count28Base_ = count(3);
  int28Base_ = pc_->IntCount(0x28);
  for (int i = 0; i < 4; ++i) lastCounts_[i] = count(i);

  uint32_t base = uint32_t(tallexPsp_) << 4;
  pc_->Watch(base + LinkMap("TALLEX").Require("StartPopup"), [this] { OnStart(); });
  pc_->Watch(base + LinkMap("TALLEX").Require("CountDownRequest"), [this] { OnCountDown(); });
}

Moment Torture::Take() const {
  const Machine& pc = *pc_;
  Moment m;
  m.regs = pc.Regs();
  m.frameIp = pc.ReadWord(m.regs.ss, uint16_t(m.regs.esp));
  m.frameCs = pc.ReadWord(m.regs.ss, uint16_t(m.regs.esp + 2));
  m.frameFlags = pc.ReadWord(m.regs.ss, uint16_t(m.regs.esp + 4));
  m.inDos = pc.InDos();
  m.critErr = pc.CritErr();
  m.inService = uint16_t(pc.InService(1) << 8 | pc.InService(0));
  m.machine = machine_state::Take(pc);
  return m;
}

// The dispatcher takes the request: nothing that makes a pop-up unsafe may hold now.
void Torture::OnStart() {
  if (started_) Difference("a second start for one request");
  if (lapsed_) ++report_.requests;  // filed again by the held hot key after a lapse
  pc_->SetIdleKeyPolls(options_.idleKeyPolls);
  started_ = true;
  atStart_ = Take();
  // The keyboard flags as they were before the hot key: its shift keys may still be held now.
  for (int i = 0; i < 4; ++i) atStart_.machine.memory[i < 2 ? 0x417u + i : 0x496u + (i - 2)] = keyFlags_[i];
  double waited = pc_->NowMs() - hotKeyMs_;
  if (waited > report_.longestWaitMs) report_.longestWaitMs = waited;
  if (atStart_.inDos == 1) ++report_.idleStarts;
  if (options_.verbose)
    std::fprintf(stderr, "start at %.3f ms: frame %04X:%04X, SS:SP %04X:%04X, InDOS %u, phase %u\n", pc_->NowMs(),
                 atStart_.frameCs, atStart_.frameIp, atStart_.regs.ss, uint16_t(atStart_.regs.esp), atStart_.inDos,
                 Board().Phase);
  char b[160];
  if (atStart_.inDos > 1 || atStart_.critErr) {
    std::snprintf(b, sizeof b, "started with InDOS %u and the critical-error byte %u", atStart_.inDos,
                  atStart_.critErr);
    Difference(b);
  }
  if (Board().InCritHandler) Difference("started inside the foreground's critical-error handler");
  if (uint16_t busy = ManagerWord(MANAGER_BUSY_FLAGS)) {
    std::snprintf(b, sizeof b, "started with BusyFlags %04X", busy);
    Difference(b);
  }
  if (atStart_.inService) {
    std::snprintf(b, sizeof b, "started while an 8259 held a hardware interrupt in service (ISR %04X)",
                  atStart_.inService);
    Difference(b);
  }
  // The first instruction of the interrupted code (or of the handler the dispatcher's
  // interrupt frame returns into), with the stack back where it was.
  uint32_t back = (uint32_t(atStart_.frameCs) << 4) + atStart_.frameIp;
  uint16_t ss = atStart_.regs.ss, sp = uint16_t(atStart_.regs.esp + 6);
  returnWatch_ = pc_->Watch(back, [this, ss, sp] {
    pcsim::Registers r = pc_->Regs();
    if (r.ss != ss || uint16_t(r.esp) != sp) return;
    pc_->Unwatch(returnWatch_);
    OnReturn();
  });
}

// A hot key held down files a new request each time the last one lapses, so a request's
// life starts at the countdown that finds the full timeout. A request's life is in BIOS ticks:
// only the first countdown within a tick of the BIOS clock takes one off.
void Torture::OnCountDown() {
  uint16_t ticks = ManagerWord(MANAGER_PENDING_TICKS);
  uint32_t busy = ManagerWord(MANAGER_BUSY_FLAGS);
  if (!busy && (pc_->InService(0) || pc_->InService(1))) busy = 1u << InServiceBit;
  uint16_t timeout = ManagerWord(MANAGER_REQUEST_TIMEOUT);
  if (!ticks) return;
  if (!busy) Difference("the request was counted down while no guarded service was busy and no interrupt in service");
  if (uint16_t(pc_->BiosTicks()) == ManagerWord(MANAGER_COUNTED_TICK)) return;
  if (ticks == timeout) countdowns_ = 0;
  busyThroughout_ = countdowns_ ? busyThroughout_ & busy : busy;
  busySeen_ = countdowns_ ? busySeen_ | busy : busy;
  ++countdowns_;
  if (ticks > 1) return;
  // Named by what was busy at every one of its ticks, else by everything that was.
  uint32_t why = busyThroughout_ ? busyThroughout_ : busySeen_;
  std::string reason;
  for (int bit = 0; bit <= InServiceBit; ++bit)
    if (why & (1u << bit)) reason += (reason.empty() ? "" : " and ") + std::string(BusyName(bit));
  ++report_.lapses[reason];
  if (lapsed_) ++report_.requests;  // filed again by the held hot key
  lapsed_ = true;
  if (countdowns_ != timeout) {
    char b[120];
    std::snprintf(b, sizeof b, "the request lapsed after %d busy BIOS ticks, not %u", countdowns_, timeout);
    Difference(b);
  }
  if (options_.verbose)
    std::fprintf(stderr, "lapse while %s (phase %u, key method %u, InDOS %u)\n", reason.c_str(), Board().Phase,
                 Board().KeyMethod, pc_->InDos());
}

void Torture::OnReturn() {
  returned_ = true;
  pc_->SetIdleKeyPolls(false);
  CompareWithStart(Take());
  CheckResident();
}

void Torture::CompareWithStart(const Moment& now) {
  const Moment& s = atStart_;
  char b[200];
  struct Reg {
    const char* name;
    uint32_t was, is;
  };
  uint32_t espBack = (s.regs.esp & 0xFFFF0000u) | uint16_t(s.regs.esp + 6);
  const Reg regs[] = {
      {"EAX", s.regs.eax, now.regs.eax},
      {"EBX", s.regs.ebx, now.regs.ebx},
      {"ECX", s.regs.ecx, now.regs.ecx},
      {"EDX", s.regs.edx, now.regs.edx},
      {"ESI", s.regs.esi, now.regs.esi},
      {"EDI", s.regs.edi, now.regs.edi},
      {"EBP", s.regs.ebp, now.regs.ebp},
      {"ESP", espBack, now.regs.esp},
      {"DS", s.regs.ds, now.regs.ds},
      {"ES", s.regs.es, now.regs.es},
      {"FS", s.regs.fs, now.regs.fs},
      {"GS", s.regs.gs, now.regs.gs},
      {"SS", s.regs.ss, now.regs.ss},
      {"CS:IP", uint32_t(s.frameCs) << 16 | s.frameIp, uint32_t(now.regs.cs) << 16 | now.regs.ip},
      {"flags", s.frameFlags & 0x7FD5u, now.regs.flags & 0x7FD5u},
  };
  for (const Reg& r : regs)
    if (r.was != r.is) {
      std::snprintf(b, sizeof b, "%s came back as %08X instead of %08X", r.name, r.is, r.was);
      Difference(b);
    }
  for (const machine_state::Difference& d : machine_state::Compare(s.machine, now.machine, scene_))
    Difference(d.was.empty() ? d.where : d.Text());
}

// CNTTSR still sits above TALLEX on its four vectors and has seen every interrupt.
void Torture::CheckResident() {
  char b[200];
  for (int i = 0; i < 4; ++i) {
    FarPtr prev{pc_->ReadWord(tsrPsp_, uint16_t(tsrPrevious_ + 4 * i)),
                pc_->ReadWord(tsrPsp_, uint16_t(tsrPrevious_ + 4 * i + 2))};
    if (!(prev == tallexHooks_[size_t(i)])) Difference("CNTTSR no longer chains to TALLEX");
  }
  uint32_t counts[4];
  for (int i = 0; i < 4; ++i) counts[i] = pc_->ReadDword(tsrPsp_, uint16_t(tsrCounts_ + 4 * i));
  struct Exact {
    const char* what;
    int64_t counted, happened;
  };
  const Exact exact[] = {{"IRQ 0", counts[0] + offset08_, int64_t(pc_->IrqCount(0))},
                         {"IRQ 1", counts[1] + offset09_, int64_t(pc_->IrqCount(1))}};
  for (const Exact& e : exact)
    if (e.counted != e.happened) {
      std::snprintf(b, sizeof b, "CNTTSR counted %lld of %lld %s", (long long)e.counted, (long long)e.happened, e.what);
      Difference(b);
    }
  // Our own programs reach 16h and 28h through the table without an int instruction, so the
  // machine's count of int instructions is only the least CNTTSR must have seen.
  if (counts[2] - count16Base_ < pc_->IntCount(0x16) - int16Base_) Difference("CNTTSR missed calls of int 16h");
  if (counts[3] - count28Base_ < pc_->IntCount(0x28) - int28Base_) Difference("CNTTSR missed calls of int 28h");
  for (int i : {0, 1, 2})
    if (counts[i] == lastCounts_[i]) Difference("CNTTSR stopped counting");
  for (int i = 0; i < 4; ++i) lastCounts_[i] = counts[i];
}

bool Torture::Await(const std::function<bool()>& state, const char* what) {
  if (pc_->RunUntil(state, 3000, 0.5)) return true;
  Difference(std::string("the dialog never got to ") + what + ":\n" + pc_->ScreenDump());
  aborted_ = true;
  return false;
}

// One key into the dialog; it must take it out of the BIOS buffer.
bool Torture::Key(const std::vector<uint8_t>& bytes) {
  pc_->SendScanCodes(bytes);
  ++report_.dialogKeys;
  if (pc_->RunUntil([&] { return pc_->BiosKeyBuffer().empty(); }, 2000, 0.5)) return true;
  char b[64];
  std::snprintf(b, sizeof b, "the dialog took no key (ISR %02X)", pc_->InService(0));
  Difference(b + std::string(":\n") + pc_->ScreenDump());
  aborted_ = true;
  return false;
}

std::vector<uint8_t> Ctrl(uint8_t scan) { return {ScanCtrl, scan, uint8_t(scan | 0x80), ScanCtrl | 0x80}; }
std::vector<uint8_t> Grey(uint8_t scan) { return {0xE0, scan, 0xE0, uint8_t(scan | 0x80)}; }
std::vector<uint8_t> Plain(uint8_t scan) { return {scan, uint8_t(scan | 0x80)}; }

bool Torture::Dialog() {
  static const char text[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:-+*/!?#()";
  const std::vector<std::vector<uint8_t>> editing = {
      Plain(0x4B), Plain(0x4D), Plain(0x47), Plain(0x4F), Plain(0x53), Plain(0x52), Plain(0x0E), Grey(0x4B), Grey(0x4D),
      Grey(0x47),  Grey(0x4F),  Grey(0x53),  Ctrl(0x4B),  Ctrl(0x4D),  Ctrl(0x4F),  Ctrl(0x47),  Ctrl(0x14), Ctrl(0x15),
      Ctrl(0x13),  Ctrl(0x2D),  Ctrl(0x1F),  Ctrl(0x20),  Ctrl(0x1E),  Ctrl(0x21),  Ctrl(0x22),  Ctrl(0x0E)};
  if (!Await([&] { return Editing(); }, "editing")) return false;
  for (;;) {
    ++report_.passes;
    for (uint32_t n = Below(14); n; --n) {
      uint32_t kind = Below(20);
      bool ok = true;
      if (kind < 9) {
        ok = Key(pcsim::ScanCodesForChar(text[Below(sizeof text - 1)]));
      } else if (kind < 17) {
        ok = Key(editing[Below(uint32_t(editing.size()))]);
      } else if (kind < 18) {
        // Ctrl-P: the next key as it is, here a control character. (Not Enter: with the
        // field full the editor refuses the Ctrl-P, and the Enter would end the edit.)
        static const uint8_t controls[] = {0x1E, 0x30, 0x12};
        ok = Key(Ctrl(0x19)) && Key(Ctrl(controls[Below(3)]));
      } else if (kind < 19) {
        // Ctrl-Q and its second key.
        static const uint8_t second[] = {0x1F, 0x20, 0x15, 0x26};
        ok = Key(Ctrl(0x10)) && Key(Plain(second[Below(4)]));
      } else {
        // A letter held down: the keyboard repeats its make code.
        ++report_.dialogStorms;
        auto codes = pcsim::ScanCodesForChar(char('a' + Below(26)));
        for (uint32_t r = 5 + Below(36); r; --r) {
          pc_->SendScanCodes({codes[0]});
          ++report_.dialogKeys;
          pc_->RunFor(TypematicMs);
        }
        ok = Key({uint8_t(codes[0] | 0x80)});
      }
      if (!ok) return false;
    }
    uint32_t end = Below(10);
    bool ok;
    if (end < 7) {
      ok = Key(Plain(0x1C));
    } else if (end < 9) {
      ok = Key(Plain(0x01));
    } else {
      pc_->PressCtrlBreak();
      ++report_.dialogKeys;
      ok = true;
    }
    if (!ok || !Await([&] { return Asking(); }, "Do Another?")) return false;
    uint32_t answer = Below(8);
    if (answer < 2) {
      if (!Key(pcsim::ScanCodesForChar('y')) || !Await([&] { return Editing(); }, "editing again")) return false;
      continue;
    }
    return Key(answer < 6 ? pcsim::ScanCodesForChar('n') : Plain(0x1C));
  }
}

// Lets the foreground run a random number of instructions (or, while it waits for keys and
// mostly halts, a random stretch of time).
void Torture::RunForeground() {
  if (Board().WantKeys)
    pc_->RunFor(Below(50));
  else
    pc_->RunInstructions(Below(600'000));
}

void Torture::HotKeyRound(bool duringCritError) {
  for (int i = 0; i < 4; ++i) keyFlags_[i] = pc_->ReadByte(0x40, uint16_t(i < 2 ? 0x17 + i : 0x96 + (i - 2)));
  started_ = returned_ = lapsed_ = false;
  countdowns_ = 0;
  busySeen_ = busyThroughout_ = 0;
  hotKeyMs_ = pc_->NowMs();
  bool inCrit = Board().InCritHandler;
  uint32_t repeats = Below(8) == 0 ? 1 + Below(5) : 0;
  pc_->SendScanCodes({ScanAlt, ScanLeftShift, ScanL});
  for (uint32_t r = 0; r < repeats; ++r) {
    pc_->RunFor(TypematicMs);
    pc_->SendScanCodes({ScanL});
  }
  report_.hotKeyRepeats += repeats ? 1 : 0;
  pc_->SendScanCodes({ScanL | 0x80, ScanLeftShift | 0x80, ScanAlt | 0x80});
  if (!started_ && !lapsed_ && !ManagerWord(MANAGER_PENDING_TICKS)) {
    Difference("the hot key filed no request");
    return;
  }
  ++report_.requests;
  if (duringCritError && inCrit) ++report_.popupsPendingInCritError;
  // Settled: the dialog started, or the request lapsed and none was filed again.
  auto settled = [&] { return started_ || (lapsed_ && !ManagerWord(MANAGER_PENDING_TICKS)); };
  bool done = pc_->RunUntil(settled, 5000, 0.5);
  // A program polling DOS for a key is in DOS at most instants, and the emulated PC's timing
  // has no jitter: its loop can keep step with the timer so that every tick finds InDOS set,
  // and a request then waits as documented for as long as that lasts. A real user types:
  // keys for the foreground, one at a time, until the loop falls out of step.
  for (int key = 0; !done && key < 8 && ManagerWord(MANAGER_PENDING_TICKS) && Board().WantKeys; ++key) {
    if (key == 0) ++report_.heldByDos;
    pc_->TypeText(std::string(1, char('a' + Below(26))));
    done = pc_->RunUntil(settled, 1000, 0.5);
  }
  if (!done) {
    char b[240];
    pcsim::Registers r = pc_->Regs();
    WorkloadBoard w = Board();
    std::snprintf(b, sizeof b,
                  "the request neither opened the dialog nor lapsed (PendingTicks %u, BusyFlags %04X, "
                  "PopupsEnabled %u, InDOS %u, critical-error byte %u, ISR %02X; the foreground in phase %u, "
                  "key method %u, waiting for %u keys, at %04X:%04X)",
                  ManagerWord(MANAGER_PENDING_TICKS), ManagerWord(MANAGER_BUSY_FLAGS),
                  tallex_->ManagerByte(MANAGER_POPUPS_ENABLED), pc_->InDos(), pc_->CritErr(), pc_->InService(0),
                  w.Phase, w.KeyMethod, w.WantKeys, r.cs, r.ip);
    Difference(b);
    aborted_ = true;
    return;
  }
  if (!started_) return;
  if (!Dialog()) return;
  if (!pc_->RunUntil([&] { return returned_; }, 3000, 0.5)) {
    Difference("the pop-up never returned to the interrupted code");
    aborted_ = true;
    return;
  }
  ++report_.popups;
  AfterPopup();
  if (options_.verbose)
    std::fprintf(stderr, "pop-up %d at %.1f ms%s\n", popupBase_ + report_.popups, pc_->NowMs(),
                 atStart_.inDos ? " (idle)" : "");
}

void Torture::AfterPopup() { CheckForeground(); }

void Torture::CheckForeground() {
  WorkloadBoard b = Board();
  if (b.FailedCheck) {
    char t[96];
    std::snprintf(t, sizeof t, "the foreground's check %u failed (detail %08X)", b.FailedCheck, b.FailDetail);
    Difference(t);
    aborted_ = true;
  } else if (!pc_->ProgramRunning()) {
    Difference("the foreground program ended");
    aborted_ = true;
  }
}

// The keys the foreground's key phase waits for: typed one by one as a typist would, or
// one key held down so that the keyboard repeats it. Every one must arrive, in order.
void Torture::FeedForeground() {
  WorkloadBoard b = Board();
  uint16_t first = b.KeysRead;
  int n = b.WantKeys;
  bool bios = b.KeyMethod < 4;  // the BIOS hands over the scan code too, DOS the character
  static const char keys[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<char> typed;
  if (Below(3) == 0) {
    ++report_.foregroundStorms;
    char c = keys[Below(sizeof keys - 1)];
    auto codes = pcsim::ScanCodesForChar(c);
    for (int i = 0; i < n; ++i) {
      pc_->SendScanCodes({codes[0]});
      pc_->RunFor(TypematicMs);
      typed.push_back(c);
    }
    pc_->SendScanCodes({uint8_t(codes[0] | 0x80)});
  } else {
    for (int i = 0; i < n; ++i) {
      char c = keys[Below(sizeof keys - 1)];
      pc_->TypeText(std::string(1, c));
      typed.push_back(c);
    }
  }
  report_.foregroundKeys += n;
  if (!pc_->RunUntil([&] { return uint16_t(Board().KeysRead - first) >= n; }, 1000, 0.5)) {
    b = Board();
    char t[120];
    std::snprintf(t, sizeof t, "the foreground still waits for %u of %d keys (method %u, phase %u)", b.WantKeys, n,
                  b.KeyMethod, b.Phase);
    Difference(t);
    aborted_ = true;
    return;
  }
  b = Board();
  for (int i = 0; i < n; ++i) {
    uint16_t got = b.KeyLog[(first + i) % KEY_LOG_SIZE];
    uint8_t scan = pcsim::ScanCodesForChar(typed[size_t(i)])[0];
    if (uint8_t(got) != uint8_t(typed[size_t(i)]) || (bios && got >> 8 != scan)) {
      char t[120];
      std::snprintf(t, sizeof t, "the foreground's key %d of %d came as %04X, typed '%c'", i + 1, n, got,
                    typed[size_t(i)]);
      Difference(t);
      return;
    }
  }
}

// Drive A: not ready while the foreground works on it: its critical-error handler runs for
// a while, and a hot key pressed then must wait until DOS is out of the error.
void Torture::CritRound() {
  ++report_.critArmed;
  pc_->SetDriveA(pcsim::DriveState::NotReady, int(1 + Below(3)));
  for (int guard = 0; guard < 200 && !Stopped(); ++guard) {
    if (Board().WantKeys) FeedForeground();
    if (pc_->RunUntil([&] { return Board().InCritHandler != 0; }, 50, 0.2)) {
      HotKeyRound(true);
      break;
    }
  }
  pc_->SetDriveA(pcsim::DriveState::Ready);
}

void Torture::RunMachine(int popups) {
  Setup();
  while (report_.popups < popups && !Stopped()) {
    uint32_t disk = Below(10);
    pc_->SetDiskBusy(disk < 5 ? 0 : disk < 8 ? 1 + Below(10) : 30 + Below(50));
    if (Board().WantKeys && Below(3)) {
      FeedForeground();
      continue;
    }
    if (Below(12) == 0) {
      CritRound();
      continue;
    }
    RunForeground();
    CheckForeground();
    if (!Stopped()) HotKeyRound(false);
  }
  if (!aborted_) {
    pc_->WriteByte(workPsp_, uint16_t(board_ + BOARD_STOP_FLAG), 1);
    for (int i = 0; i < 50 && pc_->ProgramRunning(); ++i) {
      if (Board().WantKeys) FeedForeground();
      pc_->WaitForExit(100ms);
    }
    WorkloadBoard b = Board();
    if (pc_->ProgramRunning()) {
      Difference("the foreground did not stop");
    } else if (pc_->ExitCode() != 0) {
      char t[96];
      std::snprintf(t, sizeof t, "the foreground ended with code %u (detail %08X)", pc_->ExitCode(), b.FailDetail);
      Difference(t);
    }
  }
  if (!pc_->Fault().empty()) Difference("the emulated CPU faulted: " + pc_->Fault());
  WorkloadBoard b = Board();
  report_.workloadRounds += b.Rounds;
  report_.workloadCritErrors += b.CritErrors;
  report_.workloadDiskGiveUps += b.DiskGiveUps;
  report_.emulatedSeconds += pc_->NowMs() / 1000;
  report_.instructions += pc_->InstructionsExecuted();
}

void Add(Report& total, const Report& part) {
  total.dosVersions.insert(total.dosVersions.end(), part.dosVersions.begin(), part.dosVersions.end());
  total.requests += part.requests;
  total.popups += part.popups;
  total.passes += part.passes;
  total.idleStarts += part.idleStarts;
  for (const auto& [reason, count] : part.lapses) total.lapses[reason] += count;
  total.dialogKeys += part.dialogKeys;
  total.dialogStorms += part.dialogStorms;
  total.hotKeyRepeats += part.hotKeyRepeats;
  total.foregroundKeys += part.foregroundKeys;
  total.foregroundStorms += part.foregroundStorms;
  total.critArmed += part.critArmed;
  total.popupsPendingInCritError += part.popupsPendingInCritError;
  total.heldByDos += part.heldByDos;
  total.longestWaitMs = std::max(total.longestWaitMs, part.longestWaitMs);
  total.emulatedSeconds += part.emulatedSeconds;
  total.instructions += part.instructions;
  total.workloadRounds += part.workloadRounds;
  total.workloadCritErrors = uint16_t(total.workloadCritErrors + part.workloadCritErrors);
  total.workloadDiskGiveUps = uint16_t(total.workloadDiskGiveUps + part.workloadDiskGiveUps);
  total.differences.insert(total.differences.end(), part.differences.begin(), part.differences.end());
}

}  // namespace

// A fresh machine for every so many pop-ups, each independent of the others, so they run
// side by side on `jobs` threads. The report adds them up in the machines' order, up to the
// first one that stopped the run (too many differences, or one it could not go on from):
// what a run reports is the same whatever the number of jobs.
Report Run(const Options& options) {
  auto hostStart = std::chrono::steady_clock::now();
  const int perMachine = std::max(1, options.popupsPerMachine);
  const int machines = (std::max(0, options.popups) + perMachine - 1) / perMachine;
  struct Outcome {
    Report report;
    bool stops = false;
    bool done = false;
  };
  std::vector<Outcome> outcomes(size_t(machines), Outcome{});
  std::mutex lock;
  int next = 0;
  int stopAt = machines;  // the first machine that stops the run, once known
  int popupsDone = 0;
  auto work = [&] {
    for (;;) {
      int i;
      {
        std::lock_guard<std::mutex> hold(lock);
        if (next >= stopAt) return;
        i = next++;
      }
      Torture machine(options, i, i * perMachine);
      machine.RunMachine(std::min(perMachine, options.popups - i * perMachine));
      std::lock_guard<std::mutex> hold(lock);
      Outcome& o = outcomes[size_t(i)];
      o.report = machine.Result();
      o.stops = machine.Aborted();
      o.done = true;
      // Differences counted over the machines in order, as far as all of them have ended.
      int differences = 0;
      for (int m = 0; m < stopAt && outcomes[size_t(m)].done; ++m) {
        differences += int(outcomes[size_t(m)].report.differences.size());
        if (differences >= options.maxDifferences || outcomes[size_t(m)].stops) stopAt = m + 1;
      }
      const int before = popupsDone;
      popupsDone += o.report.popups;
      if (options.progressEvery && popupsDone / options.progressEvery != before / options.progressEvery)
        std::fprintf(stderr, "%d pop-ups, machine %d of %d done, %zu differences on it\n", popupsDone, i + 1, machines,
                     o.report.differences.size());
    }
  };
  std::vector<std::thread> threads;
  for (int t = 1; t < std::max(1, options.jobs); ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();

  Report report;
  report.seed = options.seed;
  for (int m = 0; m < stopAt; ++m) Add(report, outcomes[size_t(m)].report);
  // Each request opened the dialog or lapsed: none went missing in between.
  if (report.differences.empty() && report.requests != report.popups + report.Lapses()) {
    char b[120];
    std::snprintf(b, sizeof b, "%d requests filed, but %d pop-ups and %d lapses", report.requests, report.popups,
                  report.Lapses());
    report.differences.push_back(b);
  }
  report.hostSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - hostStart).count();
  return report;
}

}  // namespace torture
