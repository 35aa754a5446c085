/*
 * Runs one DOS program in an emulated FreeDOS PC with TALLEX resident, presses the hot key at
 * random moments while the program works, and then checks what the program produced.
 * RunRealProgram lets a function such as XcopyWork or GrepWork put the input on the hard disk and
 * return a Workload, and boots a batch that loads TALLEX, runs the workload's commands and echoes
 * DoneText. ResidentTallex reads TALLEX's state out of guest memory, which tells a press that
 * lapsed from one still pending. The order matters: input goes onto the disk before Boot, and
 * output is read back after Quit. An empty problem string means success; the press figures are
 * returned for the caller to judge.
 */
#include "freedos_real_programs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "freedos_machine.h"
#include "link_map.h"
#include "popup/manager_state.h"

using namespace std::chrono_literals;

namespace fs = std::filesystem;

namespace {

// Timer ticks per second, about 18.2; dividing a tick difference by it gives seconds of guest
// time, so 40 ticks are about 2.2 s.
constexpr double BiosHz = 1193182.0 / 65536;
// The short form presses up to four times, each at a random moment 0.3 to 1.5 s on; its work is
// sized to outlast several such waits on a fast host, or a program done before the first
// press would prove nothing.
constexpr int ShortFormPresses = 4;
constexpr double PressGiveUpSeconds = 10;  // a request still pending then counts as held
const std::string DialogText = "Enter below the string to find a character count of:";
const std::string DoneText = "REAL PROGRAM DONE";

// What one program does and how its result is checked.
struct Workload {
  std::vector<std::string> setup;                            // run first, unrecorded
  std::vector<std::string> commands;                         // run from C:\, in order
  std::vector<std::pair<std::string, std::string>> answers;  // a prompt on the screen, the keys it gets
  // The closure outlives the function that builds the Workload, so what it compares with is
  // captured by value or through a shared_ptr, never by reference to a local.
  std::function<std::string(FreedosMachine&)> check;         // after Quit: "" or what is wrong
  std::function<void(FreedosMachine&)> afterBoot;            // once TALLEX is resident
  double seconds = 120;                                      // what the program may take
};

// Binary mode keeps CR LF pairs and sums intact. A file that can't be opened reads as an empty
// string.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates missing parent folders and replaces a file already there.
void Spill(const fs::path& p, const std::string& contents) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << contents;
}

// The cast matters: toupper is undefined for negative values, which a plain char above 7Fh may
// have.
std::string Upper(std::string s) {
  for (char& c : s) c = char(toupper(static_cast<unsigned char>(c)));
  return s;
}

// Gives only lower-case words joined by single spaces. GrepWork depends on that: the list has
// neither "needle" nor a colon, so no line matches by chance and a match can be split at its
// colons.
std::string Words(std::mt19937& random, int count) {
  static const char* const words[] = {"alpha", "bravo", "disk",  "track", "sector", "copy",
                                      "file",  "timer", "popup", "count", "tally",  "byte"};
  std::string s;
  for (int i = 0; i < count; ++i) s += std::string(i ? " " : "") + words[random() % 12];
  return s;
}

// Files of a tree, by their DOS path below its folder ("D03\\F017.TXT").
using Tree = std::map<std::string, std::string>;

// Each text grows by whole lines until it is long enough and is then cut to the exact size, so a
// file may end in the middle of a line or a word.
Tree MakeTree(std::mt19937& random, int folders, int filesPerFolder, int minBytes, int maxBytes) {
  Tree tree;
  for (int d = 0; d < folders; ++d)
    for (int f = 0; f < filesPerFolder; ++f) {
      char name[24];
      std::snprintf(name, sizeof name, "D%02d\\F%03d.TXT", d, f);
      std::string text;
      // Both limits can occur: for 100 to 3000 bytes the remainder is taken by 2901 and gives 0 to
      // 2900.
      const int bytes = minBytes + int(random() % uint32_t(maxBytes - minBytes + 1));
      while (int(text.size()) < bytes) text += Words(random, 8) + "\r\n";
      tree[name] = text.substr(0, size_t(bytes));
    }
  return tree;
}

