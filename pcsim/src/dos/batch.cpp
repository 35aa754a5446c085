// Batch files and the interpreter's one built-in command. A batch file on drive C: runs line
// by line, each line as the prompt would run it; ECHO writes its text. When one of the batch
// file's programs is ended by Ctrl-C (DOS's default 23h handling), the interpreter asks
// whether to end the batch file, and reads the answer through DOS: Y ends it, N goes on with
// its next line.
#include "dos/shell.h"

namespace pcsim {

namespace {
constexpr uint16_t ZF = 0x0040;
constexpr char kTerminateQuestion[] = "Terminate batch file (Y/N)? ";
}  // namespace

// ECHO TEXT writes TEXT; a bare ECHO tells that echo is on, which it always is here.
bool Shell::Builtin() {
  if (Upper(nextCommand.program) != "ECHO") return false;
  const std::string& tail = nextCommand.tail;
  dos.DosWriteString((tail.size() > 1 ? tail.substr(1) : "ECHO is on") + "\r\n");
  return true;
}

// NAME.BAT, or NAME when drive C: holds NAME.BAT and no program of that name is found. A
// batch file named in a batch file takes the place of the one that named it, as in DOS.
bool Shell::OpenBatch(const std::string& name) {
  std::string up = Upper(name);
  if (up.size() > 2 && up[1] == ':') {
    if (up.substr(0, 2) != "C:") return false;
    up = up.substr(2);
  }
  bool named = up.size() > 4 && up.substr(up.size() - 4) == ".BAT";
  if (!named) {
    std::vector<uint8_t> image;
    std::string dosName;
    if (up.find('.') != std::string::npos || dos.FindProgram(name, image, dosName)) return false;
    up += ".BAT";
  }
  if (!dos.files.count("C:" + up)) return false;
  batchFile = "C:" + up;
  batchNext = 0;
  return true;
}

// The batch file's next line that is not blank; false (and the batch file is done) at its end
// or at a Ctrl-Z.
bool Shell::NextBatchLine(std::string& line) {
  while (!batchFile.empty()) {
    // The interpreter reads the file's sectors as they are, as its loader does programs.
    const std::vector<uint8_t> bytes = dos.FileBytes(batchFile);
    if (batchNext >= bytes.size() || bytes[batchNext] == 0x1A) {
      batchFile.clear();
      return false;
    }
    line.clear();
    while (batchNext < bytes.size() && bytes[batchNext] != '\n' && bytes[batchNext] != 0x1A) {
      if (bytes[batchNext] != '\r') line.push_back(char(bytes[batchNext]));
      ++batchNext;
    }
    if (batchNext < bytes.size() && bytes[batchNext] == '\n') ++batchNext;
    if (line.find_first_not_of(' ') != std::string::npos) return true;
  }
  return false;
}

// After a program's end: a batch file's program ended by Ctrl-C has the question asked.
bool Shell::AskTerminateBatch() {
  bool ask = !batchFile.empty() && lastResult.type == ExitType::CtrlC;
  if (ask) dos.DosWriteString(kTerminateQuestion);
  return ask;
}

// T_SHELL_ANSWER: AL the key 21h/01h read and echoed. ZF=1 back: neither Y nor N, asked again.
void Shell::TerminateBatchAnswer() {
  char key = char(std::toupper(AL()));
  dos.DosWriteString("\r\n");
  if (key == 'Y') batchFile.clear();
  bool again = key != 'Y' && key != 'N';
  if (again) dos.DosWriteString(kTerminateQuestion);
  SetFlag(ZF, again);
}

}  // namespace pcsim
