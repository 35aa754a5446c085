// The counting dialog in the real TALLEX.COM on the emulated PC: opened at the DOS prompt and
// over a program waiting on interrupt 16h, drawn row by row, counting, carrying its text from
// pass to pass and pop-up to pop-up, and giving back the whole machine as it found it.
#include <chrono>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "golden_screen.h"
#include "link_map.h"
#include "machine_state.h"
#include "programs/dialog_program_layouts.h"
#include "popup_program_layouts.h"
#include "platform/bios_data.h"
#include "pcsim/machine.h"
#include "tallex_resident.h"

using namespace std::chrono_literals;

namespace {

using pcsim::Machine;

constexpr uint8_t HotKeyShifts = pcsim::kAlt | pcsim::kLeftShift;
constexpr uint8_t ScanL = 0x26;
constexpr uint8_t ScanHome = 0x47;
constexpr double PopupWaitMs = 3000;
// A screen is looked at only once the dialog waits for a key: the first sign of a step (a
// text appearing) shows while the rest of it is still being drawn.
constexpr double SettleMs = 50;

const std::string Header = " TALLEX: Quick String length counting TSR ";
const std::string CountText = "The # of characters in the string is: ";

using Rows = std::vector<std::vector<uint16_t>>;

Rows Take(const Machine& pc) {
  Rows rows;
  for (int row = 0; row < pc.ScreenRows(); ++row) rows.push_back(pc.ScreenRowWords(row));
  return rows;
}

std::string Text(const Machine& pc, int row, int col, int width) {
  return pc.ScreenText(row).substr(size_t(col), size_t(width));
}

class Tallex {
 public:
  explicit Tallex(pcsim::Config config = pcsim::Config()) : pc(config) {}

  void Load() {
    pcsim::RunResult r = pc.Run("TALLEX.COM");
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.type, pcsim::ExitType::Resident) << pc.ScreenDump();
    psp = r.psp;
    tallex = std::make_unique<TallexResident>(pc, psp);
  }
  uint32_t HeapAllocPtr() const { return tallex->HeapAllocPtr(); }

  bool DialogOpen() const { return tallex->DialogOpen(); }
  // Row 9 keeps the last question while the next pass edits.
  bool Editing() const { return tallex->Editing(); }
  bool Asking() const { return tallex->Asking(); }
  // The whole machine before the hot key, and after the pop-up compared with it.
  void TakeBefore() { before = machine_state::TakeAtRest(pc); }
  // `typedOn`: keys typed for the program after N, which may wait behind those that waited.
  void ExpectAsFound(const std::string& typedOn = "") {
    ASSERT_FALSE(before.memory.empty()) << "no state taken before the hot key";
    machine_state::Scene scene = tallex->Scene();
    scene.foregroundPsp = foreground;
    for (char c : typedOn) scene.programKeys.push_back(pcsim::ScanCodesForChar(c)[0]);
    scene.programKeyCount = int(typedOn.size());
    const auto differences = machine_state::Compare(before, machine_state::TakeLike(pc, before), scene);
    EXPECT_TRUE(differences.empty()) << "the pop-up left the machine different:\n" << machine_state::Text(differences);
  }
  void Await(const std::function<bool()>& state, const char* what) {
    ASSERT_TRUE(pc.RunUntil(state, PopupWaitMs)) << "never " << what << ":\n" << pc.ScreenDump() << pc.Fault();
    pc.RunFor(SettleMs);
  }
  void PopUp() {
    TakeBefore();
    pc.PressHotKey(HotKeyShifts, ScanL);
    Await([&] { return DialogOpen() && Editing(); }, "editing in the dialog");
  }
  // Keys one at a time, each read before the next: a fast typist would overflow the BIOS
  // buffer while the editor redraws its field.
  void Type(const std::string& keys) {
    for (char c : keys) {
      pc.TypeText(std::string(1, c));
      ASSERT_TRUE(pc.RunUntil([&] { return pc.BiosKeyBuffer().empty(); }, 1000));
    }
    pc.RunFor(SettleMs);
  }
  void EndEdit() {
    pc.PressEnter();
    Await([&] { return Asking(); }, "asking Do Another?");
  }
  std::string CountShown() const {
    std::string row = pc.ScreenText(6);
    size_t at = row.find(CountText);
    if (at == std::string::npos) return "(no count)";
    std::string digits = row.substr(at + CountText.size());
    return digits.substr(0, digits.find(' '));
  }
  void AnswerNo() {
    pc.TypeText("n");
    Await([&] { return !DialogOpen(); }, "closed");
    ExpectAsFound();
  }
  void AnswerYes() {
    pc.TypeText("y");
    Await([&] { return Editing(); }, "editing again");
  }
  // Starts the program the dialog pops up over, and waits until it has painted the screen.
  void StartScreenWait(const std::string& tail = "") {
    ASSERT_TRUE(pc.Start("SCRNWAIT.COM", tail));
    Await([&] { return pc.Cursor() == pcsim::CursorPos{15, 33}; }, "painted by SCRNWAIT");
  }

