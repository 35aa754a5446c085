// The main body against a terminal that keeps lines and their intensity, and stand-ins for
// the manager's operations that log the order of the calls.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/counter_popup.h"
#include "app/program_texts.h"
#include "golden_screen.h"
#include "platform/machine.h"
#include "screen/screen.h"
#include "popup/going_resident.h"
#include "popup/popup_table.h"
#include "popup/module_registry.h"
#include "runtime/runtime.h"

namespace {
struct Line {
  std::string text;
  bool high = false;  // intensity of the text on it (the last written wins)
};
// The last row is the one being written; RunMainBody puts one empty row here first, because Put
// takes lines.back() without checking.
std::vector<Line> lines;
size_t column;
bool high;
std::vector<std::string> calls;

// Thrown by Halt and by an accepted StayResident, so that ProgramMain is left at that call and
// nothing behind it runs; resident tells the two exits apart.
struct Ended {
  int code;
  bool resident;
};

// These three are the answers a test sets before the run. The variables below them record
// arguments and are not cleared between runs, so they mean something only after the call that
// fills them.
bool installed, defineOk, keepAccepted;
HotKey definedKey;
PopupProc definedProc;
FarPtr definedStack;
bool definedUsesDos;
uint16_t keptSize;
uint8_t keptCode;
FarPtr registeredName, registeredEntry;

void Put(char c) {
  if (c == '\r') {
    column = 0;
  } else if (c == '\n') {
    lines.emplace_back();
  } else {
    Line& l = lines.back();
    // A line feed alone keeps the column, so text may start on a row shorter than that; blanks
    // fill the difference and keep the insert position inside the string.
    if (l.text.size() < column) l.text.resize(column, ' ');
    l.text.insert(l.text.begin() + column++, c);
    l.high = high;
  }
}
}  // namespace

void SetHighIntensity() { high = true; }
void SetLowIntensity() { high = false; }
void WriteChar(char c) { Put(c); }
void WriteStr(const uint8_t* s) {
  // The index is an int because a byte could never exceed a length of 255, and the loop would not
  // end.
  for (int i = 1; i <= s[0]; ++i) Put(char(s[i]));
}
void WriteCStr(const char* s) {
  while (*s) Put(*s++);
}
void WriteLn() { WriteCStr("\r\n"); }

bool FirstTime = true;
void ResetDialogState(bool* first) {
  // Logged before the flag is cleared, so the log shows the state in which the main body called.
  calls.push_back(*first ? "ResetDialogState(first)" : "ResetDialogState");
  *first = false;
}
// Does nothing, as only its address matters: the test compares it with the one given to
// DefinePopup.
void CounterPopup(FarPtr) {}

bool SidekickProblem;
bool ModuleInstalled(const uint8_t* name) {
  calls.push_back("ModuleInstalled " + std::string(reinterpret_cast<const char*>(name + 1), name[0]));
  return installed;
}
void RegisterModule(FarPtr name, FarPtr entry) {
  calls.push_back("RegisterModule");
  registeredName = name;
  registeredEntry = entry;
}
bool DefinePopup(HotKey key, PopupProc proc, FarPtr stackTop, bool usesDos) {
  calls.push_back("DefinePopup");
  definedKey = key;
  definedProc = proc;
  definedStack = stackTop;
  definedUsesDos = usesDos;
  return defineOk;
}
void PopupsOn() { calls.push_back("PopupsOn"); }
uint16_t ParagraphsInUse() { return 0x0123; }
bool StayResident(uint16_t size, uint8_t code) {
  calls.push_back("StayResident");
  keptSize = size;
  keptCode = code;
  // Acceptance never returns to the main body. A refusal returns false, and ProgramMain then goes
  // on to its load failure message and Halt(1).
  if (keepAccepted) throw Ended{code, true};
  return false;
}
[[noreturn]] void Halt(uint8_t code) { throw Ended{code, false}; }
uint16_t CurrentStackSegment() { return 0x1234; }
// With the main body's reserve of 512 bytes the pop-up's stack top comes to 0F00h - 0200h = 0D00h.
uint16_t CurrentStackPointer() { return 0x0F00; }

