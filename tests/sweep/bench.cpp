/*
 * Brings up a simulated PC with TALLEX and CALLTSR resident, starts the foreground program if the
 * path names one, and tells the pop-up's state from TALLEX's memory, the screen and the cursor.
 * The constructor takes the baseline before it runs the path's setup, so keys held or dialogs
 * opened by the setup are not part of it. Twin copies only the bookkeeping and makes a fresh
 * machine, which has none of the programs loaded until a snapshot is restored into it.
 */
#include "bench.h"

#include <cstdio>
#include <optional>
#include <stdexcept>

#include "mcb_chain.h"
#include "popup/manager_state.h"
#include "sweep.h"

namespace sweep {

namespace {
const std::string kHeader = " TALLEX: Quick String length counting TSR ";
constexpr uint8_t kScanAlt = 0x38, kScanLeftShift = 0x2A, kScanRightShift = 0x36, kScanL = 0x26;
}  // namespace

Bench::Bench(const Path& path) : map_(std::make_shared<const LinkMap>("TALLEX")) {
  config_.mouse = path.mouse;
  config_.videoMode = path.videoMode;
  config_.keyboardIntercept = path.keyboardIntercept;
  config_.idleKeyPolls = true;  // the dialog's key waits halt instead of spinning
  config_.keyByteGapMs = 0.2;
  config_.typingWaitMs = 50;
  pc_ = std::make_unique<pcsim::Machine>(config_);
  auto r = pc_->Run("TALLEX.COM");
  if (r.type != pcsim::ExitType::Resident) throw std::runtime_error("TALLEX did not stay resident: " + pc_->Fault());
  tallexPsp_ = r.psp;
  // An offset within TALLEX's segment; ManagerWord and ManagerByte add a field's offset to it.
  managerState_ = *map_->Symbol("ManagerState");
  if (pc_->Run("CALLTSR.COM").type != pcsim::ExitType::Resident) throw std::runtime_error("CALLTSR did not stay resident");
  if (path.foreground) {
    if (!pc_->Start("CANARY", path.foreground)) throw std::runtime_error("CANARY did not start");
    foregroundPsp_ = pc_->CurrentPsp();
  }
  pc_->RunFor(10);
  base_ = Take();
  if (path.setup) path.setup(*this);
}

std::unique_ptr<Bench> Bench::Twin() const {
  std::unique_ptr<Bench> b(new Bench);
  b->config_ = config_;
  b->pc_ = std::make_unique<pcsim::Machine>(config_);
  b->map_ = map_;
  b->base_ = base_;
  b->tallexPsp_ = tallexPsp_;
  b->foregroundPsp_ = foregroundPsp_;
  b->managerState_ = managerState_;
  return b;
}

// A symbol, or a compiled function by its name without the parameters.
uint32_t Bench::Linear(const std::string& symbol) const {
  std::optional<uint16_t> at = map_->Symbol(symbol);
  // An exact symbol wins. Otherwise the first place that begins with the name and "(" is taken, so
  // "Foo" finds "Foo(int)" but not "FooBar(int)".
  for (const LinkMap::Place& p : map_->Places())
    if (!at && p.Name.rfind(symbol + "(", 0) == 0) at = p.Address;
  if (!at) throw std::runtime_error("no " + symbol + " in TALLEX.map");
  // Segment times 16 plus offset: PSP 0x1234 and offset 0x0105 give 0x12445.
  return (uint32_t(tallexPsp_) << 4) + *at;
}

uint16_t Bench::ManagerWord(int field) const { return pc_->ReadWord(tallexPsp_, uint16_t(managerState_ + field)); }
uint8_t Bench::ManagerByte(int field) const { return pc_->ReadByte(tallexPsp_, uint16_t(managerState_ + field)); }

bool Bench::RequestAlive() const {
  if (ManagerWord(MANAGER_PENDING_TICKS)) return true;
  const uint16_t pending = *map_->Symbol("PopupPending");
  // Bytes 1 to 8 after the symbol are tested; byte 0 is left out, so a value there does not count
  // as a request.
  for (int h = 1; h <= 8; ++h)
    if (pc_->ReadByte(tallexPsp_, uint16_t(pending + h))) return true;
  return false;
}

bool Bench::DialogOpen() const { return pc_->ScreenText(0).find(kHeader) != std::string::npos; }
bool Bench::Editing() const { return DialogOpen() && pc_->Cursor().row == 4 && !pc_->CursorHidden(); }
bool Bench::Asking() const {
  return DialogOpen() && pc_->Cursor() == pcsim::CursorPos{8, 18} && !pc_->CursorHidden() &&
         pc_->ScreenText(8).find("Do Another?") != std::string::npos;
}

void Bench::Hold(const std::vector<uint8_t>& makes) { pc_->SendScanCodes(makes); }

void Bench::ReleaseAll() {
  // A release code is the key's code with bit 7 set: L, 0x26, becomes 0xA6.
  pc_->SendScanCodes({uint8_t(kScanL | 0x80), uint8_t(kScanRightShift | 0x80), uint8_t(kScanLeftShift | 0x80),
                      uint8_t(kScanAlt | 0x80)});
}

bool Bench::FileRequest() {
  pc_->QueueScanCodes({kScanL});
  return pc_->RunUntil([&] { return ManagerWord(MANAGER_PENDING_TICKS) != 0; }, 20, 0.01);
}

bool Bench::OpenDialogToQuestion() {
  Hold({kScanAlt, kScanLeftShift, kScanL});
  // The keys go up before the wait, so none is still held when the text is typed.
  ReleaseAll();
  if (!pc_->RunUntil([&] { return Editing(); }, 500)) return false;
  pc_->TypeText("ab\r");
  return pc_->RunUntil([&] { return Asking(); }, 500);
}

Baseline Bench::Take() const {
  Baseline b;
  for (int r = 0; r < pc_->ScreenRows(); ++r) b.screen.push_back(pc_->ScreenRowWords(r));
  b.cursor = pc_->Cursor();
  const uint16_t flags[4] = {0x17, 0x18, 0x96, 0x97};
  for (int i = 0; i < 4; ++i) b.keyFlags[i] = pc_->ReadByte(0x40, flags[i]);
  for (int n = 0; n < 256; ++n) b.vectors.push_back(pc_->Vector(uint8_t(n)));
  b.mcbs = McbChainText(pc_->Mcbs());
  return b;
}

}  // namespace sweep