  Machine pc;
  uint16_t psp = 0;
  std::unique_ptr<TallexResident> tallex;
  machine_state::State before;
  uint16_t foreground = 0;  // a program that runs on between the hot key and the comparison
};

// Rows 1 to 10 with the question waiting, after "  two words  " and Enter, as every ring
// expects them; the cursor waits behind the question.
void ExpectDialogRows(const Machine& pc, uint8_t mode) {
  std::vector<std::vector<uint16_t>> rows;
  for (int row = 0; row < pc.ScreenRows(); ++row) rows.push_back(pc.ScreenRowWords(row));
  ExpectGoldenRows(ReadGolden("dialog"), rows, mode);
  EXPECT_EQ((pc.Cursor()), (pcsim::CursorPos{8, 18}));
}

void ExpectRowsEqual(const Rows& a, const Rows& b, int from, int to, const char* what) {
  for (int row = from; row <= to; ++row) EXPECT_EQ(a[size_t(row)], b[size_t(row)]) << what << ", row " << row + 1;
}

TEST(DialogAtThePrompt, IdleHookOpensItAndNoGivesThePromptBack) {
  Tallex t;
  t.Load();
  ASSERT_TRUE(t.pc.AtPrompt());
  t.PopUp();
  t.Type("  two words  ");
  t.EndEdit();
  // The field keeps showing what was typed; the count is of the trimmed result.
  ExpectDialogRows(t.pc, 3);
  t.AnswerNo();
  EXPECT_TRUE(t.pc.AtPrompt());
  EXPECT_TRUE(t.pc.Tones().empty());
}

// Going resident gives the start-up part back, and the next program loaded over it may leave
// anything there: nothing the dialog runs may still be in it.
TEST(DialogAtThePrompt, RunsWithTheStartUpPartOverwritten) {
  Tallex t;
  t.Load();
  const LinkMap map("TALLEX");
  const auto from = map.Symbol("ResidentParagraphs"), to = map.Symbol("StartupParagraphs");
  ASSERT_TRUE(from && to);
  // HLT: code run from there stops at the next interrupt and never gets on.
  t.pc.WriteMem((uint32_t(t.psp) + *from) * 16, std::vector<uint8_t>(size_t(*to - *from) * 16, 0xF4));
  t.PopUp();
  t.Type("abc");
  t.EndEdit();
  EXPECT_EQ(t.CountShown(), "3");
  t.AnswerNo();
  EXPECT_TRUE(t.pc.AtPrompt());
}

struct ScreenCase {
  uint8_t Mode;
  int Rows;
  bool HiddenCursor = false;  // the program hides its cursor, as full-screen programs do
};

