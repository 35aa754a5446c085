// pcsim on the command line: runs DOS programs one after another like the command
// interpreter, optionally types keys and lets time pass, and prints the final text screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pcsim/machine.h"

namespace {

// Goes to stdout for --help, and to stderr with exit code 2 when there is nothing to run. The
// default given for --run-ms has to match runMs in main.
const char kHelp[] =
    "usage: pcsim [options] PROGRAM.COM [PROGRAM.COM ...]\n"
    "       pcsim --tty [options] PROGRAM.COM ...\n"
    "\n"
    "Runs the programs one after another at the emulated DOS prompt, each to its end or until\n"
    "it stays resident; the memory of resident programs is kept.\n"
    "\n"
    "options:\n"
    "  --dos MAJOR.MINOR   DOS version to report (default 5.00), e.g. 2.11, 3.00, 3.30, 10.00\n"
    "  --indos OFFSET      InDOS byte offset in DOS's data segment (hex)\n"
    "  --no-enhanced       plain (84-key) keyboard: bit 4 of 0040:0096 clear\n"
    "  --mouse             a mouse driver on interrupt 33h\n"
    "  --atomic-bios       BIOS handlers run with interrupts disabled throughout\n"
    "  --high-bits HEX     upper halves of EAX..ESP at each program's start (default 0)\n"
    "  --mode N            start-up video mode (default 3)\n"
    "  --run-ms MS         emulated milliseconds each program may run (default 10000)\n"
    "  --wait MS           after the programs, let MS emulated milliseconds pass\n"
    "  --type TEXT         after the programs, type TEXT (\\r is Enter)\n"
    "  --hotkey MASK:SCAN  after the programs, press a key with shift keys held (hex; the\n"
    "                      mask as in 0040:0017: 01 right Shift, 02 left Shift, 04 Ctrl, 08 Alt);\n"
    "                      Alt + Left Shift + L is 0A:26\n"
    "  --screen            print the final text screen (code page 437 as UTF-8)\n"
    "  --raw               with --screen: the screen's bytes as they are\n"
    "  --stats             print emulated time, instructions and host speed\n"
    "  --tty               show the screen live in this terminal and forward keys; Ctrl-\\ sends\n"
    "                      Alt + Left Shift + L, Ctrl-C Ctrl-Break, Esc before a key holds Alt;\n"
    "                      Ctrl-] quits (so does the end of piped input)\n"
    "  --help              this text\n"
    "\n"
    "Emulated time runs at 4,772,728 instructions a second; hlt skips to the next event.\n"
    "The exit code is that of the last program; with --tty, 0 once the view is left.\n"
    "After a fault of the emulated PC it is 3.\n";

// One action to perform after the programs, in command-line order. Only the fields of its kind are
// read: ms for Wait, text for Type, mask and scan for HotKey. The steps are built by position, so
// the order of the fields matters.
struct Step {
  enum Kind { Wait, Type, HotKey } kind;
  std::string text;
  double ms = 0;
  uint8_t mask = 0, scan = 0;
};

}  // namespace

// Declared by hand, so the parameter types must stay the same as in the definition in tty.cpp or
// the link fails.
int RunTty(pcsim::Machine& pc, const std::vector<std::string>& programs, double runMs);

