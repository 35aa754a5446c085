// The command interpreter: runs the scenario's commands one after another through DOS, keeps
// what the last program's end was, and otherwise reads a line at its prompt through 21h/0Ah,
// so that pop-ups can be taken up there through 28h. A line names a program, a batch file on
// drive C: (run line by line, each line as the prompt runs it) or ECHO.
#pragma once

#include <deque>
#include <string>

#include "dos/dos.h"

namespace pcsim {

// The interpreter's links: the registers and memory of its own machine, and its DOS.
struct ShellWiring : CoreAccess {
  ShellWiring(Core& c, Dos& to) : CoreAccess(c), dos(to) {}
  Dos& dos;
};

// The interpreter's state: plain values, which a snapshot copies.
struct ShellState {
  struct Command {
    std::string program, tail;
  };
  std::deque<Command> commandQueue;
  Command nextCommand;  // echoed by Next or read by Line, run by Exec
  bool nextCommandQueued = false;
  bool programRunning = false;
  bool startedFlag = false;  // set when a queued program's first instruction is reached
  bool execFailed = false;
  uint16_t lastProgramPsp = 0;
  RunResult lastResult;
  bool atPrompt = false;
  bool promptShown = false;
  // The batch file that runs ("C:LOOP.BAT"; empty while none does) and where its next line
  // starts: the file is read again for each line, as DOS does.
  std::string batchFile;
  size_t batchNext = 0;
};

struct Shell : ShellWiring, ProcessEvents, ShellState {
  Shell(Core& c, Dos& d) : ShellWiring(c, d) {}

  void Next();
  void Line();
  bool Parse(const std::string& line);  // into nextCommand; false for a blank line
  void Exec();
  void Return();
  void Prompt();

  // ---- batch files and ECHO (batch.cpp) ----
  bool Builtin();  // ECHO
  bool OpenBatch(const std::string& name);
  bool NextBatchLine(std::string& line);
  bool AskTerminateBatch();
  void TerminateBatchAnswer();

  void Ended(const RunResult& result) override;
  bool Idle() const;
  void Inject(const Command& c);
};

}  // namespace pcsim
