// The command interpreter's side of the ROM's loop at `shell`: the prompt, the echo of a
// command handed in by the scenario or of a batch file's line, the line read at the prompt,
// running the program through DOS, and the program's end as DOS reports it.
#include "dos/shell.h"

namespace pcsim {

void Shell::Prompt() {
  if (BdaW(bda::CursorPos(Bda(bda::kActivePage))) & 0xFF) dos.DosWriteString("\r\n");
  dos.DosWriteString("C:\\>");
}

// Halted between two polls of its line's key wait, not inside the keyboard service (which a
// hook may be passing the call through).
bool Shell::Idle() const {
  return atPrompt && dos.calls.size() == 1 && core.halted && core.pic.isr == 0 && core.slavePic.isr == 0 &&
         core.pc == Lin(ROM_SEGMENT, RomLabel(LABEL_DOS_KEY_IDLE)) && Seg(UC_X86_REG_SS) == dos.shellPsp;
}

void Shell::Inject(const Command& c) {
  commandQueue.push_back(c);
  if (!Idle()) return;
  // Leave the prompt's pending 21h/0Ah as the interpreter would after reading a line.
  dos.calls.clear();
  dos.InDosByte() = 0;
  core.halted = false;
  promptShown = true;
  for (int r : {UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) SetSeg(r, dos.shellPsp);
  SetReg(UC_X86_REG_ESP, kShellStackTop);
  SetReg(UC_X86_REG_EFLAGS, 0x0202);
  SetSeg(UC_X86_REG_CS, ROM_SEGMENT);
  SetIP(RomLabel(LABEL_SHELL));
  atPrompt = false;
}

// T_SHELL_NEXT: the prompt, then either the echo of the batch file's next line or of a queued
// command (CF=1, for Exec) or the buffer for reading one.
void Shell::Next() {
  if (!promptShown) Prompt();
  promptShown = false;
  std::string line;
  if (NextBatchLine(line)) {
    dos.DosWriteString(line + "\r\n");
    Parse(line);
    nextCommandQueued = false;
    SetFlag(kFlagCarry, true);
    return;
  }
  if (commandQueue.empty()) {
    atPrompt = true;
    Wb(Lin(dos.shellPsp, kShellLineBuffer), 127);
    SetFlag(kFlagCarry, false);
    return;
  }
  nextCommand = commandQueue.front();
  nextCommandQueued = true;
  commandQueue.pop_front();
  dos.DosWriteString(nextCommand.program + (nextCommand.tail.empty() ? "" : " " + nextCommand.tail) + "\r\n");
  SetFlag(kFlagCarry, true);
}

// The command's name, then its tail from the blank after the name on, as DOS hands it over.
bool Shell::Parse(const std::string& text) {
  size_t s = text.find_first_not_of(' ');
  if (s == std::string::npos) return false;
  std::string line = text.substr(s);
  size_t e = line.find(' ');
  nextCommand.program = line.substr(0, e);
  nextCommand.tail = e == std::string::npos ? "" : line.substr(e);
  return true;
}

// T_SHELL_LINE: the line read at the prompt; CF=1 when it names a command.
void Shell::Line() {
  atPrompt = false;
  uint32_t b = Lin(dos.shellPsp, kShellLineBuffer);
  std::string line;
  for (int i = 0; i < Rb(b + 1); ++i) line.push_back(char(Rb(b + 2 + i)));
  dos.DosWriteString("\n");
  bool command = Parse(line);
  SetFlag(kFlagCarry, command);
  if (!command) return;
  nextCommandQueued = false;
  promptShown = false;
}

// T_SHELL_EXEC: runs the command once its echo is out.
void Shell::Exec() {
  if (Builtin() || OpenBatch(nextCommand.program)) {
    if (!nextCommandQueued) return;
    startedFlag = true;
    RequestStop();
    return;
  }
  std::string error;
  if (dos.Exec(nextCommand.program, nextCommand.tail, error)) {
    programRunning = true;
    startedFlag = true;
    lastProgramPsp = dos.currentPsp;
    atPrompt = false;
    if (nextCommandQueued) RequestStop();
    return;
  }
  dos.DosWriteString(error + "\r\n");
  if (!nextCommandQueued) return;
  lastResult = RunResult{true, ExitType::Normal, 0xFF, 0};
  execFailed = true;
  RequestStop();
}

void Shell::Ended(const RunResult& result) {
  lastResult = result;
  programRunning = false;
}

// T_SHELL_RETURN: a program has ended. CF=1: it was a batch file's, ended by Ctrl-C, and the
// question whether to go on is out; the ROM reads the answer through 21h/01h.
void Shell::Return() {
  RequestStop();
  SetFlag(kFlagCarry, AskTerminateBatch());
}

}  // namespace pcsim