// Reads the whole command line before it builds the machine, so options may stand before or after
// the programs. Exit codes set here are 2 for bad usage, 3 for an emulated fault and 124 for a
// program that ran out of time; otherwise the last program's code is returned.
int main(int argc, char** argv) {
  pcsim::Config cfg;
  std::vector<std::string> programs;
  std::vector<Step> steps;
  bool screen = false, stats = false, tty = false, raw = false;
  double runMs = 10000;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the following argument and moves i past it, so the loop doesn't read it again as an
    // option. The value is taken even when it begins with a dash, which lets --type text start
    // with one.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "pcsim: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--dos") {
      std::string v = next();
      unsigned major = 0, minor = 0;
      // One number is enough: "5" leaves minor at 0. The minor part is read as a whole number, so
      // "3.30" gives 30. Both must fit the bytes they are stored in.
      if (std::sscanf(v.c_str(), "%u.%u", &major, &minor) < 1 || major > 255 || minor > 255) {
        std::fprintf(stderr, "pcsim: bad DOS version '%s'\n", v.c_str());
        return 2;
      }
      cfg.dosMajor = uint8_t(major);
      cfg.dosMinor = uint8_t(minor);
    } else if (a == "--indos") {
      cfg.inDosOffset = int(std::strtol(next().c_str(), nullptr, 16));
    } else if (a == "--no-enhanced") {
      cfg.enhancedKeyboard = false;
    } else if (a == "--high-bits") {
      cfg.entryHighBits = uint16_t(std::strtol(next().c_str(), nullptr, 16));
    } else if (a == "--atomic-bios") {
      cfg.biosInterruptWindows = false;
    } else if (a == "--mouse") {
      cfg.mouse = true;
    } else if (a == "--mode") {
      // Base 0 lets the prefix choose: "10" is mode 10 and "0x10" is mode 16, unlike the options
      // above that are read as hex throughout.
      cfg.videoMode = uint8_t(std::strtol(next().c_str(), nullptr, 0));
    } else if (a == "--run-ms") {
      runMs = std::atof(next().c_str());
    } else if (a == "--wait") {
      steps.push_back(Step{Step::Wait, "", std::atof(next().c_str())});
    } else if (a == "--type") {
      std::string t = next(), out;
      // Only the pair \r is translated, to a carriage return; the extra ++k skips its second
      // character. Other backslashes, including one at the very end, are typed as they are.
      for (size_t k = 0; k < t.size(); ++k) {
        if (t[k] == '\\' && k + 1 < t.size() && t[k + 1] == 'r') {
          out.push_back('\r');
          ++k;
        } else {
          out.push_back(t[k]);
        }
      }
      steps.push_back(Step{Step::Type, out});
    } else if (a == "--hotkey") {
      unsigned mask = 0, scan = 0;
      // Both halves are required. "0A:26" gives mask 0Ah, which is Alt (08) plus left Shift (02),
      // and scan code 26h.
      if (std::sscanf(next().c_str(), "%x:%x", &mask, &scan) != 2) {
        std::fprintf(stderr, "pcsim: --hotkey wants MASK:SCAN in hex\n");
        return 2;
      }
      Step s{Step::HotKey, ""};
      s.mask = uint8_t(mask);
      s.scan = uint8_t(scan);
      steps.push_back(s);
    } else if (a == "--screen") {
      screen = true;
    } else if (a == "--raw") {
      raw = true;
    } else if (a == "--stats") {
      stats = true;
    } else if (a == "--tty") {
      tty = true;
    } else if (!a.empty() && a[0] == '-') {
      // Reached only after the known options have been tried, so a mistyped option stops the run
      // instead of being taken for a program name.
      std::fprintf(stderr, "pcsim: unknown option %s (see --help)\n", a.c_str());
      return 2;
    } else {
      programs.push_back(a);
    }
  }
  // The live view may start without a program; otherwise there would be nothing to do.
  if (programs.empty() && !tty) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  pcsim::Machine pc(cfg);
  // A host path becomes a file of drive C: under its own name, so the prompt shows a DOS name.
  for (std::string& p : programs) {
    // "build/TALLEX.COM" is copied in as "TALLEX.COM" and the list entry is shortened to match, so
    // the runs below ask for the name that was added. A name without a slash, or a file that can't
    // be opened, stays as typed.
    size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) continue;
    std::ifstream f(p, std::ios::binary);
    if (!f) continue;
    pc.AddFile(p.substr(slash + 1),
               std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()));
    p = p.substr(slash + 1);
  }
  // The live view takes over here, so the steps, --screen and --stats below apply only without
  // --tty.
  if (tty) return RunTty(pc, programs, runMs);
  int code = 0;
  for (const std::string& p : programs) {
    // The programs share one machine, and the time limit is given afresh to each of them.
    pcsim::RunResult r = pc.Run(p, "", pcsim::EmulatedTime(runMs));
    // Tested before the time limit, so a fault is reported as a fault even if the program also
    // didn't finish.
    if (!pc.Fault().empty()) {
      std::fprintf(stderr, "pcsim: %s\n", pc.Fault().c_str());
      return 3;
    }
    if (!r.finished) {
      std::fprintf(stderr, "pcsim: %s still running after %.0f ms\n", p.c_str(), runMs);
      // The same code the timeout utility uses. The break skips the remaining programs, but the
      // steps and the screen print still follow, so the output can show where the program was
      // stuck.
      code = 124;
      break;
    }
    code = r.code;
  }
  for (const Step& s : steps) {
    if (s.kind == Step::Wait) pc.RunFor(s.ms);
    if (s.kind == Step::Type) pc.TypeText(s.text);
    if (s.kind == Step::HotKey) pc.PressHotKey(s.mask, s.scan);
  }
  // The screen alone goes to stdout; statistics and errors use stderr, so redirected output holds
  // just the screen.
  if (screen) std::fputs(raw ? pc.ScreenDump().c_str() : pc.ScreenDumpUtf8().c_str(), stdout);
  if (stats)
    std::fprintf(stderr, "emulated %.1f ms, %llu instructions, %llu timer interrupts at %.1f Hz\n", pc.NowMs(),
                 static_cast<unsigned long long>(pc.InstructionsExecuted()),
                 static_cast<unsigned long long>(pc.IrqCount(0)), pc.TimerHz());
  return code;
}