// The keys hold DOS separators; on the host a backslash would be part of a file name, so it is
// turned into a slash first.
void SpillTree(const Tree& tree, const fs::path& folder) {
  for (const auto& [name, text] : tree) {
    std::string host = name;
    std::replace(host.begin(), host.end(), '\\', '/');
    Spill(folder / host, text);
  }
}

// The files of a host folder, by their path below it in upper case with DOS separators.
Tree ReadTree(const fs::path& folder) {
  Tree tree;
  // A folder the program never made gives an empty tree, which CompareTrees reports as a missing
  // file; iterating over it would throw instead.
  if (!fs::exists(folder)) return tree;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::string name = Upper(fs::relative(e.path(), folder).string());
    std::replace(name.begin(), name.end(), '/', '\\');
    tree[name] = Slurp(e.path());
  }
  return tree;
}

// Returns the first difference only. Once every expected file has been found, a different count
// can only mean extra files, so comparing sizes is enough to catch them.
std::string CompareTrees(const Tree& expected, const Tree& found, const std::string& what) {
  for (const auto& [name, text] : expected) {
    auto f = found.find(name);
    if (f == found.end()) return what + ": " + name + " is missing";
    if (f->second != text) return what + ": " + name + " differs";
  }
  if (found.size() != expected.size())
    return what + ": " + std::to_string(found.size()) + " files, not " + std::to_string(expected.size());
  return "";
}

// A tree made, put on the hard disk as C:\DOSDIR and kept for the check.
std::shared_ptr<Tree> TreeOnDisk(FreedosMachine& pc, const Tree& tree, const fs::path& scratch,
                                 const std::string& dosDir) {
  // The tree goes through a host folder because WriteDiskTree takes one. The shared copy returned
  // keeps the expected contents alive until the check runs.
  SpillTree(tree, scratch / dosDir);
  pc.WriteDiskTree(scratch / dosDir, dosDir);
  return std::make_shared<Tree>(tree);
}

// The long form copies 20 * 50 = 1000 files, the short one 6 * 25 = 150.
Workload XcopyWork(FreedosMachine& pc, std::mt19937& random, bool longForm, const fs::path& scratch) {
  // Many small files in a tree, as a user copies a project or a game.
  auto tree = TreeOnDisk(pc, MakeTree(random, longForm ? 20 : 6, longForm ? 50 : 25, 100, 3000), scratch, "SRC");
  Workload w;
  w.commands = {"XCOPY C:\\SRC C:\\DST\\ /S /E /I /Y"};
  w.seconds = longForm ? 600 : 180;
  w.check = [tree, scratch](FreedosMachine& pc) {
    pc.ReadDiskTree("DST", scratch / "dst");
    return CompareTrees(*tree, ReadTree(scratch / "dst"), "the copy");
  };
  return w;
}

Workload TypeWork(FreedosMachine& pc, std::mt19937& random, bool longForm, const fs::path&) {
  const int lines = longForm ? 6000 : 4500;
  // Holds the lines without CR LF, as they appear in screen rows. The longest possible line is 6 +
  // 41 = 47 characters, so each fits one 80-column row and rows can be compared with lines one to
  // one.
  auto text = std::make_shared<std::vector<std::string>>();
  std::string file;
  for (int i = 1; i <= lines; ++i) {
    char head[16];
    std::snprintf(head, sizeof head, "%05d ", i);
    text->push_back(head + Words(random, 6));
    file += text->back() + "\r\n";
  }
  pc.WriteDiskFile("LONG.TXT", file);
  Workload w;
  w.commands = {"TYPE C:\\LONG.TXT"};
  w.seconds = longForm ? 600 : 180;
  // The file's last lines stand on the screen just above the line that says it is done.
  w.check = [text](FreedosMachine& pc) -> std::string {
    std::istringstream screen(pc.LastScreenText());
    std::vector<std::string> rows;
    for (std::string row; std::getline(screen, row);) rows.push_back(row);
    auto done = std::find(rows.begin(), rows.end(), DoneText);
    // Needs five rows above the done line, or the loop below would step before the first row.
    if (done == rows.end() || done - rows.begin() < 5) return "no end of the file on the screen";
    // k = 1 compares the row just above the done line with the file's last line, k = 5 the fifth
    // row up with the fifth line from the end.
    for (int k = 1; k <= 5; ++k)
      if (*(done - k) != (*text)[text->size() - size_t(k)])
        return "the screen shows \"" + *(done - k) + "\" where the file has \"" + (*text)[text->size() - size_t(k)] +
               "\"";
    return "";
  };
  return w;
}

