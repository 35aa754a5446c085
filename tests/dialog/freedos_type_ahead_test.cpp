// The program's keys stay the program's. KEYFLAGS, ours, polls the shift flags as an IDE's
// menu loop does and shows every key with the flags of a poll made once the key waits, just
// before its read: keys typed the moment the dialog has closed reach it exactly, with the
// flags the user held (none), as in the control without the dialog. Keys typed ahead while
// TYPE shows a long file, or while a batch file runs, wait for the command line: the dialog
// that opens meanwhile starts without them, and the command line gets them once the work is
// done.
#include <chrono>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>

#include "freedos_machine.h"
#include "prompt_steps.h"

using namespace std::chrono_literals;

namespace {

const std::string DialogNote = "Enter below the string to find a character count of:";

// KEYFLAGS's lines "key WWWW FF" between "ready" and "end".
std::string KeyLines(const TextScreen& s) {
  std::string lines;
  for (int r = 0; r < s.Rows; ++r)
    if (s.RowText(r).rfind("key ", 0) == 0) lines += s.RowText(r) + "\n";
  return lines;
}

// KEYFLAGS run once: with `dialog`, the hot key first and a count in the dialog, then N and
// `keys` typed fast in one go (the keys come while the dialog closes), then Esc.
std::string KeyFlagsRun(FreedosMachine& pc, bool dialog, const std::string& keys) {
  EnterCommand(pc, "CLS");
  pc.Type("KEYFLAGS\r");
  if (!pc.WaitForText("ready", 60s)) return "KEYFLAGS did not start";
  if (dialog) {
    pc.PressHotKey();
    if (!pc.WaitForText(DialogNote, 30s)) return "no dialog: " + pc.Screen().Text();
    pc.Type("hello\r");
    if (!pc.WaitForText("Do Another?", 30s)) return "no count: " + pc.Screen().Text();
  }
  pc.TypeFast((dialog ? "n" : "") + keys);
  pc.PressKeys({"esc"});
  if (!pc.WaitForText("end", 60s)) return "KEYFLAGS did not end: " + pc.Screen().Text();
  return KeyLines(pc.Screen());
}

TEST(FreedosTypeAhead, KeysTypedAfterTheDialogReachAProgramPollingTheShiftFlags) {
  FreedosMachine pc("KeyFlags");
  pc.AddProgram("TALLEX");
  pc.AddProgram("KEYFLAGS");
  pc.Boot({});
  ASSERT_TRUE(pc.WaitForPrompt(60s)) << pc.LastScreenText();
  // No shifted character: with a Shift key going down fast after a key, the flags at its read
  // depend on the moment.
  const std::string keys = "abc xyz 123";
  const std::string control = KeyFlagsRun(pc, false, keys);
  ASSERT_EQ(std::count(control.begin(), control.end(), '\n'), long(keys.size())) << "without TALLEX\n" << control;
  ASSERT_NO_FATAL_FAILURE(LoadTallex(pc));
  EXPECT_EQ(KeyFlagsRun(pc, true, keys), control);
}

// `keys` typed while `command` works, the hot key, a count in the dialog that must not hold
// them, N; then the command line once the work is done. The control types the same keys
// without the dialog.
struct Ahead {
  std::string Count;    // the dialog's count, "" without the dialog
  std::string Command;  // the command line after the work, as the prompt's row shows it
};

Ahead TypeAheadOver(FreedosMachine& pc, const std::string& command, const std::string& working, const std::string& done,
                    bool dialog) {
  EnterCommand(pc, "CLS");
  pc.Type(command + "\r");
  if (!pc.WaitForText(working, 60s)) return {"did not start", pc.Screen().Text()};
  pc.Type("xyz");
  Ahead seen;
  if (dialog) {
    pc.PressHotKey();
    if (!pc.WaitForText(DialogNote, 30s)) return {"no dialog", pc.Screen().Text()};
    pc.Type("hello\r");
    const std::string counted = "The # of characters in the string is: ";
    if (!pc.WaitForText("Do Another?", 30s)) return {"no count", pc.Screen().Text()};
    const TextScreen s = pc.Screen();
    for (int r = 0; r < s.Rows; ++r)
      if (size_t at = s.RowText(r).find(counted); at != std::string::npos)
        for (size_t i = at + counted.size(); i < s.RowText(r).size() && isdigit(s.RowText(r)[i]); ++i)
          seen.Count += s.RowText(r)[i];
    pc.Type("n");
  }
  if (!pc.WaitForText(done, 120s)) return {seen.Count, "the work did not end: " + pc.Screen().Text()};
  pc.WaitUntil([&] { return pc.Screen().LastRowText() == "A:\\>xyz"; }, 10s);
  seen.Command = pc.Screen().LastRowText();
  pc.PressKeys({"esc"});
  return seen;
}

std::string LongText() {
  std::string text;
  for (int i = 1; i <= 3000; ++i) text += "line " + std::to_string(i) + " of a long file, shown by TYPE\r\n";
  return text + "the end of the long file\r\n";
}

std::string LongBatch() {
  std::string batch = "@ECHO OFF\r\n";
  for (int i = 1; i <= 300; ++i) batch += "ECHO batch line " + std::to_string(i) + "\r\n";
  return batch + "ECHO the batch file is done\r\n";
}

struct AheadCase {
  const char* Name;
  std::string Command, Working, Done;
};

void PrintTo(const AheadCase& c, std::ostream* out) { *out << c.Name; }

class FreedosTypeAheadOver : public ::testing::TestWithParam<AheadCase> {};

TEST_P(FreedosTypeAheadOver, KeysTypedBeforeTheHotKeyReachTheCommandLine) {
  FreedosMachine pc(std::string("TypeAhead") + GetParam().Name);
  pc.AddProgram("TALLEX");
  pc.AddHardDisk(8);
  pc.WriteDiskFile("LONG.TXT", LongText());
  pc.WriteDiskFile("LONG.BAT", LongBatch());
  pc.Boot({});
  ASSERT_TRUE(pc.WaitForPrompt(60s)) << pc.LastScreenText();
  const AheadCase& c = GetParam();
  const Ahead control = TypeAheadOver(pc, c.Command, c.Working, c.Done, false);
  ASSERT_EQ(control.Command, "A:\\>xyz") << "without TALLEX";
  ASSERT_NO_FATAL_FAILURE(LoadTallex(pc));
  const Ahead tallex = TypeAheadOver(pc, c.Command, c.Working, c.Done, true);
  EXPECT_EQ(tallex.Count, "5") << "the dialog took the keys typed ahead";
  EXPECT_EQ(tallex.Command, "A:\\>xyz");
}

INSTANTIATE_TEST_SUITE_P(Work, FreedosTypeAheadOver,
                         ::testing::Values(AheadCase{"Type", "TYPE C:\\LONG.TXT", "of a long file",
                                                     "the end of the long file"},
                                           AheadCase{"Batch", "C:\\LONG.BAT", "batch line", "the batch file is done"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
