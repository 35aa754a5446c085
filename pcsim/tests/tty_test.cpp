// The terminal view (pcsim --tty) driven through a pseudo-terminal the way an xterm drives it:
// the bytes its keys send go in, the frames it draws are read back as text rows. The keys
// must reach DOS as the PC keys they stand for, and act in TALLEX's field as they do on a PC.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pcsim/machine.h"

namespace {

const std::string kDosBin = pcsim::kDosBinDir;

// One pcsim --tty on a pseudo-terminal of 80 x 26 cells (the screen and the status line).
class View {
 public:
  explicit View(const std::vector<std::string>& programs) {
    winsize size{};
    size.ws_row = 26;
    size.ws_col = 80;
    pid_ = forkpty(&fd_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      std::vector<char*> argv{const_cast<char*>(PCSIM_CLI), const_cast<char*>("--tty")};
      for (const std::string& p : programs) argv.push_back(const_cast<char*>(p.c_str()));
      argv.push_back(nullptr);
      execv(PCSIM_CLI, argv.data());
      _exit(127);
    }
  }
  ~View() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  bool Started() const { return pid_ > 0; }
  // The last whole frame read, for a failure's message.
  const std::string& Screen() const { return last_; }

  void Send(const std::string& bytes) { ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

  // Reads frames until the last whole one holds `text`; returns its rows (the status line
  // last), or empty rows after `seconds`.
  std::vector<std::string> WaitFor(const std::string& text, double seconds = 20) {
    return WaitUntil([&](const std::string& screen) { return screen.find(text) != std::string::npos; }, seconds);
  }
  std::vector<std::string> WaitForNo(const std::string& text, double seconds = 20) {
    return WaitUntil([&](const std::string& screen) { return screen.find(text) == std::string::npos; }, seconds);
  }
  // Until the cursor stands in `row` (from 1, as the terminal counts).
  std::vector<std::string> WaitForCursorRow(int row, double seconds = 20) {
    return WaitUntil([&](const std::string&) { return cursorRow_ == row; }, seconds);
  }

  // Sends the quit key and returns pcsim's exit status (-1 if it did not end by itself).
  int Quit() {
    Send("\x1d");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      Read(50);
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -1;
  }

 private:
  template <typename Test>
  std::vector<std::string> WaitUntil(Test test, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Read(20);
      std::vector<std::string> rows = LastFrame();
      std::string screen;
      for (const std::string& r : rows) screen += r + "\n";
      if (rows.empty()) continue;
      last_ = screen;
      if (test(screen)) return rows;
    }
    return {};
  }

  void Read(int ms) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return;
    char buf[65536];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n > 0) out_.append(buf, size_t(n));
  }

  // The last frame that the next one follows, escape sequences taken out, split into rows.
  std::vector<std::string> LastFrame() {
    const size_t last = out_.rfind("\x1b[H");
    if (last == std::string::npos || last == 0) return {};
    const size_t first = out_.rfind("\x1b[H", last - 1);
    if (first == std::string::npos) return {};
    const std::string frame = out_.substr(first + 3, last - first - 3);
    out_.erase(0, first);
    // The frame ends by placing the cursor (ESC [ row ; column H), then showing or hiding it.
    for (size_t place = frame.rfind("\x1b["); place != std::string::npos && place > 0;
         place = frame.rfind("\x1b[", place - 1))
      if (std::isdigit(uint8_t(frame[place + 2]))) {
        cursorRow_ = std::atoi(frame.c_str() + place + 2);
        break;
      }
    std::string text;
    for (size_t i = 0; i < frame.size(); ++i) {
      if (frame[i] != '\x1b') {
        text += frame[i];
        continue;
      }
      if (i + 1 < frame.size() && frame[i + 1] == '[') {
        i += 2;
        while (i < frame.size() && (uint8_t(frame[i]) < 0x40 || uint8_t(frame[i]) > 0x7E)) ++i;
      } else {
        ++i;
      }
    }
    std::vector<std::string> rows;
    size_t at = 0;
    for (size_t nl; (nl = text.find("\r\n", at)) != std::string::npos; at = nl + 2)
      rows.push_back(text.substr(at, nl - at));
    rows.push_back(text.substr(at));
    return rows.size() == 26 ? rows : std::vector<std::string>{};
  }

  int fd_ = -1;
  pid_t pid_ = -1;
  int cursorRow_ = 0;
  bool exited_ = false;
  std::string out_, last_;
};

