/*
 * Sweeps interrupt sources over the instructions of each chosen path. Prepare brings a path to its
 * entry, saves a snapshot there and records each instruction of interest with its distance from
 * the entry. Run then pairs each such boundary with each source: a worker restores the snapshot,
 * replays to the boundary, raises the source and lets RunOnAndCheck finish the pop-ups and compare
 * the machine with its base state. All of this rests on a replay from the same snapshot with the
 * same keys executing the same instructions, which is checked by address before an injection.
 */
#include "sweep.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "bench.h"
#include "popup/manager_state.h"
#include "popup_program_layouts.h"
#include "source_line.h"

namespace sweep {

int Report::Boundaries() const {
  int n = 0;
  for (const PathCount& p : paths) n += p.boundaries;
  return n;
}

long Report::Injections() const {
  long n = 0;
  for (const PathCount& p : paths) n += p.injections;
  return n;
}

std::string Report::Text() const {
  std::ostringstream s;
  char b[200];
  std::snprintf(b, sizeof b, "%-52s %10s %10s %8s\n", "path", "boundaries", "injections", "failures");
  s << b;
  for (const PathCount& p : paths) {
    std::snprintf(b, sizeof b, "%-52s %10d %10ld %8d\n", p.name.c_str(), p.boundaries, p.injections, p.failures);
    s << b;
  }
  // Failures go straight to the stream, since their texts may hold a whole screen dump and would
  // be cut off in the fixed buffer.
  for (const Failure& f : failures)
    s << "FAILURE " << f.path << ": " << f.source << " at " << f.place << " (" << f.line << "): " << f.what << "\n";
  std::snprintf(b, sizeof b, "%zu paths, %d boundaries, %ld injections, %zu failures, host time %.1f s\n", paths.size(),
                Boundaries(), Injections(), failures.size(), hostSeconds);
  s << b;
  return s.str();
}

namespace {

using pcsim::Machine;

// An address may be passed many times; the count names the first pass, and replaying that many
// instructions leads back to it.
struct Boundary {
  uint32_t linear;
  uint64_t count;  // instructions from the entry to it
};

// Compares places by linear address, so different CS:IP pairs for one byte are equal: 1234:0010
// and 1235:0000 both give 12350h.
uint32_t Here(const Machine& pc) {
  const pcsim::Registers r = pc.Regs();
  return (uint32_t(r.cs) << 4) + r.ip;
}

// The path's code, one flag per linear address.
std::vector<bool> PathCode(const Bench& bench, const Path& path) {
  // Large enough for the highest real-mode address, FFFF:FFFF, which is 10FFEFh.
  std::vector<bool> in(0x110000, false);
  const uint32_t base = uint32_t(bench.TallexPsp()) << 4;
  auto mark = [&](uint32_t begin, uint32_t end) {
    for (uint32_t a = begin; a < end && a < in.size(); ++a) in[a] = true;
  };
  if (path.code == Code::PopupSide) {
    for (const LinkMap::Range& r : bench.Map().CodeOf("", {"hooks.S", "sample_tick.S"}))
      mark(base + r.Begin, base + r.End);
    return in;
  }
  const auto places = bench.Map().Places();
  // A function reaches to the next place in the map, which relies on the places being in address
  // order: one at 0200h followed by a place at 0240h marks 0200h to 023Fh. Without a later place
  // just its first byte is marked.
  for (const char* name : path.functions) {
    const uint32_t begin = bench.Linear(name);
    uint32_t end = begin + 1;
    for (const LinkMap::Place& p : places)
      if (base + p.Address > begin) {
        end = base + p.Address;
        break;
      }
    mark(begin, end);
  }
  return in;
}

// A path brought to its entry, and the boundaries its own run from there passes.
struct Prepared {
  std::unique_ptr<Bench> bench;
  std::shared_ptr<const pcsim::Snapshot> entry;
  std::vector<Boundary> boundaries;
};

// Runs the path to its entry twice. The first run finds how many instructions lead there, because
// RunUntil may stop some way past it; the second, from the same saved state, runs exactly that
// many. Throws when the entry is not reached, not reached again, or the path does not end, and Run
// turns that into one failure.
Prepared Prepare(const Path& path) {
  Prepared p;
  p.bench = std::make_unique<Bench>(path);
  Bench& bench = *p.bench;
  Machine& pc = bench.Pc();
  const auto before = pc.Save();
  const uint32_t entry = bench.Linear(path.entry);
  const uint64_t start = pc.InstructionsExecuted();
  bool found = false;
  uint64_t toEntry = 0;
  pc.QueueScanCodes(path.keysBefore);
  // The first arrival that also satisfies the path's condition counts; earlier ones are passed
  // over.
  pc.Trace([&](uint32_t at) {
    if (!found && at == entry && (!path.when || path.when(bench))) {
      found = true;
      toEntry = pc.InstructionsExecuted() - start;
    }
  });
  pc.RunUntil([&] { return found; }, 3000, 0.2);
  pc.Trace(nullptr);
  if (!found) throw std::runtime_error(std::string(path.name) + ": the run never reached " + path.entry);
  pc.Restore(*before);
  // Queued again after the restore, so that the second run gets the same input as the one that was
  // counted.
  pc.QueueScanCodes(path.keysBefore);
  pc.RunInstructions(toEntry);
  // An entry reached by an interrupt needs that interrupt taken after the last counted
  // instruction, before CS:IP is compared.
  pc.DeliverInterrupts();
  if (Here(pc) != entry) throw std::runtime_error(std::string(path.name) + ": the entry was not reached again");
  // Saved before keysAtEntry are queued, so each replay from this snapshot has to queue them
  // itself.
  p.entry = pc.Save();

  // The interrupt the entry took returns to its frame's CS:IP with SP above the frame.
  const pcsim::Registers r = pc.Regs();
  // The frame holds IP at SP, CS at SP+2 and the flags at SP+4. With SP at 0F00h on entry, an
  // interrupt return leaves 0F06h and a far return 0F04h.
  const uint16_t sp = uint16_t(r.esp);
  const uint32_t back = (uint32_t(pc.ReadWord(r.ss, uint16_t(sp + 2))) << 4) + pc.ReadWord(r.ss, sp);
  const uint32_t endAt = path.end == End::Symbol ? bench.Linear(path.endSymbol) : 0;
  const uint32_t fgBegin = uint32_t(bench.ForegroundPsp()) << 4;
  // The memory control block sits one paragraph below the PSP, with the block's size in paragraphs
  // at offset 3. A PSP of 2000h and a size of 100h give 20000h up to, but not including, 21000h.
  const uint32_t fgEnd = fgBegin + uint32_t(pc.ReadWord(uint16_t(bench.ForegroundPsp() - 1), 3)) * 16;
  const std::vector<bool> code = PathCode(bench, path);
  std::map<uint32_t, uint64_t> first;
  bool ended = false;
  const uint64_t origin = pc.InstructionsExecuted();
  pc.QueueScanCodes(path.keysAtEntry);
  pc.Trace([&](uint32_t at) {
    if (ended) return;
    const uint64_t n = pc.InstructionsExecuted() - origin;
    // The entry instruction itself is not tested as an end; it may still be recorded as a
    // boundary.
    if (n > 0) {
      switch (path.end) {
        case End::Return: {
          const pcsim::Registers now = pc.Regs();
          // An interrupt return, or the far return of 25h and 26h that leaves the flags.
          ended = at == back && now.ss == r.ss &&
                  (uint16_t(now.esp) == uint16_t(sp + 6) || uint16_t(now.esp) == uint16_t(sp + 4));
          break;
        }
        case End::Symbol: ended = at == endAt; break;
        case End::Foreground: ended = at >= fgBegin && at < fgEnd; break;
      }
      if (ended) return;
    }
    // emplace keeps the first count, so a loop body passed ten times gives one boundary per
    // instruction. The instruction that ends the run has already returned above and is not
    // recorded.
    if (at < code.size() && code[at]) first.emplace(at, n);
  });
  pc.RunUntil([&] { return ended; }, 3000, 0.2);
  pc.Trace(nullptr);
  if (!ended) throw std::runtime_error(std::string(path.name) + ": its own run never ended");
  for (const auto& [at, n] : first) p.boundaries.push_back({at, n});
  // The map is ordered by address; the sweep goes in the order the instructions were first
  // executed.
  std::sort(p.boundaries.begin(), p.boundaries.end(),
            [](const Boundary& a, const Boundary& b) { return a.count < b.count; });
  return p;
}

constexpr uint8_t kEnterMake = 0x1C, kNMake = 0x31, kBackspaceMake = 0x0E, kRightShift = 0x36;
constexpr uint8_t kZScan = 0x2C;

// Runs on from an injection and checks everything; empty when all is as it must be.
std::string RunOnAndCheck(Bench& bench, const Path& path, const Source& source) {
  Machine& pc = bench.Pc();
  char b[240];
  // A dialog already open at the injection is closed below but not counted as opened.
  bool open = bench.DialogOpen();
  int opened = 0;
  // The keys in flight delivered first: a hot key among them files its request on the way.
  pc.RunUntil([&] { return pc.KeyboardIdle(); }, 100, 0.1);
  pc.RunFor(5);
  bench.ReleaseAll();
  // One dialog per round, as closing one may let another request open its own. After four rounds a
  // dialog that opens anew is no longer answered, and the later checks judge what is left.
  for (int round = 0; round < 4; ++round) {
    if (!pc.RunUntil([&] { return bench.DialogOpen() || !bench.RequestAlive(); }, 3000, 0.5)) {
      std::snprintf(b, sizeof b,
                    "a request neither opened the dialog nor lapsed (PendingTicks %u, BusyFlags %04X, ISR %02X %02X)",
                    bench.ManagerWord(MANAGER_PENDING_TICKS), bench.ManagerWord(MANAGER_BUSY_FLAGS), pc.InService(0),
                    pc.InService(1));
      return b;
    }
    if (!bench.DialogOpen()) break;
    if (!open) ++opened;
    // A dialog already at its question needs no Enter; otherwise Enter takes the field as it
    // stands.
    if (bench.Editing() || !bench.Asking()) {
      pc.SendScanCodes({kEnterMake, kEnterMake | 0x80});
      if (!pc.RunUntil([&] { return bench.Asking(); }, 1000, 0.5))
        return "the dialog did not take Enter:\n" + pc.ScreenDump();
    }
    pc.SendScanCodes({kNMake, kNMake | 0x80});
    if (!pc.RunUntil([&] { return !bench.DialogOpen(); }, 1000, 0.5))
      return "the dialog did not close on N:\n" + pc.ScreenDump();
    open = false;
  }
  if (!pc.Fault().empty()) return "the emulated CPU faulted: " + pc.Fault();
  // A source that files a request may have it served or lost in one the path already has, so a
  // path with one dialog passes with one or two.
  const int most = path.dialogs + (source.filesRequest ? 1 : 0);
  if (opened < path.dialogs || opened > most) {
    std::snprintf(b, sizeof b, "%d dialogs opened, %d%s expected", opened, path.dialogs,
                  most > path.dialogs ? " or one more" : "");
    return b;
  }
  if (!path.foreground) pc.SendScanCodes({kBackspaceMake, kBackspaceMake | 0x80});  // a plain key the prompt echoed
  // The manager at rest at some moment: a foreground inside a guarded service holds its bit
  // for most of the time, but never for good.
  const uint16_t contextActive = *bench.Map().Symbol("DosContextActive");
  auto atRest = [&] {
    return bench.ManagerWord(MANAGER_BUSY_FLAGS) == 0 && bench.ManagerByte(MANAGER_POPUPS_ENABLED) == 1 &&
           !bench.RequestAlive() && pc.ReadByte(bench.TallexPsp(), contextActive) == 0;
  };
  bool rested = atRest();
  if (!rested) {
    // Looks after each instruction, because the moment of rest may be too short for RunUntil's own
    // polling to meet.
    pc.Trace([&](uint32_t) { rested = rested || atRest(); });
    pc.RunUntil([&] { return rested; }, 20, 0.5);
    pc.Trace(nullptr);
  }
  if (!rested) {
    const pcsim::Registers r = pc.Regs();
    std::snprintf(b, sizeof b,
                  "the manager never came to rest (PopupsEnabled %u, BusyFlags %04X, a request %s; "
                  "at %04X:%04X)",
                  bench.ManagerByte(MANAGER_POPUPS_ENABLED), bench.ManagerWord(MANAGER_BUSY_FLAGS),
                  bench.RequestAlive() ? "alive" : "gone", r.cs, r.ip);
    return b;
  }

  // Not hung: the timer ticks, the BIOS time goes on, the foreground runs, the keyboard answers.
  const uint64_t irq0 = pc.IrqCount(0);
  const uint32_t ticks = pc.BiosTicks();
  const uint32_t passes = path.foreground ? pc.ReadDword(bench.ForegroundPsp(), CANARY_PASSES) : 0;
  // A foreground that waits for keys passes once it has one.
  const bool readsKeys = path.foreground && (path.foreground[0] == 'k' || path.foreground[0] == 'K');
  if (readsKeys) pc.QueueScanCodes({kZScan, kZScan | 0x80});
  pc.RunFor(60);
  if (pc.IrqCount(0) < irq0 + 40) return "the timer stopped interrupting";
  if (pc.BiosTicks() == ticks) return "the BIOS time of day stood still";
  if (path.foreground) {
    if (!pc.ProgramRunning()) {
      std::snprintf(b, sizeof b, "CANARY ended with code %u: one of its registers, flags or memory changed",
                    pc.ExitCode());
      return b;
    }
    if (pc.ReadDword(bench.ForegroundPsp(), CANARY_PASSES) == passes) return "the interrupted program no longer runs";
  } else if (!pc.AtPrompt()) {
    return "DOS no longer waits at its prompt";
  }
  // Right Shift is pressed and released because a shift key puts nothing into the BIOS buffer,
  // where the comparison would find it.
  pc.KeyByteNow(kRightShift);
  pc.QueueScanCodes({kRightShift | 0x80});
  if (!pc.RunUntil([&] { return pc.KeyboardIdle(); }, 20, 0.1)) return "the keyboard no longer answers";
  // A handler may just be running, so a short wait comes before a bit still set in either 8259
  // counts as a failure.
  if (!pc.RunUntil([&] { return pc.InService(0) == 0 && pc.InService(1) == 0; }, 2, 0.005)) {
    std::snprintf(b, sizeof b, "interrupts stay in service at the 8259s (%02X, %02X)", pc.InService(0),
                  pc.InService(1));
    return b;
  }

  // Everything as it was, at the moment the processor stands where it stood then.
  const auto differences =
      machine_state::Compare(bench.Base(), machine_state::TakeLike(pc, bench.Base()), bench.Scene(path), 6);
  if (!differences.empty()) return "the machine came back different:\n" + machine_state::Text(differences);
  return "";
}

}  // namespace

// Takes the paths one after another and spreads the injections of each over the worker threads. A
// path's threads are joined before its results are sorted and reported, so the report itself needs
// no lock.
Report Run(const Options& options) {
  const auto hostStart = std::chrono::steady_clock::now();
  Report report;
  // Guards the next index, the counts and the found failures, which the workers share.
  std::mutex lock;
  auto chosen = [&](const Path& path) {
    return options.paths.empty() ||
           std::find(options.paths.begin(), options.paths.end(), path.name) != options.paths.end();
  };
  const long chosenPaths = std::count_if(Paths().begin(), Paths().end(), chosen);
  auto ended = [&](const PathCount& count) {
    report.paths.push_back(count);
    if (!options.progress) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - hostStart).count();
    std::fprintf(options.progress, "[%zu/%ld] %s: %d boundaries, %ld injections, %d failures, %.0f s\n",
                 report.paths.size(), chosenPaths, count.name.c_str(), count.boundaries, count.injections,
                 count.failures, seconds);
    std::fflush(options.progress);
  };
  for (const Path& path : Paths()) {
    if (!chosen(path)) continue;
    PathCount count;
    count.name = path.name;
    Prepared prepared;
    try {
      prepared = Prepare(path);
    } catch (const std::exception& e) {
      // A path that cannot be prepared counts as one failure with no boundaries, and the sweep
      // goes on to the next.
      report.failures.push_back({path.name, "-", "-", "-", e.what()});
      count.failures = 1;
      ended(count);
      continue;
    }
    count.boundaries = int(prepared.boundaries.size());
    if (options.verbose)
      for (const Boundary& at : prepared.boundaries) {
        const uint16_t offset = uint16_t(at.linear - (uint32_t(prepared.bench->TallexPsp()) << 4));
        std::fprintf(stderr, "%s: boundary %s after %llu instructions\n", path.name,
                     prepared.bench->Map().PlaceOf(offset).c_str(), static_cast<unsigned long long>(at.count));
      }
    const auto& sources = Sources();
    // One running number stands for a boundary and a source together. With 5 sources, number 13 is
    // boundary 2 (13 / 5) with source 3 (13 % 5), both counted from 0.
    const long total = long(prepared.boundaries.size() * sources.size());
    long next = 0;
    std::vector<std::pair<long, Failure>> found;  // by injection, to report them in order
    auto work = [&] {
      // Each worker has its own machine. The prepared bench is just read from here on, and its
      // snapshot is shared by all workers.
      std::unique_ptr<Bench> bench = prepared.bench->Twin();
      for (;;) {
        long i;
        {
          std::lock_guard<std::mutex> hold(lock);
          if (next >= total) return;
          i = next++;
        }
        const Boundary& at = prepared.boundaries[size_t(i) / sources.size()];
        const Source& source = sources[size_t(i) % sources.size()];
        Machine& pc = bench->Pc();
        // Starting from the snapshot each time keeps an injection free of what the one before it
        // left behind, including a failed one.
        pc.Restore(*prepared.entry);
        pc.QueueScanCodes(path.keysAtEntry);
        pc.RunInstructions(at.count);
        // Pending interrupts are taken before the address is compared. If one leads elsewhere, the
        // source is not raised and the mismatch is reported instead.
        pc.DeliverInterrupts();
        std::string what;
        if (Here(pc) != at.linear) {
          what = "the run from the entry did not come to this instruction again";
        } else {
          source.raise(*bench);
          what = RunOnAndCheck(*bench, path, source);
        }
        // The lock is taken again only for the bookkeeping; the emulation above runs outside it,
        // so the workers do not wait for each other's runs.
        std::lock_guard<std::mutex> hold(lock);
        ++count.injections;
        if (what.empty()) continue;
        ++count.failures;
        const uint16_t offset = uint16_t(at.linear - (uint32_t(bench->TallexPsp()) << 4));
        found.push_back({i, {path.name, bench->Map().PlaceOf(offset), SourceLine(offset), source.name, what}});
        if (options.verbose)
          std::fprintf(stderr, "FAILURE %s: %s at %s: %s\n", path.name, source.name, found.back().second.place.c_str(),
                       what.c_str());
      }
    };
    std::vector<std::thread> threads;
    // Counting starts at 1 because the calling thread works as well: 4 jobs start 3 threads, and 0
    // or fewer still leave one worker.
    for (int t = 1; t < std::max(1, options.jobs); ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    // Workers finish in varying order; sorting by the injection's number makes the report the same
    // for any number of jobs.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [i, failure] : found) report.failures.push_back(std::move(failure));
    ended(count);
    if (options.verbose)
      std::fprintf(stderr, "%s: %d boundaries, %ld injections, %d failures\n", path.name, count.boundaries,
                   count.injections, count.failures);
  }
  report.hostSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - hostStart).count();
  return report;
}

}  // namespace sweep