Workload GrepWork(FreedosMachine& pc, std::mt19937& random, bool longForm, const fs::path& scratch) {
  const int files = longForm ? 200 : 250;
  auto expected = std::make_shared<std::vector<std::string>>();
  Tree tree;
  for (int f = 0; f < files; ++f) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.TXT", f);
    std::string text;
    for (int line = 1; line <= (longForm ? 400 : 200); ++line) {
      std::string s = Words(random, 7);
      // About one line in nine gets the word, and its expected output is noted with the line
      // number counted from 1, as GREP -n does.
      if (random() % 9 == 0) {
        s += " needle";
        expected->push_back(std::string(name) + ":" + std::to_string(line) + ":" + s);
      }
      text += s + "\r\n";
    }
    tree[name] = text;
  }
  std::sort(expected->begin(), expected->end());
  TreeOnDisk(pc, tree, scratch, "G");
  Workload w;
  w.commands = {"GREP -n needle C:\\G\\*.TXT >C:\\GREP.OUT"};
  w.seconds = longForm ? 600 : 180;
  // Each match as FILE:LINE:TEXT, the file by its name alone; in any order, since the files
  // stand in the folder in the order they were copied there.
  w.check = [expected](FreedosMachine& pc) -> std::string {
    std::istringstream out(pc.ReadDiskFile("GREP.OUT"));
    std::vector<std::string> found;
    for (std::string line; std::getline(out, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Split from the right, because a path may hold a drive colon while the text holds none.
      // "C:\G\F001.TXT:12:disk needle" becomes "F001.TXT" and ":12:disk needle".
      const size_t textAt = line.rfind(':');
      // With the colon at position 0, textAt - 1 would wrap round to npos and the search would
      // cover the whole line again, finding the same colon.
      const size_t numberAt =
          textAt == std::string::npos || textAt == 0 ? std::string::npos : line.rfind(':', textAt - 1);
      if (numberAt == std::string::npos) {
        // A line without two colons, such as an error message, is kept as it is, so that it makes
        // the comparison fail and can show up in the report.
        found.push_back(line);
        continue;
      }
      std::string file = line.substr(0, numberAt);
      file = Upper(file.substr(file.find_last_of("\\/:") + 1));
      found.push_back(file + line.substr(numberAt));
    }
    std::sort(found.begin(), found.end());
    if (found != *expected)
      return "GREP.OUT holds " + std::to_string(found.size()) + " matches, " + std::to_string(expected->size()) +
             " expected" + (found.empty() ? "" : "; first: " + found.front());
    return "";
  };
  return w;
}

Workload FormatWork(FreedosMachine& pc, std::mt19937&, bool longForm, const fs::path&) {
  // A blank (empty, formatted) floppy goes into B: once the PC runs. The kernel takes a drive
  // no one has read yet as a unit it does not know when FORMAT writes to it: a look at the
  // floppy first, as a user has.
  pc.AddDriveB();
  Workload w;
  // Runs before the key loop in RunRealProgram first answers a prompt, so the floppy is in the
  // drive before PAUSE gets its key.
  w.afterBoot = [](FreedosMachine& pc) { pc.InsertDiskB(false); };
  // PAUSE holds the batch until the floppy is in; DIR is then the first read of B:.
  w.setup = {"PAUSE", "DIR B: >NUL"};
  const int times = longForm ? 8 : 3;
  for (int i = 0; i < times; ++i) w.commands.push_back("FORMAT B: /V:TALLEXTEST /U");
  // Matched without regard to case by the done lambda in RunRealProgram. The "n" ends each FORMAT
  // after one floppy; the repeats come from the command list.
  w.answers = {{"Press any key", "\r"}, {"Press ENTER", "\r"}, {"Format another floppy", "n\r"}};
  w.seconds = longForm ? 900 : 300;
  w.check = [](FreedosMachine& pc) -> std::string {
    const fs::path b = pc.DiskBImage();
    // Error output is merged into the listing so that the failure message can quote it.
    const std::string line = "MTOOLS_SKIP_CHECK=1 mdir -i '" + b.string() + "' :: 2>&1";
    FILE* p = popen(line.c_str(), "r");
    std::string out;
    char buffer[256];
    while (p && fgets(buffer, sizeof buffer, p)) out += buffer;
    // A popen that fails counts as a failed listing, through the -1.
    int rc = p ? pclose(p) : -1;
    if (rc != 0) return "the formatted floppy does not read as a FAT disk: " + out;
    if (out.find("TALLEXTEST") == std::string::npos) return "the formatted floppy has not its label: " + out;
    return "";
  };
  return w;
}

