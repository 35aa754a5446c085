// The torture run: TALLEX and CNTTSR resident over WORKLOAD.COM on the emulated PC, hot keys
// at random instruction counts, dialog keys from a random script, typematic storms and
// critical errors, all drawn from one seed, and after every pop-up a comparison of
// everything the interrupted program and the machine must have got back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace torture {

struct Options {
  uint32_t seed = 1;
  int popups = 300;             // dialogs to open before the run ends
  int popupsPerMachine = 1000;  // then a fresh PC, with a DOS version of its own
  // pcsim::Config::idleKeyPolls while the dialog is open; the foreground always polls at full
  // speed, since a halting status call would hold TALLEX's keyboard-service bit at every tick
  // of a program that polls DOS for keys.
  bool idleKeyPolls = true;
  bool verbose = false;     // one line per pop-up on standard error
  int progressEvery = 0;    // a line on standard error after every so many pop-ups
  int maxDifferences = 20;  // the run stops after this many
  int jobs = 1;             // machines run side by side on this many threads
};

struct Report {
  uint32_t seed = 0;
  std::vector<std::string> dosVersions;  // of each machine in turn, "+mouse", "+mono"
  int requests = 0;                      // hot keys that filed a request
  int popups = 0;                        // dialogs opened and closed
  int passes = 0;                        // passes of the dialog (Y for another)
  int idleStarts = 0;                    // pop-ups started from DOS's idle interrupt (InDOS 1)
  std::map<std::string, int> lapses;     // requests that ran out, by what kept them waiting
  int dialogKeys = 0, dialogStorms = 0, hotKeyRepeats = 0;
  int foregroundKeys = 0, foregroundStorms = 0;
  int critArmed = 0, popupsPendingInCritError = 0;
  int heldByDos = 0;                            // requests the foreground's keys had to free (see torture.cpp)
  double longestWaitMs = 0;                     // from the hot key to the dialog's start
  double emulatedSeconds = 0, hostSeconds = 0;  // emulated: the machines' times added up
  uint64_t instructions = 0;
  uint32_t workloadRounds = 0;
  uint16_t workloadCritErrors = 0, workloadDiskGiveUps = 0;
  std::vector<std::string> differences;  // empty: the run found nothing

  int Lapses() const;
  std::string Summary() const;  // the figures, one per line
};

// The seed as the programs and the summary print it: eight hex digits.
std::string SeedText(uint32_t seed);

Report Run(const Options& options);

}  // namespace torture
