/*
 * Gives each test its own host folder that DOSBox sees as a drive, runs a batch file there and
 * parses what the programs left. Programs and files must be on the drive before Run, which writes
 * TEST.BAT and blocks until the runner script ends; the readers make sense only after it. They all
 * go through ReadText, so a missing file reaches them as an empty string, and each decides what
 * that means.
 */
#include "dosbox_session.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <unistd.h>

#include "../../doshelpers/screen_dump_format.h"

namespace fs = std::filesystem;

namespace {

// DOS names are upper case; the mounted host folder keeps whatever case the files have.
fs::path OnDrive(const fs::path& drive, const std::string& dosName) {
  std::string upper = dosName;
  // The cast matters because toupper is undefined for negative char values.
  for (char& c : upper) c = char(toupper(static_cast<unsigned char>(c)));
  return drive / upper;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// CTest runs each test case as its own process, several at once: the process id keeps their
// drives apart.
DosboxSession::DosboxSession(const std::string& testName) {
  // A process id can come round again, so a kept folder of the same name is cleared first.
  work_ = fs::path(TALLEX_DOSBOX_WORK) / (testName + "-" + std::to_string(getpid()));
  fs::remove_all(work_);
  drive_ = work_ / "c";
  fs::create_directories(drive_);
  AddProgram("SCRDUMP");
  AddProgram("MCBWALK");
}

// A failed test keeps its drive, the configuration and DOSBox's log for a look afterwards.
DosboxSession::~DosboxSession() {
  if (::testing::UnitTest::GetInstance()->failed_test_count() == 0 && !::testing::Test::HasFailure())
    fs::remove_all(work_);
}

void DosboxSession::AddProgram(const std::string& name) {
  fs::copy_file(fs::path(TALLEX_DOSBIN) / (name + ".COM"), OnDrive(drive_, name + ".COM"),
                fs::copy_options::overwrite_existing);
}

void DosboxSession::WriteFile(const std::string& dosName, const std::string& contents) {
  // The temporary stream closes at the end of this statement, so the contents are written out
  // before Run starts DOSBox.
  std::ofstream(OnDrive(drive_, dosName), std::ios::binary) << contents;
}

std::string DosboxSession::RunRecorded(const std::string& commandLine, const std::string& tag) {
  // Two batch lines in one string: the recorder must come straight after the command, before
  // another program replaces the exit code. Without "call", DOS would not return to TEST.BAT.
  return commandLine + "\r\ncall ERRLVL.BAT " + tag + ".EC";
}
std::string DosboxSession::DumpScreen(const std::string& file) { return "SCRDUMP " + file; }
std::string DosboxSession::WalkMemory(const std::string& file) { return "MCBWALK " + file; }

bool DosboxSession::Run(const std::vector<std::string>& batchLines, int timeoutSeconds) {
  std::string batch = "@echo off\r\n";
  for (const std::string& line : batchLines) batch += line + "\r\n";
  WriteFile("TEST.BAT", batch);
  std::string command = std::string("'") + TALLEX_DOSBOX_RUNNER + "' '" + drive_.string() + "' TEST.BAT " +
                        std::to_string(timeoutSeconds);
  return std::system(command.c_str()) == 0;
}

bool DosboxSession::Exists(const std::string& dosName) const { return fs::exists(OnDrive(drive_, dosName)); }

std::string DosboxSession::ReadText(const std::string& dosName) const {
  return Exists(dosName) ? Slurp(OnDrive(drive_, dosName)) : std::string();
}

int DosboxSession::ExitCode(const std::string& tag) const {
  std::string text = ReadText(tag + ".EC");
  // An empty record also gives -1, and text that is no number gives 0.
  return text.empty() ? -1 : std::atoi(text.c_str());
}

ScreenDump DosboxSession::ReadScreen(const std::string& dosName) const {
  std::string bytes = ReadText(dosName);
  ScreenDumpHeader h{};
  if (bytes.size() < sizeof h) throw std::runtime_error("no screen dump in " + dosName);
  std::copy_n(bytes.data(), sizeof h, reinterpret_cast<char*>(&h));
  ScreenDump d;
  d.Columns = h.Columns;
  d.Rows = h.Rows;
  d.CursorColumn = h.CursorColumn;
  d.CursorRow = h.CursorRow;
  d.VideoMode = h.VideoMode;
  d.Page = h.Page;
  d.CursorShape = h.CursorShape;
  size_t cells = size_t(d.Columns) * d.Rows * 2;
  // The size must match exactly, so a cut-off dump is refused: 80 x 25 cells take 4000 bytes, 4012
  // with the header.
  if (std::string(h.Magic, 4) != "SCRD" || bytes.size() != sizeof h + cells)
    throw std::runtime_error("malformed screen dump in " + dosName);
  d.Cells.assign(bytes.begin() + sizeof h, bytes.end());
  return d;
}

std::vector<MemoryBlock> DosboxSession::ReadMemoryChain(const std::string& dosName) const {
  std::vector<MemoryBlock> blocks;
  std::istringstream in(ReadText(dosName));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string segment, owner, size, type, name;
    // Lines with fewer than five fields are skipped. MCBWALK writes "-" for an empty name, which
    // keeps such blocks in the list.
    if (!(fields >> segment >> owner >> size >> type >> name)) continue;
    blocks.push_back(MemoryBlock{uint16_t(std::stoul(segment, nullptr, 16)), uint16_t(std::stoul(owner, nullptr, 16)),
                                 uint16_t(std::stoul(size, nullptr, 16)), type[0], name});
  }
  return blocks;
}