Workload ZipWork(FreedosMachine& pc, std::mt19937& random, bool longForm, const fs::path& scratch) {
  auto tree = TreeOnDisk(pc, MakeTree(random, longForm ? 16 : 12, longForm ? 32 : 20, 2000, 14000), scratch, "TREE");
  Workload w;
  w.commands = {"ZIP -r -q C:\\T.ZIP TREE"};
  w.seconds = longForm ? 900 : 300;
  w.check = [tree, scratch](FreedosMachine& pc) -> std::string {
    const fs::path zip = scratch / "t.zip", out = scratch / "unzipped";
    Spill(zip, pc.ReadDiskFile("T.ZIP"));
    // -o overwrites without asking, so unzip can't stop to wait for an answer no one gives.
    const std::string line = "unzip -q -o '" + zip.string() + "' -d '" + out.string() + "' >/dev/null 2>&1";
    if (std::system(line.c_str()) != 0) return "T.ZIP does not unpack";
    // The folder is looked for in any case, and ReadTree puts the names below it in upper case, so
    // the case unzip gives them doesn't matter.
    for (const auto& e : fs::directory_iterator(out))
      if (Upper(e.path().filename().string()) == "TREE") return CompareTrees(*tree, ReadTree(e.path()), "the archive");
    return "the archive holds no folder TREE";
  };
  return w;
}

Workload TrackSumWork(FreedosMachine& pc, std::mt19937&, bool longForm, const fs::path&) {
  pc.AddProgram("TRACKSUM");
  const int cylinders = longForm ? 65 : 20;
  Workload w;
  w.commands = {"A:\\TRACKSUM " + std::to_string(cylinders)};
  w.seconds = longForm ? 600 : 180;
  w.check = [cylinders](FreedosMachine& pc) -> std::string {
    const std::string disk = Slurp(pc.HardDiskImage());
    // Cylinders of 16 heads, 63 sectors and 512 bytes, 516096 bytes each: 20 cylinders make
    // 10321920 bytes, 65 make 33546240.
    const size_t bytes = size_t(cylinders) * 16 * 63 * 512;
    if (disk.size() < bytes) return "the disk image is short";
    // Adds unsigned bytes modulo 2^32. The long form could pass that limit, so the wrap is part of
    // the expected value.
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum += uint8_t(disk[i]);
    char done[48];
    std::snprintf(done, sizeof done, "TRACKSUM done, sum %08X", sum);
    return pc.LastScreenText().find(done) == std::string::npos ? "no \"" + std::string(done) + "\" on the screen" : "";
  };
  return w;
}

// The words at 40:1A and 40:1C are the head and tail of the BIOS keyboard buffer; equal means no
// key is waiting.
bool KeyBufferEmpty(FreedosMachine& pc) {
  const BiosState b = pc.Bios();
  return b.Word(0x1A) == b.Word(0x1C);
}

