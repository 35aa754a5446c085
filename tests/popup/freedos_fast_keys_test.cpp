// Every key the user types reaches the program under TALLEX as it does without TALLEX, on
// QEMU's own keyboard controller (the next queued byte in port 60h the moment one is read):
// lines typed fast at the prompt while the host is busy, Ctrl-Break, the grey keys with a
// shift, Ctrl or Alt key held, Shift + grey arrows in EDIT. Each scenario runs first without
// TALLEX, the control that shows what this machine does, then with TALLEX resident, in the
// same boot.
#include <chrono>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "freedos_machine.h"
#include "prompt_steps.h"

using namespace std::chrono_literals;

namespace {

// Mixed case and shifted punctuation: the keys typed while a Shift key is held are the ones
// a second read of port 60h took.
const std::vector<std::string> Lines = {"AbCdEfGhIjKlMnOpQrStUvWxYz", "ThE QuIcK BrOwN FoX JuMpS OvEr",
                                        "0123456789 !@#$*()_+:?",     "MiXeD CaSe WiTh SpAcEs aNd NuMbErS 42",
                                        "ZyXwVuTsRqPoNmLkJiHgFeDcBa", "HELLO world HELLO world",
                                        "a1B2c3D4e5F6g7H8i9J0",       "LaSt LiNe Of ThE sEt!"};

std::string Expected() {
  std::string s;
  for (const std::string& l : Lines) s += l + "\r\n";
  return s;
}

// Each line echoed into a file, its key events 2 ms apart, with every host core busy. The
// next line is typed once the shell has taken this one whole (or had enough of waiting) and
// the prompt is back, as a typist watching the screen would.
void TypeLinesFast(FreedosMachine& pc, const std::string& file) {
  HostLoad load;
  for (const std::string& l : Lines) {
    const std::string command = "ECHO " + l + ">>" + file;
    pc.TypeFast(command + "\r");
    pc.WaitUntil(
        [&] {
          const TextScreen s = pc.Screen();
          const BiosState b = pc.Bios();
          return b.Word(0x1A) == b.Word(0x1C) && s.Contains("A:\\>" + command) && s.AtPrompt();
        },
        20s);
    ASSERT_TRUE(pc.WaitForPrompt(60s)) << pc.LastScreenText();
  }
}

TEST(FreedosFastKeys, LinesTypedFastWithTheHostBusyEchoExactly) {
  FreedosMachine pc("FastTyping");
  pc.AddProgram("TALLEX");
  pc.Boot({});
  TypeLinesFast(pc, "CONTROL.TXT");
  LoadTallex(pc);
  TypeLinesFast(pc, "TALLEX.TXT");
  pc.Quit();
  ASSERT_EQ(pc.ReadFile("CONTROL.TXT"), Expected()) << "without TALLEX";
  EXPECT_EQ(pc.ReadFile("TALLEX.TXT"), Expected());
}

// Ctrl-Break (E0 46 E0 C6 with Ctrl held) drops a half-typed command line: the shell shows
// "^C" over it and takes the next key (here an Enter) for the break, and only the line typed
// after that writes its file. It also stops a looping batch file. The key word 0000h it
// leaves in the BIOS buffer there comes as a Ctrl-C at the next command line, which an Enter
// then ends. `seen` collects what came of each.
void CtrlBreak(FreedosMachine& pc, const std::string& tag, std::string& seen) {
  pc.Type("ECHO half>>" + tag + ".TXT");
  pc.PressKeys({"ctrl", "pause"});
  seen = pc.WaitUntil([&] { return pc.Screen().LastRowText().rfind("A:\\>^C", 0) == 0; }, 10s) ? "line dropped"
                                                                                               : "line kept";
  pc.Type("\r");
  pc.Type("ECHO whole>>" + tag + ".TXT\r");
  ASSERT_TRUE(pc.WaitForPrompt(30s)) << pc.LastScreenText();
  EnterCommand(pc, "CLS");
  pc.Type("LOOP\r");
  ASSERT_TRUE(pc.WaitForText("looping", 60s)) << pc.LastScreenText();
  pc.PressKeys({"ctrl", "pause"});
  ASSERT_TRUE(pc.WaitForText("Terminate batch file", 30s)) << "the batch file goes on: " << pc.Screen().Text();
  pc.Type("y");
  ASSERT_TRUE(pc.WaitForPrompt(30s)) << pc.LastScreenText();
  seen += ", batch file stopped";
  pc.Type("\r");
  ASSERT_TRUE(pc.WaitForPrompt(30s)) << pc.LastScreenText();
  EnterCommand(pc, "CLS");
}

TEST(FreedosFastKeys, CtrlBreakStopsABatchFileAndDropsAHalfTypedLine) {
  FreedosMachine pc("CtrlBreak");
  pc.AddProgram("TALLEX");
  pc.WriteFile("LOOP.BAT", "@ECHO OFF\r\n:top\r\nECHO looping\r\nGOTO top\r\n");
  pc.Boot({});
  std::string control, tallex;
  CtrlBreak(pc, "CONTROL", control);
  ASSERT_EQ(control, "line dropped, batch file stopped") << "without TALLEX";
  LoadTallex(pc);
  CtrlBreak(pc, "TALLEX", tallex);
  EXPECT_EQ(tallex, "line dropped, batch file stopped");
  pc.Quit();
  ASSERT_EQ(pc.ReadFile("CONTROL.TXT"), "whole\r\n") << "without TALLEX";
  EXPECT_EQ(pc.ReadFile("TALLEX.TXT"), "whole\r\n");
}

// The key words KEYWORDS showed between "ready" and "end".
std::vector<std::string> WordsShown(const TextScreen& s) {
  std::vector<std::string> words;
  bool in = false;
  for (int r = 0; r < s.Rows; ++r) {
    const std::string row = s.RowText(r);
    if (row == "ready") in = true;
    if (row == "end") break;
    if (!in || row == "ready") continue;
    std::istringstream w(row);
    for (std::string word; w >> word;) words.push_back(word);
  }
  return words;
}

const std::vector<std::string> GreyKeys = {"right", "left", "up",     "down",   "home",      "end",
                                           "pgup",  "pgdn", "insert", "delete", "kp_divide", "kp_enter"};
const std::vector<std::string> Modifiers = {"shift", "shift_r", "ctrl", "ctrl_r", "alt", "alt_r"};

// Every grey key with each modifier, through 16h function 00h or 10h, at the ordinary pace or
// with its events 2 ms apart.
std::vector<std::string> GreyKeyWords(FreedosMachine& pc, char function, bool fast) {
  EnterCommand(pc, "CLS");
  pc.Type(std::string("KEYWORDS ") + function + "\r");
  if (!pc.WaitForText("ready", 60s)) return {"KEYWORDS did not start"};
  for (const std::string& m : Modifiers)
    for (const std::string& g : GreyKeys) {
      if (fast)
        pc.PressKeysFast({m, g});
      else
        pc.PressKeys({m, g});
    }
  pc.PressKeys({"esc"});
  if (!pc.WaitForText("end", 60s)) return {"KEYWORDS did not end: " + pc.Screen().Text()};
  return WordsShown(pc.Screen());
}

std::string Joined(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += w + " ";
  return s;
}

TEST(FreedosFastKeys, GreyKeysWithShiftCtrlOrAltComeOutOnceAndRight) {
  FreedosMachine pc("GreyKeys");
  pc.AddProgram("TALLEX");
  pc.AddProgram("KEYWORDS");
  pc.Boot({});
  struct Run {
    char function;
    bool fast;
    std::string control;
  };
  std::vector<Run> runs = {{'S', false, ""}, {'S', true, ""}, {'E', false, ""}, {'E', true, ""}};
  for (Run& r : runs) r.control = Joined(GreyKeyWords(pc, r.function, r.fast));
  // The enhanced read gives one word for every chord, and the pace changes nothing.
  ASSERT_EQ(runs[2].control.size(), 5 * GreyKeys.size() * Modifiers.size()) << runs[2].control;
  ASSERT_EQ(runs[1].control, runs[0].control) << "without TALLEX, fast";
  ASSERT_EQ(runs[3].control, runs[2].control) << "without TALLEX, fast";
  LoadTallex(pc);
  for (const Run& r : runs) {
    SCOPED_TRACE(std::string("function ") + (r.function == 'S' ? "00h" : "10h") + (r.fast ? ", fast" : ""));
    EXPECT_EQ(Joined(GreyKeyWords(pc, r.function, r.fast)), r.control);
  }
}

// Shift + grey arrows, Home and End select text in EDIT, at the ordinary pace and fast: the
// cursor goes where the keys lead (EDIT's status line says), the document stays unchanged, and
// EDIT leaves without asking to save, the file as it was.
const std::string EditText = "hello world\r\nsecond line\r\nthird\r\n";

// Alt+X presses beyond the first that EDIT needed before it left.
void SelectInEdit(FreedosMachine& pc, const std::string& file, std::vector<std::string>& where, int& retries) {
  pc.Type("EDIT " + file + "\r");
  ASSERT_TRUE(pc.WaitForText("second line", 60s)) << pc.LastScreenText();
  auto status = [&](const std::string& expected) {
    where.push_back(pc.WaitForText(expected, 10s) ? expected : "not " + expected);
  };
  for (int i = 0; i < 5; ++i) pc.PressKeys({"shift", "right"});
  status("Line:    1  Col:   6");
  pc.PressKeys({"shift_r", "down"});
  pc.PressKeys({"shift", "end"});
  status("Line:    2  Col:  12");
  for (int i = 0; i < 3; ++i) pc.PressKeysFast({"shift", "left"});
  status("Line:    2  Col:   9");
  pc.PressKeysFast({"shift_r", "home"});
  pc.PressKeysFast({"shift", "down"});
  pc.PressKeysFast({"shift", "right"});
  status("Line:    3  Col:   2");
  // The document unchanged: no "*" before INS in the status line, and Alt+X leaves without
  // asking. EDIT now and then misses an Alt+X that comes while it redraws, with or without
  // TALLEX; a second one reaches it. The presses it needed are counted.
  where.push_back(pc.Screen().RowText(24).find("* INS") == std::string::npos ? "unchanged" : "changed");
  bool left = false;
  for (retries = 0; retries < 3; ++retries) {
    pc.PressKeys({"alt", "x"});
    if ((left = pc.WaitForPrompt(10s))) break;
  }
  ASSERT_TRUE(left) << pc.Screen().Text();
}

// An Alt+X that EDIT misses only under TALLEX is a key TALLEX lost.
TEST(FreedosFastKeys, ShiftArrowsSelectInEditAndLeaveTheFileUnchanged) {
  FreedosMachine pc("EditSelect");
  pc.AddProgram("TALLEX");
  pc.WriteFile("CONTROL.TXT", EditText);
  pc.WriteFile("TALLEX.TXT", EditText);
  pc.Boot({});
  std::vector<std::string> control, tallex;
  int controlRetries = 0, tallexRetries = 0;
  ASSERT_NO_FATAL_FAILURE(SelectInEdit(pc, "CONTROL.TXT", control, controlRetries));
  LoadTallex(pc);
  ASSERT_NO_FATAL_FAILURE(SelectInEdit(pc, "TALLEX.TXT", tallex, tallexRetries));
  pc.Quit();
  std::printf("Alt+X pressed again: %d without TALLEX, %d with TALLEX\n", controlRetries, tallexRetries);
  const std::vector<std::string> expected = {"Line:    1  Col:   6", "Line:    2  Col:  12", "Line:    2  Col:   9",
                                             "Line:    3  Col:   2", "unchanged"};
  ASSERT_EQ(control, expected) << "without TALLEX";
  ASSERT_EQ(pc.ReadFile("CONTROL.TXT"), EditText) << "without TALLEX";
  EXPECT_EQ(tallex, expected);
  EXPECT_EQ(pc.ReadFile("TALLEX.TXT"), EditText);
  EXPECT_LE(tallexRetries, controlRetries) << "EDIT missed an Alt+X only with TALLEX resident";
}

}  // namespace