namespace {
// Runs the main body as the run time would: returning from it is a normal end with code 0.
Ended RunMainBody() {
  lines.assign(1, Line{});
  column = 0;
  high = false;
  calls.clear();
  FirstTime = true;
  try {
    ProgramMain();
  } catch (const Ended& e) {
    return e;
  }
  return Ended{0, false};
}

// The banner as every ring expects it: each row with text in it bright.
std::vector<Line> Banner() {
  const GoldenScreen golden = ReadGolden("banner");
  EXPECT_EQ(golden.Problem, "");
  std::vector<Line> rows;
  for (const std::string& text : golden.Text) rows.push_back({text, !text.empty()});
  return rows;
}
// Spelled out instead of joined from the program's texts, so that a change of wording there fails
// the test.
const std::string LoadedLine = "TALLEX Loaded, press \"<Alt> + <LeftShift> + <L>\" to activate.";

std::vector<Line> Expect(std::vector<Line> tail) {
  std::vector<Line> all = Banner();
  all.insert(all.end(), tail.begin(), tail.end());
  // The messages end with WriteLn, which leaves an empty row behind the tail.
  all.push_back({"", false});  // where the cursor ends
  return all;
}

void ExpectScreen(const std::vector<Line>& want) {
  // A wrong row count leaves this function at once, so the loop indexes both lists within their
  // size.
  ASSERT_EQ(lines.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(lines[i].text, want[i].text) << "line " << i;
    if (!want[i].text.empty()) {
      EXPECT_EQ(lines[i].high, want[i].high) << "line " << i;
    }
  }
}

TEST(MainBody, GoesResidentWithItsPopupOnTheHotKey) {
  SidekickProblem = false;
  installed = false;
  defineOk = true;
  keepAccepted = true;
  Ended e = RunMainBody();
  EXPECT_TRUE(e.resident);
  EXPECT_EQ(e.code, 0);
  ExpectScreen(Expect({{LoadedLine, false}}));
  EXPECT_EQ(calls, (std::vector<std::string>{"ResetDialogState(first)", "ModuleInstalled TALLEX", "RegisterModule",
                                             "DefinePopup", "PopupsOn", "StayResident"}));
  EXPECT_EQ(registeredName, NearToFar(&ProgramName));
  EXPECT_TRUE(IsNil(registeredEntry));
  EXPECT_EQ(definedKey, 0x0A26);
  EXPECT_EQ(definedProc, &CounterPopup);
  EXPECT_TRUE(definedUsesDos);
  // Our own stack, below where the main body stands.
  EXPECT_EQ(definedStack.Segment, 0x1234);
  EXPECT_LT(definedStack.Offset, 0x0F00);
  // 291 paragraphs in use and 384 of heap room make 675.
  EXPECT_EQ(keptSize, 0x0123 + 384);
  EXPECT_EQ(keptCode, 0);
  EXPECT_FALSE(FirstTime);
}

TEST(MainBody, RefusalsAndFailures) {
  const std::string unable = "Unable to load TALLEX...";
  const struct {
    const char* what;
    bool sidekick, installed, defineOk;
    int code;
    std::vector<Line> tail;
    // The log must match to its end, which also proves that no later operation was reached after a
    // refusal.
    std::vector<std::string> calls;
  } cases[] = {
      {"SideKick not patched",
       true,
       false,
       true,
       1,
       {{"", false}, {"I can't load, problem with Sidekick!!", false}, {"", false}},
       {"ResetDialogState(first)"}},
      {"already installed",
       false,
       true,
       true,
       1,
       {{"", false}, {"TALLEX already installed!  Aborting. . .", false}, {"", false}},
       {"ResetDialogState(first)", "ModuleInstalled TALLEX"}},
      {"definition refused",
       false,
       false,
       false,
       1,
       {{"", false}, {unable, false}, {"", false}},
       {"ResetDialogState(first)", "ModuleInstalled TALLEX", "RegisterModule", "DefinePopup"}},
      {"DOS refuses the keep call",
       false,
       false,
       true,
       1,
       {{LoadedLine, false}, {"", false}, {unable, false}, {"", false}},
       {"ResetDialogState(first)", "ModuleInstalled TALLEX", "RegisterModule", "DefinePopup", "PopupsOn",
        "StayResident"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SidekickProblem = c.sidekick;
    installed = c.installed;
    defineOk = c.defineOk;
    // Matters to the last case alone; the others end before StayResident is asked.
    keepAccepted = false;
    Ended e = RunMainBody();
    EXPECT_FALSE(e.resident);
    EXPECT_EQ(e.code, c.code);
    ExpectScreen(Expect(c.tail));
    EXPECT_EQ(calls, c.calls);
  }
}
}  // namespace