// TALLEX's state in the guest: its segment is the one the timer vector leads into, since it
// hooks 08h last. Loaded high under JEMMEX it lies in paged memory.
class ResidentTallex {
 public:
  // The map must belong to the very TALLEX.COM that runs, since its offsets are used on live
  // memory. A missing ManagerState leaves 0, which Find refuses.
  ResidentTallex(FreedosMachine& pc, const std::string& map) : pc_(pc) {
    LinkMap m = LinkMap::File(map);
    state_ = m.Symbol("ManagerState").value_or(0);
    pending_ = m.Symbol("PopupPending").value_or(0);
  }
  uint16_t Segment() const { return segment_; }
  // Polled while the guest boots, when the vector may still lead to other code. Two fields with
  // known contents tell whether the segment is TALLEX's; once true, later reads keep using the
  // stored segment.
  bool Find() {
    auto v = pc_.ReadMemory(0x08 * 4, 4);
    // The vector is stored as offset then segment, low byte first, so bytes 2 and 3 are the
    // segment.
    segment_ = uint16_t(v[2] | v[3] << 8);
    return state_ && Word(MANAGER_BIOS_DATA_SEGMENT) == 0x40 && Word(MANAGER_REQUEST_TIMEOUT) != 0;
  }
  uint16_t Word(int field) {
    // Segment C800h gives linear C8000h, plus the offset of the state and of the field. The linear
    // read goes through the guest's paging, which memory supplied by JEMMEX needs.
    auto b = pc_.ReadLinearMemory(uint32_t(segment_) * 16 + state_ + uint32_t(field), 2);
    return uint16_t(b[0] | b[1] << 8);
  }
  // No request pending and TALLEX's own pop-up neither pending nor running.
  bool Idle() {
    return Word(MANAGER_PENDING_TICKS) == 0 && pc_.ReadLinearMemory(uint32_t(segment_) * 16 + pending_ + 1, 1)[0] == 0;
  }

 private:
  FreedosMachine& pc_;
  uint16_t segment_ = 0, state_ = 0, pending_ = 0;
};

// They stand before TALLEX in the batch, so that TALLEX hooks the timer last and Find can follow
// the vector to it.
std::vector<std::string> ResidentCompanions() {
  return {"LH A:\\FREEDOS\\BIN\\LBACACHE.COM", "LH A:\\FREEDOS\\BIN\\FDAPM.COM APMDOS",
          "LH A:\\FREEDOS\\BIN\\DOSLFN.COM", "LH A:\\FREEDOS\\BIN\\SHSURDRV.EXE /D:1024K,R"};
}

}  // namespace

RealProgramOptions RealProgramOptionsFromEnvironment() {
  RealProgramOptions options;
  const char* form = std::getenv("TALLEX_REAL_PROGRAMS");
  const std::string f = form ? form : "";
  // "residents" implies the long form. An unset or different value leaves both flags false, which
  // is the short form beside no other residents.
  options.longForm = f == "long" || f == "residents";
  options.besideResidents = f == "residents";
  if (const char* com = std::getenv("TALLEX_COM")) options.tallexCom = com;
  return options;
}