class DialogOverAProgram : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(DialogOverAProgram, DrawsTheTenRowsAndGivesEverythingBack) {
  pcsim::Config config;
  config.videoMode = GetParam().Mode;
  Tallex t(config);
  t.Load();
  if (GetParam().Rows != 25) {
    // An 8 x 8 font on the VGA, as a program that asked for 43 or 50 lines leaves it.
    t.pc.WriteByte(pcsim::kBiosDataSegment, pcsim::bda::kRowsLess1, uint8_t(GetParam().Rows - 1));
    t.pc.WriteByte(pcsim::kBiosDataSegment, pcsim::bda::kCharHeight, 8);
  }
  ASSERT_EQ(t.pc.ScreenRows(), GetParam().Rows);
  t.StartScreenWait(GetParam().HiddenCursor ? " H" : "");
  ASSERT_EQ(t.pc.CursorHidden(), GetParam().HiddenCursor);
  const Rows before = Take(t.pc);
  t.PopUp();
  ExpectRowsEqual(before, Take(t.pc), 10, GetParam().Rows - 1, "while the dialog is open");
  t.Type("  two words  ");
  t.EndEdit();
  ExpectDialogRows(t.pc, GetParam().Mode);
  ExpectRowsEqual(before, Take(t.pc), 10, GetParam().Rows - 1, "while the question waits");
  t.AnswerNo();  // and the whole machine as it was
  // The program goes on as if nothing happened: the next key it waits for is its own.
  t.pc.TypeText("\x1b");
  pcsim::RunResult r = t.pc.WaitForExit(2000ms);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.code, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, DialogOverAProgram,
                         ::testing::Values(ScreenCase{3, 25}, ScreenCase{2, 25}, ScreenCase{7, 25}, ScreenCase{3, 43},
                                           ScreenCase{3, 50}, ScreenCase{3, 25, true}),
                         [](const auto& info) {
                           return "Mode" + std::to_string(info.param.Mode) + "Rows" + std::to_string(info.param.Rows) +
                                  (info.param.HiddenCursor ? "HiddenCursor" : "");
                         });

class DialogCounts : public ::testing::Test {
 protected:
  void SetUp() override {
    t.Load();
    t.StartScreenWait();
    t.PopUp();
  }
  void TearDown() override {
    if (t.DialogOpen()) t.AnswerNo();
  }
  Tallex t;
};

TEST_F(DialogCounts, WhatTheEditorGivesBack) {
  struct Case {
    std::string Keys;   // then Enter, unless the keys end the edit themselves (Esc)
    const char* Field;  // what the 70 cells show afterwards; null: not looked at
    std::string Count;
  };
  const Case cases[] = {
      {"", "", "0"},
      {"  two words  ", "  two words", "9"},
      {"\x1b", "two words", "9"},  // Esc brings back the pass's (trimmed) starting text
      {"zz\x1b", "two words", "9"},
      {"x" + std::string(254, 'a'), nullptr, "254"},  // one key more than fits is refused
  };
  bool first = true;
  for (const Case& c : cases) {
    if (!first) t.AnswerYes();
    first = false;
    if (c.Keys.back() == '\x1b') {
      t.Type(c.Keys);
      t.Await([&] { return t.Asking(); }, "asking after Esc");
    } else {
      t.Type(c.Keys);
      t.EndEdit();
    }
    EXPECT_EQ(t.CountShown(), c.Count) << c.Keys.size() << " keys";
    if (!c.Field) continue;
    std::string cells = c.Field;
    cells.resize(70, ' ');
    EXPECT_EQ(Text(t.pc, 4, 2, 70), cells) << c.Keys.size() << " keys";
  }
}

TEST_F(DialogCounts, CtrlBreakCancelsTheEditAndReachesNobodyElse) {
  t.Type("kept");
  t.EndEdit();
  t.AnswerYes();
  t.Type("zz");
  t.pc.PressCtrlBreak();
  t.Await([&] { return t.Asking(); }, "asking after Ctrl-Break");
  EXPECT_EQ(t.CountShown(), "4");
  t.AnswerNo();
  // The program underneath neither ended nor saw a break: it still waits for its own Esc.
  EXPECT_TRUE(t.pc.ProgramRunning());
  t.pc.RunFor(200);
  EXPECT_TRUE(t.pc.ProgramRunning());
  t.pc.TypeText("\x1b");
  pcsim::RunResult r = t.pc.WaitForExit(2000ms);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.type, pcsim::ExitType::Normal);
  EXPECT_EQ(r.code, 0);
}

// DOS looks at the BIOS's Ctrl-Break flag (0040:0071 bit 7) at its next break check, whoever
// took Ctrl-Break's key from the buffer. In the dialog Ctrl-Break is the editor's cancel, and
// at "Do Another?" a key the question ignores: neither may reach DOS once the dialog is gone.
// The control is the same key without the dialog, which must reach DOS.
enum class BreakAt { Field, Question, NoDialog };