// What stands in the dialog's field (its row, between the frame's borders), spaces at the end
// taken off (so a string's own trailing spaces do not show).
std::string Field(const std::vector<std::string>& rows) {
  const std::string bar = "│";
  std::string row = rows.at(4);
  row = row.substr(row.find(bar) + bar.size() + 1);
  row = row.substr(0, row.rfind(bar));
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

int Count(const std::vector<std::string>& rows) {
  const std::string label = "characters in the string is:";
  for (const std::string& r : rows) {
    const size_t at = r.find(label);
    if (at != std::string::npos) return std::atoi(r.c_str() + at + label.size());
  }
  return -1;
}

TEST(TerminalView, EditorKeysActInTheFieldAsOnAPc) {
  // TALLEX twice: the second run ends with an error code, which the view's own does not take.
  View view({kDosBin + "/TALLEX.COM", kDosBin + "/TALLEX.COM"});
  ASSERT_TRUE(view.Started());
  std::vector<std::string> rows = view.WaitFor("already installed");
  ASSERT_FALSE(rows.empty()) << "TALLEX did not run twice:\n" << view.Screen();
  EXPECT_NE(rows.back().find("Ctrl-\\: Alt+Left Shift+L"), std::string::npos) << rows.back();
  view.Send("\x1c");  // the hot key
  ASSERT_FALSE(view.WaitFor("Enter below the string").empty()) << "the hot key opened no dialog:\n" << view.Screen();

  struct Case {
    const char* name;
    const char* keys;   // after "one two three", the cursor behind it
    const char* field;  // what the field holds after Enter (nullptr: not looked at)
    int count;
  };
  // Each pass starts with the string of the pass before it.
  const Case cases[] = {
      {"Ctrl-Left, Ctrl-Home", "\x1b[1;5D\x1b[1;5H", "three", 5},
      {"Ctrl-C (Ctrl-Break) gives up the changes", "\x03", nullptr, 5},
      {"Home, Ctrl-T", "\x1b[H\x14", "two three", 9},
      {"Ctrl-A twice, Ctrl-End", "\x01\x01\x1b[1;5F", "one", 3},
      {"Ctrl-R puts the starting string back", "\x12", "one", 3},
      {"Esc gives up the changes", "\x1b", nullptr, 3},
      {"Home (vt220), Del", "\x1b[1~\x1b[3~", "ne two three", 12},
      {"Home (SS3), Ctrl-Right, Backspace", "\x1bOH\x1b[1;5C\x7f", "onetwo three", 12},
      {"Left twice, Ins, overtype, Ins", "\x1b[D\x1b[D\x1b[2~XY\x1b[2~", "one two thrXY", 13},
      {"End, Ctrl-S twice, Ctrl-G", "\x1b[F\x13\x13\x07", "one two thre", 12},
      {"Ctrl-Q S, Right, Ctrl-D, Ctrl-Backspace", "\x11s\x1b[C\x04\x08", "oe two three", 12},
      {"Ctrl-Y", "\x19", "", 0},
      {"Ctrl-X", "\x18", "", 0},
  };
  // The cursor stands in the field's row while the field is edited, and in the question's
  // while "Do Another?" waits (the count and the question stay on screen in the next pass).
  constexpr int kFieldRow = 5, kQuestionRow = 9;
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) {
      view.Send("y");
      ASSERT_FALSE(view.WaitForCursorRow(kFieldRow).empty()) << "Y did not start another pass:\n" << view.Screen();
    }
    first = false;
    view.Send("one two three");
    view.Send(c.keys);
    if (std::string(c.keys) != "\x1b" && std::string(c.keys) != "\x03") view.Send("\r");
    rows = view.WaitForCursorRow(kQuestionRow);
    ASSERT_FALSE(rows.empty()) << "no count:\n" << view.Screen();
    if (c.field) {
      EXPECT_EQ(Field(rows), c.field);
    }
    EXPECT_EQ(Count(rows), c.count);
  }
  view.Send("n");
  EXPECT_FALSE(view.WaitForNo("Do Another?").empty()) << "N did not close the dialog:\n" << view.Screen();
  EXPECT_FALSE(view.WaitFor("C:\\>").empty()) << view.Screen();
  EXPECT_EQ(view.Quit(), 0);
}

