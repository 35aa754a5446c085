#include "freedos_machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double PollSeconds = 0.01;
constexpr double QmpSeconds = 30;   // one command's answer, under a heavily loaded host
constexpr double BootSeconds = 20;  // from QEMU's start to the shell's banner
constexpr double KeySeconds = 30;   // for the BIOS to take one key
// The hard disk's geometry as the BIOS will see it, and its one partition's first sector.
constexpr int DiskHeads = 16, DiskSectors = 63;
constexpr int PartitionStart = DiskSectors;
// The variable is how the harness knows the shell has started: it stays in the shell's
// environment, where memory shows it with the zero byte that ends it, while the shell's banner
// on the screen may scroll away before the harness looks. The batch file's own text (which the
// kernel may have read with its neighbouring sectors before the shell runs) ends the line with
// a carriage return instead.
const std::string ShellMark = "TESTHARNESS=FREEDOS";
const std::string FloppyHead =
    "@ECHO OFF\r\nSET " + ShellMark + "\r\nSET PATH=A:\\;A:\\FREEDOS\\BIN\r\nPROMPT $P$G\r\n";

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Quote(const fs::path& p) { return '\'' + p.string() + '\''; }

std::string Upper(std::string s) {
  for (char& c : s) c = char(toupper(static_cast<unsigned char>(c)));
  return s;
}

// The QEMU key names that type a character on the US layout.
std::vector<std::string> KeysFor(char c) {
  static const std::map<char, std::string> plain = {
      {' ', "spc"},           {'\r', "ret"},        {'\n', "ret"},      {'\b', "backspace"},  {'\x1b', "esc"},
      {'\t', "tab"},          {'.', "dot"},         {',', "comma"},     {'/', "slash"},       {'\\', "backslash"},
      {'-', "minus"},         {'=', "equal"},       {';', "semicolon"}, {'\'', "apostrophe"}, {'[', "bracket_left"},
      {']', "bracket_right"}, {'`', "grave_accent"}};
  static const std::map<char, std::string> shifted = {
      {':', "semicolon"},  {'>', "dot"}, {'<', "comma"}, {'?', "slash"}, {'_', "minus"}, {'+', "equal"},
      {'"', "apostrophe"}, {'!', "1"},   {'@', "2"},     {'#', "3"},     {'$', "4"},     {'%', "5"},
      {'^', "6"},          {'&', "7"},   {'*', "8"},     {'(', "9"},     {')', "0"},     {'|', "backslash"}};
  if (c >= 'a' && c <= 'z') return {std::string(1, c)};
  if (c >= '0' && c <= '9') return {std::string(1, c)};
  if (c >= 'A' && c <= 'Z') return {"shift", std::string(1, char(c - 'A' + 'a'))};
  if (auto p = plain.find(c); p != plain.end()) return {p->second};
  if (auto s = shifted.find(c); s != shifted.end()) return {"shift", s->second};
  throw std::runtime_error(std::string("no key for character ") + c);
}

// The string value of a QMP answer's "return", with the JSON escapes undone.
std::string ReturnedString(const std::string& answer) {
  size_t at = answer.find("\"return\": \"");
  if (at == std::string::npos) return "";
  std::string out;
  for (size_t i = at + 11; i < answer.size() && answer[i] != '"'; ++i) {
    if (answer[i] != '\\') {
      out += answer[i];
      continue;
    }
    char e = answer[++i];
    out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
  }
  return out;
}

uint8_t HexField(const std::string& line, const std::string& name) {
  size_t at = line.find(name + "=");
  return at == std::string::npos ? 0 : uint8_t(std::stoul(line.substr(at + name.size() + 1, 2), nullptr, 16));
}

}  // namespace

// The image is hashed once per process, before its first boot.
std::string FreedosImageProblem() {
  static const std::string problem = [] {
    const std::string image = TALLEX_FREEDOS_IMAGE;
    if (!fs::exists(image))
      return "FreeDOS floppy image not found at " + image + " (tests/freedos/image/README.md says where it comes from)";
    std::string line = Quote(TALLEX_CMAKE) + " -E sha256sum " + Quote(image);
    std::string digest;
    if (FILE* pipe = popen(line.c_str(), "r")) {
      char buffer[128];
      while (fgets(buffer, sizeof buffer, pipe)) digest += buffer;
      pclose(pipe);
    }
    digest = digest.substr(0, digest.find(' '));
    if (digest == TALLEX_FREEDOS_IMAGE_SHA256) return std::string();
    return "FreeDOS floppy image " + image + " has SHA-256 " + (digest.empty() ? "(unreadable)" : digest) +
           ", expected " + TALLEX_FREEDOS_IMAGE_SHA256 +
           ": it is not the stock FreeDOS 1.3 boot floppy (restore it with git checkout)";
  }();
  return problem;
}