struct BreakCase {
  const char* Name;
  BreakAt At;
};

class CtrlBreak : public ::testing::TestWithParam<BreakCase> {
 protected:
  void Press() {
    if (GetParam().At == BreakAt::NoDialog) {
      t.pc.PressCtrlBreak();
      t.pc.RunFor(SettleMs);
      return;
    }
    t.PopUp();
    if (GetParam().At == BreakAt::Field) {
      t.Type("zz");
      t.pc.PressCtrlBreak();
      t.Await([&] { return t.Asking(); }, "asking after Ctrl-Break");
    } else {
      t.EndEdit();
      t.pc.PressCtrlBreak();
      t.pc.RunFor(SettleMs);
      ASSERT_TRUE(t.Asking()) << t.pc.ScreenDump();
    }
    t.AnswerNo();
  }
  bool ReachesDos() const { return GetParam().At == BreakAt::NoDialog; }
  bool ShowsBreak() const { return t.pc.ScreenDump().find("^C") != std::string::npos; }
  std::string CursorLine() const {
    std::string line = t.pc.ScreenText(t.pc.Cursor().row);
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }
  Tallex t;
};

TEST_P(CtrlBreak, AtThePromptOverAHalfTypedLine) {
  t.Load();
  t.Type("ECHO half");
  Press();
  t.Type("X");
  EXPECT_EQ(ShowsBreak(), ReachesDos()) << t.pc.ScreenDump();
  EXPECT_EQ(CursorLine(), ReachesDos() ? "X" : "C:\\>ECHO halfX") << t.pc.ScreenDump();
  EXPECT_TRUE(t.pc.AtPrompt());
}

// KEYECHO D waits for each key through DOS (21h/08h), as a batch file's programs and the
// shell's own line input do: a break that reaches DOS ends it.
TEST_P(CtrlBreak, OverAProgramWaitingOnDos) {
  t.Load();
  ASSERT_TRUE(t.pc.Start("KEYECHO.COM", " D"));
  ASSERT_TRUE(t.pc.WaitForText("KEYECHO waiting", 2000ms)) << t.pc.ScreenDump();
  Press();
  if (ReachesDos()) {
    pcsim::RunResult r = t.pc.WaitForExit(2000ms);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.type, pcsim::ExitType::CtrlC);
    return;
  }
  EXPECT_TRUE(t.pc.ProgramRunning());
  t.pc.TypeText("q");
  pcsim::RunResult r = t.pc.WaitForExit(2000ms);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.type, pcsim::ExitType::Normal) << t.pc.ScreenDump();
  EXPECT_FALSE(ShowsBreak()) << t.pc.ScreenDump();
  EXPECT_NE(t.pc.ScreenDump().find("key q\nbye"), std::string::npos) << t.pc.ScreenDump();
}