TEST(TerminalView, TerminalSequencesReachDosAsThePcKeys) {
  View view({});
  ASSERT_TRUE(view.Started());
  ASSERT_FALSE(view.WaitFor("C:\\>").empty());
  // KEYWORDS E shows every key word it reads through int 16h function 10h, until Esc.
  view.Send("KEYWORDS E\r");
  ASSERT_FALSE(view.WaitFor("ready").empty());
  struct Case {
    const char* name;
    const char* bytes;
    const char* word;
  };
  const Case cases[] = {
      {"Up", "\x1b[A", "48E0"},
      {"Down", "\x1b[B", "50E0"},
      {"Right", "\x1b[C", "4DE0"},
      {"Left", "\x1b[D", "4BE0"},
      {"Home", "\x1b[H", "47E0"},
      {"Home (SS3)", "\x1bOH", "47E0"},
      {"Home (vt220)", "\x1b[1~", "47E0"},
      {"Home (rxvt)", "\x1b[7~", "47E0"},
      {"End", "\x1b[F", "4FE0"},
      {"End (SS3)", "\x1bOF", "4FE0"},
      {"End (vt220)", "\x1b[4~", "4FE0"},
      {"End (rxvt)", "\x1b[8~", "4FE0"},
      {"Ins", "\x1b[2~", "52E0"},
      {"Del", "\x1b[3~", "53E0"},
      {"Page Up", "\x1b[5~", "49E0"},
      {"Page Down", "\x1b[6~", "51E0"},
      {"Ctrl-Left", "\x1b[1;5D", "73E0"},
      {"Ctrl-Right", "\x1b[1;5C", "74E0"},
      {"Ctrl-Home", "\x1b[1;5H", "77E0"},
      {"Ctrl-End", "\x1b[1;5F", "75E0"},
      {"Ctrl-Page Up", "\x1b[5;5~", "84E0"},
      {"Alt-Left", "\x1b[1;3D", "9B00"},
      {"Alt-Left (Esc before)", "\x1b\x1b[D", "9B00"},
      {"F1", "\x1bOP", "3B00"},
      {"F2", "\x1bOQ", "3C00"},
      {"F3", "\x1bOR", "3D00"},
      {"F4", "\x1bOS", "3E00"},
      {"F5", "\x1b[15~", "3F00"},
      {"F6", "\x1b[17~", "4000"},
      {"F7", "\x1b[18~", "4100"},
      {"F8", "\x1b[19~", "4200"},
      {"F9", "\x1b[20~", "4300"},
      {"F10", "\x1b[21~", "4400"},
      {"F11", "\x1b[23~", "8500"},
      {"F12", "\x1b[24~", "8600"},
      {"F1 (Linux console)", "\x1b[[A", "3B00"},
      {"Shift-F1", "\x1b[1;2P", "5400"},
      {"Ctrl-F5", "\x1b[15;5~", "6200"},
      {"Alt-F10", "\x1b[21;3~", "7100"},
      {"Shift-Tab", "\x1b[Z", "0F00"},
      {"Alt-X", "\x1bx", "2D00"},
      {"Ctrl-T", "\x14", "1414"},
      {"Ctrl-A", "\x01", "1E01"},
      {"Ctrl-P", "\x10", "1910"},
      {"Ctrl-Q", "\x11", "1011"},
      {"Ctrl-^", "\x1e", "071E"},
      {"Backspace", "\x7f", "0E08"},
      {"Tab", "\t", "0F09"},
      {"Enter", "\r", "1C0D"},
      {"a", "a", "1E61"},
      {"A", "A", "1E41"},
  };
  std::string bytes, expect;
  for (const Case& c : cases) {
    bytes += c.bytes;
    expect += std::string(c.word) + " ";
  }
  view.Send(bytes);
  view.Send("\x1b");  // Esc alone ends KEYWORDS
  std::vector<std::string> rows = view.WaitFor("end");
  ASSERT_FALSE(rows.empty()) << "KEYWORDS did not end:\n" << view.Screen();
  std::string words;
  bool after = false;
  for (const std::string& r : rows) {
    if (after && r.find("end") == 0) break;
    if (after) words += r.substr(0, r.find_last_not_of(' ') + 1) + " ";
    if (r.find("ready") == 0) after = true;
  }
  std::istringstream got(words), want(expect);
  for (const Case& c : cases) {
    std::string g, w;
    got >> g;
    want >> w;
    EXPECT_EQ(g, w) << c.name;
  }
  EXPECT_EQ(view.Quit(), 0);
}

}  // namespace