FreedosMachine::FreedosMachine(const std::string& testName) {
  if (std::string problem = FreedosImageProblem(); !problem.empty()) throw std::runtime_error(problem);
  // CTest runs each test case as its own process, many at once: the process id keeps them apart.
  work_ = fs::path(TALLEX_FREEDOS_WORK) / (testName + "-" + std::to_string(getpid()));
  fs::remove_all(work_);
  fs::create_directories(work_);
  floppy_ = work_ / "a.img";
  fs::copy_file(TALLEX_FREEDOS_IMAGE, floppy_);
  // The installer and the language files go, which leaves room for our programs; the
  // configuration starts the shell on our batch file with no boot menu and no pauses.
  Mtools("mdel -i " + Quote(floppy_) + " ::SETUP.BAT");
  Mtools("mdeltree -i " + Quote(floppy_) + " ::FREEDOS/SETUP ::FREEDOS/NLS");
  WriteFile("FDCONFIG.SYS",
            "SWITCHES=/F /N\r\nFILES=30\r\nBUFFERS=20\r\nLASTDRIVE=Z\r\n"
            "SHELL=A:\\COMMAND.COM A:\\ /E:1024 /P=A:\\FDAUTO.BAT\r\n");
  socket_ = work_ / "qmp";
  if (socket_.string().size() >= sizeof(sockaddr_un{}.sun_path))
    socket_ = fs::temp_directory_path() / ("tallex-qmp-" + std::to_string(getpid()));
}

// A failed test keeps its images for a look afterwards.
FreedosMachine::~FreedosMachine() {
  Kill();
  fs::remove(socket_);
  if (!::testing::Test::HasFailure()) fs::remove_all(work_);
}

