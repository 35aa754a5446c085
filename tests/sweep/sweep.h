// The interrupt sweep: for each path TALLEX runs while resident, a scenario is run up to the
// path's entry and kept as a snapshot; then, for every instruction of the path's code that the
// run executes, the snapshot is restored, the run taken to that instruction, one interrupt
// source raised there, and the machine run on and checked: it still ticks and takes keys,
// each request opened or lapsed, and the interrupted program, the screen, the BIOS keyboard
// state, the vector table, the memory chain and the interrupt controllers are as they must be.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace pcsim {
class Machine;
}

namespace sweep {

class Bench;

// Where the path's boundaries lie: in the listed functions (symbols of TALLEX.map, each up to
// the next place in the map), or anywhere in TALLEX's code outside the hooks and the sampler
// (the pop-up's side: the dispatcher and the compiled code it runs).
enum class Code { Functions, PopupSide };

// Where the path ends: when the interrupt its entry took returns to the interrupted code, or
// at the first execution of `endSymbol`, or when the foreground program runs again.
enum class End { Return, Symbol, Foreground };

// One row per path.
struct Path {
  const char* name;
  const char* foreground;                       // CANARY's command tail, or nullptr for the DOS prompt
  std::function<void(Bench&)> setup = {};       // to the quiet moment before the path; may be empty
  std::vector<uint8_t> keysBefore = {};         // scan codes that set the path off, sent at that moment
  const char* entry;                            // the path starts at this symbol's first execution...
  std::function<bool(const Bench&)> when = {};  // ...that finds this true (empty: the first)
  End end;
  const char* endSymbol = nullptr;
  Code code;
  std::vector<const char*> functions = {};
  std::vector<uint8_t> keysAtEntry = {};  // scan codes sent at the entry
  int dialogs = 0;                        // dialogs the path itself opens
  bool mouse = false;                     // the machine has a mouse driver (TALLEX hooks 33h)
  uint8_t videoMode = 3;
  bool keyboardIntercept = true;  // the BIOS calls 15h, 4Fh for every scan code
};

// One row per interrupt source, raised at a boundary.
struct Source {
  const char* name;
  std::function<void(Bench&)> raise;
  bool filesRequest;  // it may file a hot-key request of its own
};

const std::vector<Path>& Paths();
const std::vector<Source>& Sources();

struct Failure {
  std::string path, place, line, source, what;
};

struct PathCount {
  std::string name;
  int boundaries = 0;
  long injections = 0;
  int failures = 0;
};

struct Options {
  std::vector<std::string> paths;  // by name; empty: every path
  int jobs = 1;
  bool verbose = false;
  std::FILE* progress = nullptr;  // when set, a line there as each path ends
};

struct Report {
  std::vector<PathCount> paths;
  std::vector<Failure> failures;
  double hostSeconds = 0;
  int Boundaries() const;
  long Injections() const;
  std::string Text() const;  // the table of paths, the failures, the totals and the run time
};

Report Run(const Options& options);

}  // namespace sweep
