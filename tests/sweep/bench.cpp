/*
 * Builds the emulated PC for one path and gives its setup the keys to press. The constructor loads
 * the residents, then the foreground if the path names one, records the base state, and last lets
 * the setup act on the finished bench. Twin skips all of that and yields a machine that must first
 * have a snapshot restored into it.
 */
#include "bench.h"

#include <stdexcept>

#include "popup/manager_state.h"
#include "sweep.h"

namespace sweep {

namespace {
constexpr uint8_t kScanAlt = 0x38, kScanLeftShift = 0x2A, kScanRightShift = 0x36, kScanL = 0x26;
constexpr uint8_t kPlainKeyScan = 0x1E;  // the plain-key source's key
}  // namespace

Bench::Bench(const Path& path) {
  config_.mouse = path.mouse;
  config_.videoMode = path.videoMode;
  config_.keyboardIntercept = path.keyboardIntercept;
  config_.idleKeyPolls = true;  // the dialog's key waits halt instead of spinning
  config_.keyByteGapMs = 0.2;
  config_.typingWaitMs = 50;
  pc_ = std::make_unique<pcsim::Machine>(config_);
  auto r = pc_->Run("TALLEX.COM");
  if (r.type != pcsim::ExitType::Resident) throw std::runtime_error("TALLEX did not stay resident: " + pc_->Fault());
  tallex_ = std::make_unique<TallexResident>(*pc_, r.psp);
  r = pc_->Run("CALLTSR.COM");
  if (r.type != pcsim::ExitType::Resident) throw std::runtime_error("CALLTSR did not stay resident");
  callTsrPsp_ = r.psp;
  // With both residents back in DOS and no foreground started yet, the current PSP is that of the
  // interpreter.
  interpreterPsp_ = pc_->CurrentPsp();
  if (path.foreground) {
    if (!pc_->Start("CANARY", path.foreground)) throw std::runtime_error("CANARY did not start");
    foregroundPsp_ = pc_->CurrentPsp();
  }
  pc_->RunFor(10);
  // Taken before the setup runs, so whatever the setup opens or holds must also be gone by the
  // comparison.
  base_ = std::make_shared<const machine_state::State>(machine_state::TakeAtRest(*pc_));
  if (path.setup) path.setup(*this);
}

std::unique_ptr<Bench> Bench::Twin() const {
  std::unique_ptr<Bench> b(new Bench);
  b->config_ = config_;
  // No program is loaded here. The copied PSPs and offsets fit only once a snapshot from this
  // bench has been restored.
  b->pc_ = std::make_unique<pcsim::Machine>(config_);
  b->tallex_ = std::make_unique<TallexResident>(*b->pc_, *tallex_);
  b->base_ = base_;
  b->callTsrPsp_ = callTsrPsp_;
  b->foregroundPsp_ = foregroundPsp_;
  b->interpreterPsp_ = interpreterPsp_;
  return b;
}

machine_state::Scene Bench::Scene(const Path& path) const {
  machine_state::Scene s = tallex_->Scene();
  s.counters = {callTsrPsp_};
  // At the prompt the interpreter reads the keys typed for it into its line.
  s.foregroundPsp = path.foreground ? foregroundPsp_ : interpreterPsp_;
  // The scan codes that may be left waiting: the plain-key source's, a lone L, and the path's own.
  s.programKeys = {kPlainKeyScan, kScanL};
  s.programKeys.insert(s.programKeys.end(), path.keysBefore.begin(), path.keysBefore.end());
  s.programKeyCount = 2;
  return s;
}

void Bench::Hold(const std::vector<uint8_t>& makes) { pc_->SendScanCodes(makes); }

void Bench::ReleaseAll() {
  // A release is the make code with bit 7 set: L is 26h pressed and A6h released.
  pc_->SendScanCodes({uint8_t(kScanL | 0x80), uint8_t(kScanRightShift | 0x80), uint8_t(kScanLeftShift | 0x80),
                      uint8_t(kScanAlt | 0x80)});
}

bool Bench::FileRequest() {
  // Alt and Left Shift are already down, so L alone completes the hot key.
  pc_->QueueScanCodes({kScanL});
  return pc_->RunUntil([&] { return ManagerWord(MANAGER_PENDING_TICKS) != 0; }, 20, 0.01);
}

bool Bench::OpenDialogToQuestion() {
  Hold({kScanAlt, kScanLeftShift, kScanL});
  ReleaseAll();
  // The text must wait for the field's cursor, and its Enter then leads to the question.
  if (!pc_->RunUntil([&] { return Editing(); }, 500)) return false;
  pc_->TypeText("ab\r");
  return pc_->RunUntil([&] { return Asking(); }, 500);
}

}  // namespace sweep