std::string RealProgramName(RealProgram program) {
  switch (program) {
    case RealProgram::Xcopy: return "Xcopy";
    case RealProgram::Type: return "Type";
    case RealProgram::Grep: return "Grep";
    case RealProgram::Format: return "Format";
    case RealProgram::Zip: return "Zip";
    case RealProgram::TrackSum: return "TrackSum";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

// Sorts a copy, so the waits stay in the order they were measured. An even count averages the
// middle two: 1, 2, 4, 9 gives 3. No waits give 0.
double PressFigures::MedianWait() const {
  if (waitSeconds.empty()) return 0;
  std::vector<double> w = waitSeconds;
  std::sort(w.begin(), w.end());
  return w.size() % 2 ? w[w.size() / 2] : (w[w.size() / 2 - 1] + w[w.size() / 2]) / 2;
}

// The test for empty comes first because max_element would return end(), which can't be
// dereferenced.
double PressFigures::LongestWait() const {
  return waitSeconds.empty() ? 0 : *std::max_element(waitSeconds.begin(), waitSeconds.end());
}

// Joins the waits themselves rather than their medians, so that MedianWait over several runs is a
// true median.
void PressFigures::Add(const PressFigures& o) {
  presses += o.presses;
  opened += o.opened;
  lapsed += o.lapsed;
  held += o.held;
  waitSeconds.insert(waitSeconds.end(), o.waitSeconds.begin(), o.waitSeconds.end());
}

// Stops early with a problem text if TALLEX isn't resident, the dialog misbehaves or the program
// doesn't end; the figures gathered so far are still returned.
RealProgramRun RunRealProgram(RealProgram program, const RealProgramOptions& options) {
  RealProgramRun run;
  // The program is part of the seed, so each one gets its own data, the same again for the same
  // seed. Press delays come from this generator too, but the moment they hit still varies with the
  // host's pace.
  std::mt19937 random(options.seed * 7919 + uint32_t(program));
  FreedosMachine pc("Real" + RealProgramName(program));
  const fs::path scratch = pc.Work() / "host";
  std::string map = std::string(TALLEX_DOSBIN) + "/TALLEX.map";
  if (options.tallexCom.empty()) {
    pc.AddProgram("TALLEX");
  } else {
    pc.WriteFile("TALLEX.COM", Slurp(options.tallexCom));
    map = (fs::path(options.tallexCom).parent_path() / "TALLEX.map").string();
  }
  // Has to come before the workload functions, which write their input to this disk.
  pc.AddHardDisk(32);
  Workload work;
  switch (program) {
    case RealProgram::Xcopy: work = XcopyWork(pc, random, options.longForm, scratch); break;
    case RealProgram::Type: work = TypeWork(pc, random, options.longForm, scratch); break;
    case RealProgram::Grep: work = GrepWork(pc, random, options.longForm, scratch); break;
    case RealProgram::Format: work = FormatWork(pc, random, options.longForm, scratch); break;
    case RealProgram::Zip: work = ZipWork(pc, random, options.longForm, scratch); break;
    case RealProgram::TrackSum: work = TrackSumWork(pc, random, options.longForm, scratch); break;
  }

  std::vector<std::string> batch;
  if (options.besideResidents) {
    // JEMMEX and DOS=UMB provide the upper memory that the LH lines below load into.
    pc.WriteFile("FDCONFIG.SYS",
                 "SWITCHES=/F /N\r\nDOS=HIGH,UMB\r\nDEVICE=A:\\FREEDOS\\BIN\\JEMMEX.EXE NOEMS\r\nFILES=30\r\n"
                 "BUFFERS=20\r\nLASTDRIVE=Z\r\nSHELL=A:\\COMMAND.COM A:\\ /E:1024 /P=A:\\FDAUTO.BAT\r\n");
    batch = ResidentCompanions();
    batch.push_back("LH A:\\TALLEX.COM >NUL");
  } else {
    batch.push_back("A:\\TALLEX.COM >NUL");
  }
  batch.insert(batch.end(), work.setup.begin(), work.setup.end());
  // ZipWork names its folder relative to C:\, so the current directory matters.
  batch.insert(batch.end(), {"C:", "CD \\", "CLS"});
  for (size_t i = 0; i < work.commands.size(); ++i)
    batch.push_back(FreedosMachine::RunRecorded(work.commands[i], "A:\\WORK" + std::to_string(i)));
  // Printed straight after the last command, which lets TypeWork find the end of its file just
  // above it.
  batch.insert(batch.end(), {"A:", "ECHO " + DoneText});
  pc.Boot(batch);

  ResidentTallex tallex(pc, map);
  if (!pc.WaitUntil([&] { return tallex.Find(); }, 120s)) {
    run.problem = "TALLEX is not resident:\n" + pc.LastScreenText();
    return run;
  }
  // Segment A000h is the 640K line; anything below it is conventional memory.
  if (options.besideResidents && tallex.Segment() < 0xA000) {
    run.problem = "TALLEX is not loaded high";
    return run;
  }
  if (work.afterBoot) work.afterBoot(pc);
  // A prompt is answered once it stands in the cursor's row or the one above, and again only
  // once the rows above it have changed: each time it is asked anew.
  std::string answeredAbove;
  // More than a test: it also types the answers a program waits for. It serves as the condition of
  // the random wait and of the final wait, so prompts are answered there too, but it isn't polled
  // while the dialog is open.
  auto done = [&] {
    TextScreen s = pc.Screen();
    // Kept within the screen, in case the cursor row lies beyond the last one.
    const int row = std::min(int(pc.Bios().CursorRow()), s.Rows - 1);
    std::string above;
    for (int r = 0; r < row; ++r) above += s.RowText(r) + "\n";
    for (const auto& [prompt, keys] : work.answers)
      for (int r = std::max(0, row - 1); r <= row && above != answeredAbove; ++r)
        if (Upper(s.RowText(r)).find(Upper(prompt)) != std::string::npos) {
          pc.Type(keys);
          // Stops the loops at once, so one state of the screen gets a single answer even if two
          // prompts would match.
          answeredAbove = above;
          // Taken by the program before anything else is pressed: the dialog would read what
          // is left in the buffer as typed for it.
          pc.WaitUntil([&] { return KeyBufferEmpty(pc); }, 30s);
        }
    return s.Contains(DoneText);
  };
  // Guest ticks, so that waits are measured on the PC's own clock; the time limits below use the
  // host's.
  auto ticks = [&] { return pc.Bios().Ticks(); };

  PressFigures& f = run.figures;
  const auto started = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
  // The short form stops pressing after four presses and leaves the program to finish; the long
  // form presses until it is done or its time is up.
  while (!done() && (options.longForm || f.presses < ShortFormPresses) && elapsed() < work.seconds) {
    // A random moment of the program's work.
    if (pc.WaitUntil(done, std::chrono::duration<double>(0.3 + double(random() % 1200) / 1000))) break;
    // An earlier request may still be pending, and a key still in the buffer would be read by the
    // dialog. Such a turn isn't counted as a press.
    if (!tallex.Idle() || !KeyBufferEmpty(pc)) continue;
    const uint32_t pressed = ticks();
    pc.PressHotKey();
    ++f.presses;
    bool open = false;
    const bool settled = pc.WaitUntil(
        [&] {
          // Ends the wait with the dialog on the screen, or below with TALLEX idle again and no
          // dialog, which is a lapsed request. Neither within the limit leaves settled false.
          if (pc.Screen().Contains(DialogText)) return open = true;
          return tallex.Idle();
        },
        std::chrono::duration<double>(PressGiveUpSeconds));
    auto note = [&](const char* what) {
      char b[80];
      std::snprintf(b, sizeof b, "press %d %s after %.2f s, at: ", f.presses, what, (ticks() - pressed) / BiosHz);
      const TextScreen s = pc.Screen();
      // The cursor row's text shows what the program was doing at that moment.
      run.presses.push_back(b + s.RowText(std::min(int(pc.Bios().CursorRow()), s.Rows - 1)));
    };
    if (!settled) {
      // The request may still be pending; the Idle test above keeps the next press back until it
      // is gone.
      ++f.held;
      note("held");
      continue;
    }
    if (!open) {
      ++f.lapsed;
      note("lapsed");
      continue;
    }
    ++f.opened;
    f.waitSeconds.push_back((ticks() - pressed) / BiosHz);
    std::string text = Words(random, 1 + int(random() % 3));
    pc.Type(text + "\r");
    // Spaces count as characters: "disk copy" must give 9.
    if (!pc.WaitForText("The # of characters in the string is: " + std::to_string(text.size()), 30s)) {
      run.problem = "the dialog did not count \"" + text + "\":\n" + pc.LastScreenText();
      return run;
    }
    pc.Type("n");
    // Waits until the pop-up has ended, so the next press starts from an idle TALLEX.
    if (!pc.WaitUntil([&] { return tallex.Idle(); }, 30s)) {
      run.problem = "the dialog did not close:\n" + pc.LastScreenText();
      return run;
    }
  }
  // Gives what is left of the program's time but at least 30 s: with 170 of 180 s used it still
  // waits 30. Prompts that come after the last press are answered here.
  if (!pc.WaitUntil(done, std::chrono::duration<double>(std::max(30.0, work.seconds - elapsed()))) ||
      !pc.WaitForPrompt(60s)) {
    run.problem = RealProgramName(program) + " did not end:\n" + pc.LastScreenText();
    return run;
  }
  // Refreshes the screen text that the checks of TypeWork and TrackSumWork read through
  // LastScreenText after Quit.
  pc.Screen();
  pc.Quit();
  // Gathers every command's failure. The result is checked only if all of them ended with 0, so an
  // exit code isn't hidden behind its consequences.
  for (size_t i = 0; i < work.commands.size(); ++i)
    if (int code = pc.ExitCode("WORK" + std::to_string(i)); code != 0)
      run.problem += work.commands[i] + " ended with exit code " + std::to_string(code) + "\n";
  if (run.problem.empty()) run.problem = work.check(pc);
  return run;
}
