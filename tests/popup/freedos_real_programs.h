// Real programs of the FreeDOS floppy at work on a fresh PC with a hard disk and TALLEX
// resident, the hot key pressed at random moments while they work. Every dialog that opens
// counts a string and closes; a request that ends without a dialog is a lapse. Once the
// program is done, its result is checked on the host: the copy, the output file, the archive,
// the formatted disk, the sum. Shared by the FreeDOS ring's scenarios and its benchmark.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class RealProgram { Xcopy, Type, Grep, Format, Zip, TrackSum };
inline constexpr RealProgram AllRealPrograms[] = {RealProgram::Xcopy,  RealProgram::Type, RealProgram::Grep,
                                                  RealProgram::Format, RealProgram::Zip,  RealProgram::TrackSum};
std::string RealProgramName(RealProgram program);

struct RealProgramOptions {
  // The short form presses a few times over small work; the long form gives each program
  // work of the size a user meets and presses until the program is done.
  bool longForm = false;
  // JEMMEX, LBACACHE, FDAPM APMDOS, DOSLFN and SHSURDRV resident first, TALLEX loaded high.
  bool besideResidents = false;
  // Another TALLEX.COM to run, with its link map beside it (TALLEX.map); empty: the build's.
  std::string tallexCom;
  uint32_t seed = 20;
};

// TALLEX_REAL_PROGRAMS=long the long form, =residents the long form beside the residents;
// TALLEX_COM=PATH another TALLEX.COM.
RealProgramOptions RealProgramOptionsFromEnvironment();

struct PressFigures {
  int presses = 0;
  int opened = 0;
  int lapsed = 0;                   // the request ended without a dialog
  int held = 0;                     // still pending when the press was given up
  std::vector<double> waitSeconds;  // of those that opened, on the PC's own clock
  double MedianWait() const;
  double LongestWait() const;
  void Add(const PressFigures& other);
};

struct RealProgramRun {
  PressFigures figures;
  std::string problem;               // empty when the program ran to its end and its result is exact
  std::vector<std::string> presses;  // what became of each press that did not open the dialog
};

RealProgramRun RunRealProgram(RealProgram program, const RealProgramOptions& options);
