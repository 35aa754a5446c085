// The usage report in DOSBox, a DOS we did not write: after each end through the exit chain
// of the probe and of TALLEX.COM itself, and not when TALLEX goes resident; and the timer
// rate of a resident TALLEX surviving a refused second copy.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "dosbox_session.h"

namespace {

class MonitorInDosbox : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = new DosboxSession("MonitorInDosbox");
    session_->AddProgram("MONPROBE");
    session_->AddProgram("TALLEX");
    ranOk_ = session_->Run({
        "cls",
        DosboxSession::RunRecorded("MONPROBE D", "DEEP"),
        DosboxSession::DumpScreen("DEEP.SCR"),
        "cls",
        DosboxSession::RunRecorded("MONPROBE H", "HEAP"),
        DosboxSession::DumpScreen("HEAP.SCR"),
        "cls",
        DosboxSession::RunRecorded("MONPROBE E", "HALT"),
        DosboxSession::DumpScreen("HALT.SCR"),
        "cls",
        DosboxSession::RunRecorded("TALLEX", "LOAD"),
        DosboxSession::DumpScreen("LOAD.SCR"),
        "cls",
        DosboxSession::RunRecorded("TALLEX", "AGAIN"),
        DosboxSession::DumpScreen("AGAIN.SCR"),
        "cls",
        DosboxSession::RunRecorded("MONPROBE", "AFTER"),
        DosboxSession::DumpScreen("AFTER.SCR"),
    });
  }
  static void TearDownTestSuite() { delete session_; }

  static std::string Screen(const char* file) {
    EXPECT_TRUE(ranOk_);
    return session_->ReadScreen(file).Text();
  }

  static DosboxSession* session_;
  static bool ranOk_;
};
DosboxSession* MonitorInDosbox::session_;
bool MonitorInDosbox::ranOk_;

long Number(const std::string& text, const char* pattern) {
  std::smatch m;
  return std::regex_search(text, m, std::regex(pattern)) ? std::stol(m[1]) : -1;
}

TEST_F(MonitorInDosbox, ProbeReportsItsDeepCallAndItsHeap) {
  const std::string deep = Screen("DEEP.SCR");
  EXPECT_EQ(session_->ExitCode("DEEP"), 0);
  const long frame = Number(deep, "deep call: ([0-9]+)");
  ASSERT_GE(frame, 1000) << deep;
  const long stack = Number(deep, "\nStack usage: ([0-9]+) bytes\\.\nHeap usage:  0 bytes\\.\n");
  EXPECT_GE(stack, frame) << deep;
  EXPECT_LT(stack, frame + 400) << deep;

  const std::string heap = Screen("HEAP.SCR");
  EXPECT_NE(heap.find("\nHeap usage:  1000 bytes.\n"), std::string::npos) << heap;
  const std::string halt = Screen("HALT.SCR");
  EXPECT_EQ(session_->ExitCode("HALT"), 1);
  EXPECT_GT(Number(halt, "\nStack usage: ([0-9]+) bytes\\.\nHeap usage:  0 bytes\\.\n"), 0) << halt;
}

TEST_F(MonitorInDosbox, TallexReportsAfterAlreadyInstalledButNotWhenResident) {
  const std::string load = Screen("LOAD.SCR");
  EXPECT_EQ(session_->ExitCode("LOAD"), 0);
  EXPECT_EQ(load.find("usage"), std::string::npos) << load;
  const std::string again = Screen("AGAIN.SCR");
  EXPECT_EQ(session_->ExitCode("AGAIN"), 1);
  EXPECT_GT(
      Number(again, "already installed!  Aborting. . .\n+Stack usage: ([0-9]+) bytes\\.\nHeap usage:  0 bytes\\.\n"), 0)
      << again;
  // The refused copy left the resident copy's raised timer rate in force.
  const std::string after = Screen("AFTER.SCR");
  EXPECT_NE(after.find(", timer found raised 1\n"), std::string::npos) << after;
  EXPECT_NE(Screen("DEEP.SCR").find(", timer found raised 0\n"), std::string::npos);
}

}  // namespace