// A batch file whose line is KEYECHO D: a break that reaches DOS ends the program through
// 23h, and the interpreter asks whether to end the batch file (N here, so it goes on). A break
// typed in the dialog leaves the batch file running, with no question.
TEST_P(CtrlBreak, OverARunningBatchFile) {
  t.Load();
  const std::string batch = "KEYECHO D\r\nECHO the batch file goes on\r\n";
  t.pc.AddFile("LOOP.BAT", std::vector<uint8_t>(batch.begin(), batch.end()));
  t.Type("LOOP\r");
  ASSERT_TRUE(t.pc.WaitForText("KEYECHO waiting", 2000ms)) << t.pc.ScreenDump();
  Press();
  // The question, when it comes, is out at once.
  t.pc.RunFor(SettleMs);
  const bool asked = t.pc.ScreenDump().find("Terminate batch file (Y/N)?") != std::string::npos;
  ASSERT_EQ(asked, ReachesDos()) << t.pc.ScreenDump();
  if (ReachesDos()) {
    EXPECT_EQ(t.pc.LastResult().type, pcsim::ExitType::CtrlC);
    t.Type("n");
  } else {
    EXPECT_TRUE(t.pc.ProgramRunning());
    t.Type("q");
  }
  ASSERT_TRUE(t.pc.RunUntil([&] { return t.pc.AtPrompt(); }, 2000)) << t.pc.ScreenDump();
  const std::string screen = t.pc.ScreenDump();
  EXPECT_NE(screen.find("\nthe batch file goes on\n"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Terminate batch file") != std::string::npos, ReachesDos()) << screen;
  EXPECT_EQ(ShowsBreak(), ReachesDos()) << screen;
  if (!ReachesDos()) {
    EXPECT_NE(screen.find("key q\nbye"), std::string::npos) << screen;
  }
}

INSTANTIATE_TEST_SUITE_P(Where, CtrlBreak,
                         ::testing::Values(BreakCase{"InTheField", BreakAt::Field},
                                           BreakCase{"AtDoAnother", BreakAt::Question},
                                           BreakCase{"WithoutTheDialog", BreakAt::NoDialog}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DialogCounts, LongTextScrollsInTheSeventyCells) {
  std::string text;
  for (int i = 0; i < 254; ++i) text += char('a' + i % 26);
  t.Type(text);
  // Still editing, at the end of a full string: the field has scrolled to its last 70
  // characters, and the cursor stands on the last one (no room behind a full string).
  EXPECT_EQ(Text(t.pc, 4, 2, 70), text.substr(254 - 70));
  EXPECT_EQ(t.pc.Cursor(), (pcsim::CursorPos{4, 71}));
  t.EndEdit();
  EXPECT_EQ(t.CountShown(), "254");
}

TEST_F(DialogCounts, LaterPassesAndPopupsOfferTheLastText) {
  t.Type("abc");
  t.EndEdit();
  t.AnswerYes();
  EXPECT_EQ(Text(t.pc, 4, 2, 3), "abc");  // offered again
  t.Type("x");                            // a character as the first key replaces it
  t.EndEdit();
  EXPECT_EQ(t.CountShown(), "1");
  t.AnswerYes();
  t.pc.PressKey(ScanHome, true);  // an editing key first keeps it
  t.Type("yz");
  t.EndEdit();
  EXPECT_EQ(t.CountShown(), "3");
  EXPECT_EQ(Text(t.pc, 4, 2, 4), "yzx ");
  t.AnswerNo();

  t.PopUp();
  EXPECT_EQ(Text(t.pc, 4, 2, 4), "yzx ");  // the next pop-up starts with the last pass's text
  t.EndEdit();
  EXPECT_EQ(t.CountShown(), "3");
}

struct BeepCase {
  const char* Name;
  uint8_t Mode;
};

class DialogBeeps : public ::testing::TestWithParam<BeepCase> {};

TEST_P(DialogBeeps, OneToneAndNothingElse) {
  pcsim::Config config;
  config.videoMode = GetParam().Mode;
  Tallex t(config);
  t.Load();
  t.StartScreenWait();
  t.TakeBefore();
  t.pc.PressHotKey(HotKeyShifts, ScanL);
  t.pc.RunFor(1000);
  t.ExpectAsFound();
  const std::vector<pcsim::Tone> tones = t.pc.Tones();
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_NEAR(tones[0].hz, 300, 1);
  EXPECT_NEAR(tones[0].durationMs, 400, 10);
  EXPECT_FALSE(tones[0].sounding);
  EXPECT_EQ(t.pc.VideoMode(), GetParam().Mode);
}

INSTANTIATE_TEST_SUITE_P(Unsuitable, DialogBeeps,
                         ::testing::Values(BeepCase{"Vga640x480", 0x12}, BeepCase{"Cga320x200", 4},
                                           BeepCase{"Text40Colour", 1}, BeepCase{"Text40Grey", 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

// The keys typed for a program stay its own: those waiting when the hot key comes, and
// those typed after the dialog's last answer, reach it in their order, and what it asks of the
// keyboard service after the dialog is answered as things are then.
namespace {

constexpr uint8_t ScanAlt = 0x38, ScanLeftShift = 0x2A, ScanEsc = 0x01;

std::vector<uint8_t> Strokes(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (char c : text) {
    const std::vector<uint8_t> b = pcsim::ScanCodesForChar(c);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return bytes;
}

// The key words the BIOS makes of lower-case letters and digits.
std::vector<uint16_t> KeyWords(const std::string& text) {
  std::vector<uint16_t> words;
  for (char c : text) words.push_back(uint16_t(pcsim::ScanCodesForChar(c)[0] << 8 | uint8_t(c)));
  return words;
}

// TALLEX loaded, then `program` started and running; `psp` its PSP.
void LoadAndStart(Tallex& t, const char* program, uint16_t& psp, const std::string& tail = "") {
  t.Load();
  ASSERT_TRUE(t.pc.Start(program, tail));
  psp = t.pc.CurrentPsp();
  t.foreground = psp;
  t.pc.RunFor(20);
}

// Alt and Left Shift held, the program run up to `label`, then (with `before` done there) the
// hot key's L: its interrupt comes in just before the instruction at the label.
void HotKeyAt(Tallex& t, uint16_t psp, const std::string& program, const std::string& label,
              const std::function<void()>& before) {
  t.TakeBefore();
  t.pc.KeyDown(ScanAlt);
  t.pc.KeyDown(ScanLeftShift);
  const uint16_t at = LinkMap(program).Require(label);
  for (int step = 0; !(t.pc.Regs().cs == psp && t.pc.Regs().ip == at); ++step) {
    ASSERT_LT(step, 100000) << program << " never reached " << label;
    t.pc.RunInstructions(1);
  }
  before();
  t.pc.KeyByteNow(ScanL);
  t.pc.KeyUp(ScanL);
  t.pc.KeyUp(ScanLeftShift);
  t.pc.KeyUp(ScanAlt);
  t.Await([&] { return t.DialogOpen() && t.Editing(); }, "editing in the dialog");
}

// N, and on its heels, while the dialog is still closing, keys for the program underneath;
// then the whole machine compared, unless the program goes on at once to somewhere else than
// it stood at the hot key (`compare` false).
void AnswerNoAndTypeOn(Tallex& t, const std::string& keys, bool compare = true) {
  t.pc.QueueScanCodes(Strokes("n" + keys));
  t.Await([&] { return !t.DialogOpen(); }, "closed");
  ASSERT_TRUE(t.pc.RunUntil([&] { return t.pc.KeyboardIdle(); }, 1000));
  if (compare) t.ExpectAsFound(keys);
}

// KEYCHORD asks for the shift flags, then whether a key waits, and reads it as a chord when
// Alt was held. The hot key's L comes in just before it asks for the flags, with Alt and Left
// Shift held: that call's answer must be the flags once the dialog is over, not those held
// for the hot key, or the keys typed on after N become Alt + Left Shift chords.
TEST(ProgramsKeys, TheShiftFlagsAskedForAtTheHotKeyAreThoseAfterTheDialog) {
  Tallex t;
  uint16_t psp = 0;
  LoadAndStart(t, "KEYCHORD.COM", psp);
  HotKeyAt(t, psp, "KEYCHORD", "ShiftPoll", [] {});
  t.Type("abc");
  t.EndEdit();
  AnswerNoAndTypeOn(t, "xyz");

  ASSERT_TRUE(t.pc.RunUntil([&] { return t.pc.ReadByte(psp, KEYCHORD_COUNT) == 3; }, 1000))
      << int(t.pc.ReadByte(psp, KEYCHORD_COUNT)) << " keys read";
  const std::vector<uint16_t> typed = KeyWords("xyz");
  for (uint16_t i = 0; i < 3; ++i) {
    EXPECT_EQ(t.pc.ReadWord(psp, uint16_t(KEYCHORD_LOG + KEYCHORD_ENTRY_SIZE * i)), typed[i]) << "key " << i;
    EXPECT_EQ(t.pc.ReadWord(psp, uint16_t(KEYCHORD_LOG + 2 + KEYCHORD_ENTRY_SIZE * i)), t.pc.ShiftFlags())
        << "flags with key " << i;
  }
  t.pc.PressKey(ScanEsc);
  EXPECT_TRUE(t.pc.WaitForExit(1000ms).finished);
}

// KEYWAIT p asks whether a key waits (01h) until one does, then reads it (00h). The hot key
// comes just before it asks, with a key already waiting: the answer must still say so after
// the dialog, and the key must still be there for the read, not taken by the dialog.
TEST(ProgramsKeys, AKeyWaitingWhenAPollBringsThePopupIsStillThereForTheRead) {
  Tallex t;
  uint16_t psp = 0;
  LoadAndStart(t, "KEYWAIT.COM", psp, "p");
  constexpr uint16_t KeyQ = 0x1071;
  HotKeyAt(t, psp, "KEYWAIT", "KeyCheck", [&] {
    // A q typed a moment before, as the BIOS keeps it: at the tail, which moves on a word.
    const uint16_t tail = t.pc.ReadWord(0x40, BIOS_DATA_KEY_TAIL);
    const uint16_t next = tail + 2 == t.pc.ReadWord(0x40, BIOS_DATA_KEY_BUFFER_END)
                              ? t.pc.ReadWord(0x40, BIOS_DATA_KEY_BUFFER_START)
                              : uint16_t(tail + 2);
    t.pc.WriteMem(0x400 + tail, {uint8_t(KeyQ), uint8_t(KeyQ >> 8)});
    t.pc.WriteMem(0x400 + BIOS_DATA_KEY_TAIL, {uint8_t(next), uint8_t(next >> 8)});
  });
  t.Type("12");
  t.EndEdit();
  EXPECT_EQ(t.CountShown(), "2") << "the dialog took the waiting key";
  // KEYWAIT reads the q and ends at once: its read is the check.
  AnswerNoAndTypeOn(t, "", false);
  const pcsim::RunResult r = t.pc.WaitForExit(1000ms);
  ASSERT_TRUE(r.finished) << "the read waits: the key it was told of is gone";
  EXPECT_EQ(t.pc.ReadWord(psp, KEYWAIT_KEY), KeyQ);
}

struct TypeAheadCase {
  const char* Name;
  std::string Waiting;  // typed before the hot key, while the program computes
  std::string After;    // typed on after N
  std::string Reaches;  // what the program then reads
};

class KeysForABusyProgram : public ::testing::TestWithParam<TypeAheadCase> {};

// BUSYKEYS computes while its keys wait in the BIOS buffer, and the hot key comes: the dialog
// starts with an empty buffer, and after it the program reads its waiting keys and then those
// typed after N. The buffer holds 15 keys: where all do not fit, those typed first stay.
TEST_P(KeysForABusyProgram, ReachItInTheirOrderAndNoneReachTheDialog) {
  Tallex t;
  uint16_t psp = 0;
  LoadAndStart(t, "BUSYKEYS.COM", psp);
  t.pc.SendScanCodes(Strokes(GetParam().Waiting));
  ASSERT_EQ(t.pc.BiosKeyBuffer(), KeyWords(GetParam().Waiting));
  t.PopUp();
  t.Type("12");
  t.EndEdit();
  EXPECT_EQ(t.CountShown(), "2") << "the dialog took keys typed for the program";
  AnswerNoAndTypeOn(t, GetParam().After);

  EXPECT_EQ(t.pc.BiosKeyBuffer(), KeyWords(GetParam().Reaches));
  t.pc.WriteByte(psp, BUSYKEYS_GO, 1);
  const uint8_t count = uint8_t(GetParam().Reaches.size());
  ASSERT_TRUE(t.pc.RunUntil([&] { return t.pc.ReadByte(psp, BUSYKEYS_COUNT) == count; }, 1000));
  const std::vector<uint16_t> reaches = KeyWords(GetParam().Reaches);
  for (uint8_t i = 0; i < count; ++i)
    EXPECT_EQ(t.pc.ReadWord(psp, uint16_t(BUSYKEYS_KEYS + 2 * i)), reaches[i]) << "key " << int(i);
  t.pc.PressKey(ScanEsc);
  EXPECT_TRUE(t.pc.WaitForExit(1000ms).finished);
  EXPECT_EQ(t.pc.ReadByte(psp, BUSYKEYS_COUNT), count);
}

INSTANTIATE_TEST_SUITE_P(TypeAhead, KeysForABusyProgram,
                         ::testing::Values(TypeAheadCase{"WaitingThenTypedAfter", "abc", "de", "abcde"},
                                           TypeAheadCase{"OnlyTypedAfter", "", "de", "de"},
                                           TypeAheadCase{"FullBufferKeepsTheFirstTyped", "abcdefghijklmno", "pq",
                                                         "abcdefghijklmno"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
