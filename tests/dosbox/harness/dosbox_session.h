// Runs DOS programs in DOSBox from a GoogleTest test and reads back what they left: files,
// exit codes (recorded by ERRLVL.BAT), screen dumps (SCRDUMP.COM) and the memory-block chain
// (MCBWALK.COM).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "text_screen.h"

// The screen as SCRDUMP.COM wrote it, with the cursor and the video state.
struct ScreenDump : TextScreen {
  int CursorColumn = 0, CursorRow = 0;  // 0-based
  int VideoMode = 0, Page = 0;
  uint16_t CursorShape = 0;
};

struct MemoryBlock {
  uint16_t Segment = 0;  // of the block's header
  uint16_t Owner = 0;    // PSP segment, 0 = free, 8 = DOS
  uint16_t Paragraphs = 0;
  char Type = 0;     // 'M', or 'Z' for the last
  std::string Name;  // "-" when the header holds none
};

class DosboxSession {
 public:
  // A fresh C: drive for this test, holding the helper programs.
  explicit DosboxSession(const std::string& testName);
  ~DosboxSession();
  DosboxSession(const DosboxSession&) = delete;
  DosboxSession& operator=(const DosboxSession&) = delete;

  // Copies build/dosbin/NAME.COM onto the drive.
  void AddProgram(const std::string& name);
  void WriteFile(const std::string& dosName, const std::string& contents);

  // Batch lines for the common steps.
  static std::string RunRecorded(const std::string& commandLine, const std::string& tag);  // + tag.EC
  static std::string DumpScreen(const std::string& file);
  static std::string WalkMemory(const std::string& file);

  // Writes the lines as TEST.BAT and runs it; false when DOSBox failed or timed out.
  bool Run(const std::vector<std::string>& batchLines, int timeoutSeconds = 60);

  std::filesystem::path Drive() const { return drive_; }
  bool Exists(const std::string& dosName) const;
  std::string ReadText(const std::string& dosName) const;  // "" when missing
  int ExitCode(const std::string& tag) const;              // -1 when not recorded
  ScreenDump ReadScreen(const std::string& dosName) const;
  std::vector<MemoryBlock> ReadMemoryChain(const std::string& dosName) const;

 private:
  std::filesystem::path work_;
  std::filesystem::path drive_;
};