void FreedosMachine::Mtools(const std::string& command) const {
  std::string line = "MTOOLS_NO_VFAT=0 MTOOLS_SKIP_CHECK=1 " + command + " >/dev/null 2>&1";
  if (std::system(line.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

void FreedosMachine::AddProgram(const std::string& name) {
  // mtools would keep a longer name as a long file name, which DOS does not find.
  if (name.size() > 8) throw std::runtime_error("not an 8.3 name: " + name);
  fs::path program = fs::path(TALLEX_DOSBIN) / (name + ".COM");
  if (const char* other = std::getenv("TALLEX_COM"); other && name == "TALLEX") program = other;
  Mtools("mcopy -o -i " + Quote(floppy_) + " " + Quote(program) + " ::" + Upper(name) + ".COM");
}

void FreedosMachine::WriteFile(const std::string& dosName, const std::string& contents) {
  fs::path host = work_ / "upload";
  std::ofstream(host, std::ios::binary) << contents;
  Mtools("mcopy -o -i " + Quote(floppy_) + " " + Quote(host) + " ::" + Upper(dosName));
}

std::string FreedosMachine::RunRecorded(const std::string& commandLine, const std::string& tag) {
  return commandLine + "\r\nECHO %ERRORLEVEL% >" + tag + ".EC";
}

int FreedosMachine::ExitCode(const std::string& tag) const {
  std::string text = ReadFile(tag + ".EC");
  return text.empty() ? -1 : std::atoi(text.c_str());
}

// One primary FAT16 partition over the whole disk, so DOS finds it as C:.
void FreedosMachine::AddHardDisk(int megabytes) {
  disk_ = work_ / "c.img";
  const int cylinders = megabytes * 1024 * 1024 / (DiskHeads * DiskSectors * 512);
  const uint32_t total = uint32_t(cylinders) * DiskHeads * DiskSectors;
  std::vector<uint8_t> mbr(512);
  uint8_t* entry = &mbr[0x1BE];
  const int lastCylinder = cylinders - 1;
  entry[0] = 0x00;
  entry[1] = 1, entry[2] = 1, entry[3] = 0;  // head 1, sector 1, cylinder 0
  entry[4] = 0x06;                           // FAT16 above 32 MB or not: type 06h reads either way
  entry[5] = DiskHeads - 1;
  entry[6] = uint8_t(DiskSectors | (lastCylinder >> 2 & 0xC0));
  entry[7] = uint8_t(lastCylinder);
  const uint32_t start = PartitionStart, count = total - PartitionStart;
  std::memcpy(entry + 8, &start, 4);
  std::memcpy(entry + 12, &count, 4);
  mbr[510] = 0x55, mbr[511] = 0xAA;
  {
    std::ofstream out(disk_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(mbr.data()), 512);
  }
  fs::resize_file(disk_, uintmax_t(total) * 512);
  Mtools("mformat -i " + Quote(disk_) + "@@" + std::to_string(PartitionStart * 512) + " -T " + std::to_string(count) +
         " -h " + std::to_string(DiskHeads) + " -s " + std::to_string(DiskSectors) + " -H " +
         std::to_string(PartitionStart) + " -v TESTDISK ::");
}

void FreedosMachine::WriteDiskFile(const std::string& dosName, const std::string& contents) {
  fs::path host = work_ / "upload";
  std::ofstream(host, std::ios::binary) << contents;
  Mtools("mcopy -o -i " + Quote(disk_) + "@@" + std::to_string(PartitionStart * 512) + " " + Quote(host) +
         " ::" + Upper(dosName));
}

void FreedosMachine::AddDriveB() { driveB_ = true; }

void FreedosMachine::InsertDiskB(bool writeProtected) {
  const fs::path image = work_ / "b.img";
  fs::remove(image);
  Mtools("mformat -C -f 1440 -v DRIVEB -i " + Quote(image) + " ::");
  Command(R"({"execute": "blockdev-change-medium", "arguments": {"device": "driveb", "filename": ")" + image.string() +
          R"(", "format": "raw", "read-only-mode": ")" + (writeProtected ? "read-only" : "read-write") + "\"}}");
}

void FreedosMachine::EjectDiskB() {
  Command(R"({"execute": "eject", "arguments": {"device": "driveb", "force": true}})");
}

void FreedosMachine::WriteDiskTree(const fs::path& hostFolder, const std::string& dosDir) {
  Mtools("mmd -i " + Quote(disk_) + "@@" + std::to_string(PartitionStart * 512) + " ::" + Upper(dosDir));
  Mtools("mcopy -s -o -i " + Quote(disk_) + "@@" + std::to_string(PartitionStart * 512) + " " + Quote(hostFolder) +
         "/* ::" + Upper(dosDir));
}

void FreedosMachine::ReadDiskTree(const std::string& dosDir, const fs::path& hostFolder) const {
  fs::create_directories(hostFolder);
  Mtools("mcopy -s -n -i " + Quote(disk_) + "@@" + std::to_string(PartitionStart * 512) + " ::" + Upper(dosDir) +
         "/* " + Quote(hostFolder));
}

void FreedosMachine::Boot(const std::vector<std::string>& batchLines) {
  std::string batch = FloppyHead;
  for (const std::string& line : batchLines) batch += line + "\r\n";
  WriteFile("FDAUTO.BAT", batch);
  Start();
  const auto shellRuns = [&] {
    const std::vector<uint8_t> low = ReadMemory(0, 0x100000);
    const std::string entry = ShellMark + '\0';
    return std::search(low.begin(), low.end(), entry.begin(), entry.end()) != low.end();
  };
  if (WaitUntil(shellRuns, Seconds(BootSeconds))) return;
  Screen();
  throw std::runtime_error("FreeDOS did not start its shell:\n" + LastScreenText() + BiosWarnings());
}

// The BIOS's own complaints (a time-out in its disk code, say), from its debug port's log.
std::string FreedosMachine::BiosWarnings() const {
  std::istringstream lines(Slurp(work_ / "bios.log"));
  std::string found;
  for (std::string line; std::getline(lines, line);)
    if (line.find("WARNING") != std::string::npos) found += "\nBIOS: " + line;
  return found;
}

void FreedosMachine::Kill() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  if (qmp_ >= 0) close(qmp_);
  qmp_ = -1;
  inbox_.clear();
}

void FreedosMachine::Start() {
  fs::remove(socket_);
  std::vector<std::string> args = {"qemu-system-i386", "-accel", "tcg", "-m", "32", "-display", "none", "-nic", "none",
                                   "-drive", "file=" + floppy_.string() + ",if=floppy,format=raw,cache=writethrough",
                                   // QEMU's keyboard controller as a user's QEMU has it: the next queued byte is in
                                   // port 60h the moment one is read.
                                   "-boot", "a", "-qmp", "unix:" + socket_.string() + ",server,nowait",
                                   // The BIOS's debug messages, kept beside the images.
                                   "-chardev", "file,id=bioslog,path=" + (work_ / "bios.log").string(), "-device",
                                   "isa-debugcon,iobase=0x402,chardev=bioslog"};
  if (driveB_) {
    args.push_back("-drive");
    args.push_back("if=floppy,index=1,id=driveb");
  }
  if (!disk_.empty()) {
    args.push_back("-drive");
    args.push_back("file=" + disk_.string() + ",if=ide,index=0,format=raw");
    // An empty CD-ROM drive as the hard disk's slave. The kernel resets the disk at start-up
    // (int 13h function 00h), and the BIOS's reset sets SRST, then waits for the selected
    // device to leave BSY, selects the master and waits for DRDY. The controller selected the
    // slave last (the BIOS probed it at power-on), and QEMU carries out SRST a moment later,
    // from its main loop. With no slave, the status reads 00h at once, so the BIOS stops
    // waiting for BSY too early; its write selecting the master comes while the reset is
    // still pending, and the controller ignores it; DRDY never comes from the missing slave
    // and the BIOS gives up after 32 s. On a loaded host the main loop is late more than
    // one boot in three. A slave that is there reads BSY until the reset is done.
    args.push_back("-drive");
    args.push_back("if=ide,index=1,media=cdrom");
  }
  if (instructionClock_) {
    // One instruction every 16 ns of the emulated clock. The real-time clock too runs on it:
    // on the host's time its periodic interrupt, by which the BIOS times 15h/86h, runs ahead
    // of the emulated timer whenever the host keeps QEMU waiting.
    args.push_back("-icount");
    args.push_back("shift=4");
    args.push_back("-rtc");
    args.push_back("clock=vm");
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string log = (work_ / "qemu.log").string();
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start qemu-system-i386 (Debian: qemu-system-x86)");

  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
  const auto until = Clock::now() + Seconds(QmpSeconds);
  while (true) {
    qmp_ = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(qmp_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
    close(qmp_);
    qmp_ = -1;
    if (Clock::now() > until || waitpid(pid_, nullptr, WNOHANG) != 0)
      throw std::runtime_error("QEMU's monitor did not answer: " + Slurp(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Command(R"({"execute": "qmp_capabilities"})");
}

void FreedosMachine::Quit() {
  if (pid_ <= 0) return;
  // QEMU flushes its images before it exits.
  try {
    Command(R"({"execute": "quit"})");
  } catch (const std::exception&) {
  }
  const auto until = Clock::now() + Seconds(QmpSeconds);
  while (waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (Clock::now() > until) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  close(qmp_);
  qmp_ = -1;
}

// One command and its answer; events that arrive in between are passed over.
std::string FreedosMachine::Command(const std::string& json) {
  if (qmp_ < 0) throw std::runtime_error("QEMU is not running");
  std::string line = json + "\n";
  if (send(qmp_, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()))
    throw std::runtime_error("QMP connection lost");
  const auto until = Clock::now() + Seconds(QmpSeconds);
  while (true) {
    size_t end;
    while ((end = inbox_.find('\n')) != std::string::npos) {
      std::string answer = inbox_.substr(0, end);
      inbox_.erase(0, end + 1);
      if (answer.find("\"return\"") != std::string::npos) return answer;
      if (answer.find("\"error\"") != std::string::npos) throw std::runtime_error("QMP: " + answer);
    }
    if (Clock::now() > until) throw std::runtime_error("QMP did not answer " + json);
    char buffer[65536];
    ssize_t n = recv(qmp_, buffer, sizeof buffer, 0);
    if (n <= 0) throw std::runtime_error("QMP connection closed");
    inbox_.append(buffer, size_t(n));
  }
}

std::string FreedosMachine::Human(const std::string& command) {
  return ReturnedString(
      Command(R"({"execute": "human-monitor-command", "arguments": {"command-line": ")" + command + "\"}}"));
}

// QEMU's pmemsave reads physical memory, its memsave through the processor's paging.
std::vector<uint8_t> FreedosMachine::SavedMemory(const std::string& command, uint32_t address, size_t size) {
  fs::path dump = work_ / "memory.bin";
  Command(R"({"execute": ")" + command + R"(", "arguments": {"val": )" + std::to_string(address) +
          ", \"size\": " + std::to_string(size) + ", \"filename\": \"" + dump.string() + "\"}}");
  std::string bytes = Slurp(dump);
  if (bytes.size() != size) throw std::runtime_error(command + " gave a short read");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> FreedosMachine::ReadMemory(uint32_t address, size_t size) {
  return SavedMemory("pmemsave", address, size);
}

std::vector<uint8_t> FreedosMachine::ReadLinearMemory(uint32_t address, size_t size) {
  return SavedMemory("memsave", address, size);
}

TextScreen FreedosMachine::Screen() {
  BiosState bios = Bios();
  TextScreen s;
  s.Columns = bios.Word(0x4A) ? bios.Word(0x4A) : 80;
  s.Rows = bios.Byte(0x84) ? bios.Byte(0x84) + 1 : 25;
  s.Cells = ReadMemory(0xB8000 + bios.Word(0x4E), size_t(s.Columns) * s.Rows * 2);
  lastScreen_ = s;
  return s;
}

BiosState FreedosMachine::Bios() { return BiosState{ReadMemory(0x400, 256)}; }

PicState FreedosMachine::Pic() {
  PicState state;
  std::istringstream lines(Human("info pic"));
  std::string line;
  while (std::getline(lines, line)) {
    PicRegisters* pic = line.rfind("pic0:", 0) == 0   ? &state.Master
                        : line.rfind("pic1:", 0) == 0 ? &state.Slave
                                                      : nullptr;
    if (!pic) continue;
    pic->Irr = HexField(line, "irr");
    pic->Imr = HexField(line, "imr");
    pic->Isr = HexField(line, "isr");
    state.Valid = true;
  }
  return state;
}

void FreedosMachine::Pause() { Command(R"({"execute": "stop"})"); }

void FreedosMachine::Resume() { Command(R"({"execute": "cont"})"); }

uint8_t FreedosMachine::InPort(uint16_t port) {
  const std::string answer = Human("i/b " + std::to_string(port));
  const size_t at = answer.rfind("0x");
  if (at == std::string::npos) throw std::runtime_error("no port value in " + answer);
  return uint8_t(std::stoul(answer.substr(at + 2), nullptr, 16));
}

void FreedosMachine::OutPort(uint16_t port, uint8_t value) {
  Human("o/b " + std::to_string(port) + " " + std::to_string(value));
}

bool FreedosMachine::WaitUntil(const std::function<bool()>& done, std::chrono::duration<double> timeout) {
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(Seconds(PollSeconds));
  }
  return true;
}

bool FreedosMachine::WaitForText(const std::string& text, std::chrono::duration<double> timeout) {
  return WaitUntil([&] { return Screen().Contains(text); }, timeout);
}

bool FreedosMachine::WaitForPrompt(std::chrono::duration<double> timeout) {
  return WaitUntil([&] { return Screen().AtPrompt(); }, timeout);
}

void FreedosMachine::SendKeyEvent(const std::string& key, bool down) {
  Command(R"({"execute": "input-send-event", "arguments": {"events": [{"type": "key", "data": {"down": )" +
          std::string(down ? "true" : "false") + R"(, "key": {"type": "qcode", "data": ")" + key + R"("}}}]}})");
}

void FreedosMachine::WaitForKeyboard(const std::string& what) {
  if (WaitUntil([&] { return !KeyboardBusy(); }, Seconds(KeySeconds))) return;
  const PicState pic = Pic();
  char text[160];
  std::snprintf(text, sizeof text, "the guest did not take %s (master 8259 isr=%02X irr=%02X)", what.c_str(),
                pic.Master.Isr, pic.Master.Irr);
  throw std::runtime_error(text);
}

// One press or release at a time, each sent once the guest has read the one before and left
// its keyboard interrupt, as at a typist's ordinary pace.
void FreedosMachine::KeyEvent(const std::string& key, bool down) {
  SendKeyEvent(key, down);
  WaitForKeyboard(key + (down ? " down" : " up"));
}

// QEMU's keyboard queue holds 16 bytes and drops what comes on top of them, so a host that
// keeps QEMU from running for longer than 16 events take would lose keys with or without
// TALLEX. After every 12 events (a character's events are 1 byte each) the guest takes them
// all before the next go; within those 24 ms the bytes still queue up behind the one being
// read.
void FreedosMachine::SendFast(const std::vector<std::pair<std::string, bool>>& events, double gapMs) {
  constexpr size_t Burst = 12;
  const auto gap = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(gapMs));
  Clock::time_point next = Clock::now();
  for (size_t i = 0; i < events.size(); ++i) {
    if (i > 0 && i % Burst == 0) {
      WaitForKeyboard(std::to_string(i) + " fast key events");
      next = Clock::now();
    }
    std::this_thread::sleep_until(next);
    next += gap;
    SendKeyEvent(events[i].first, events[i].second);
  }
  WaitForKeyboard("the last of " + std::to_string(events.size()) + " fast key events");
}

void FreedosMachine::PressKeysFast(const std::vector<std::string>& keys, double gapMs) {
  std::vector<std::pair<std::string, bool>> events;
  for (const std::string& k : keys) events.emplace_back(k, true);
  for (auto k = keys.rbegin(); k != keys.rend(); ++k) events.emplace_back(*k, false);
  SendFast(events, gapMs);
}

void FreedosMachine::TypeFast(const std::string& text, double gapMs) {
  std::vector<std::pair<std::string, bool>> events;
  for (char c : text) {
    const std::vector<std::string> keys = KeysFor(c);
    for (const std::string& k : keys) events.emplace_back(k, true);
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) events.emplace_back(*k, false);
  }
  SendFast(events, gapMs);
}

HostLoad::HostLoad() {
  const unsigned n = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < n; ++i)
    spinners_.emplace_back([this] {
      // Below QEMU's priority: QEMU still waits for a processor now and then, but the load
      // never starves it so long that its keyboard queue (16 bytes) overflows, which would
      // lose keys without TALLEX too.
      setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
      uint64_t x = 1;
      while (!stop_.load(std::memory_order_relaxed)) x = x * 6364136223846793005u + 1;
      sink_.fetch_add(x, std::memory_order_relaxed);
    });
}

HostLoad::~HostLoad() {
  stop_ = true;
  for (std::thread& t : spinners_) t.join();
}

// A scan code not yet read from the controller, or the keyboard interrupt still in service.
bool FreedosMachine::KeyboardBusy() {
  const bool outputFull = InPort(0x64) & 1;
  return outputFull || (Pic().Master.Isr & 1 << 1);
}

void FreedosMachine::PressKeys(const std::vector<std::string>& keys) {
  for (const std::string& k : keys) KeyEvent(k, true);
  for (auto k = keys.rbegin(); k != keys.rend(); ++k) KeyEvent(*k, false);
}

// Each shift key is also waited for in the BIOS's flags, so that a hot key the BIOS never
// finishes taking says which key it lost.
void FreedosMachine::PressHotKey() {
  auto expect = [&](uint8_t mask, const char* what) {
    if (WaitUntil([&] { return (Bios().ShiftFlags() & 0x0F) == mask; }, Seconds(KeySeconds))) return;
    const PicState pic = Pic();
    char text[160];
    std::snprintf(text, sizeof text, "the BIOS did not see %s (master 8259 isr=%02X irr=%02X, shift flags %02X)", what,
                  pic.Master.Isr, pic.Master.Irr, Bios().ShiftFlags());
    throw std::runtime_error(text);
  };
  KeyEvent("alt", true);
  expect(0x08, "Alt go down");
  KeyEvent("shift", true);
  expect(0x0A, "Left Shift go down");
  KeyEvent("l", true);
  KeyEvent("l", false);
  KeyEvent("shift", false);
  expect(0x08, "Left Shift go up");
  KeyEvent("alt", false);
  expect(0x00, "Alt go up");
}

void FreedosMachine::Type(const std::string& text) {
  for (char c : text) PressKeys(KeysFor(c));
}

void FreedosMachine::WaitForKeys() {}

std::string FreedosMachine::ReadFile(const std::string& dosName) const {
  fs::path host = work_ / "download";
  fs::remove(host);
  std::string line =
      "mcopy -o -n -i " + Quote(floppy_) + " ::" + Upper(dosName) + " " + Quote(host) + " >/dev/null 2>&1";
  if (std::system(line.c_str()) != 0) return "";
  return Slurp(host);
}

std::string FreedosMachine::ReadDiskFile(const std::string& dosName) const {
  fs::path host = work_ / "download";
  fs::remove(host);
  std::string line = "mcopy -o -n -i " + Quote(disk_) + "@@" + std::to_string(PartitionStart * 512) +
                     " ::" + Upper(dosName) + " " + Quote(host) + " >/dev/null 2>&1";
  if (std::system(line.c_str()) != 0) return "";
  return Slurp(host);
}
