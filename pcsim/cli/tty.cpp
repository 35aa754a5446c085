// pcsim --tty: the emulated screen drawn live in the terminal (ANSI colours, code page 437
// shown as Unicode) and the terminal's keystrokes sent to the emulated keyboard as scan codes
// (terminal_keys.h: which key stands for the hot key, Ctrl-Break and leaving). Emulated time
// is paced to the host clock. The exit code says how the view ended: 0 when it was left (the
// quit key, or the end of piped input), 3 after a fault of the emulated PC.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "pcsim/machine.h"
#include "terminal_keys.h"

namespace {

// CGA colour number to ANSI colour number.
const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Holds valid settings just while rawMode is true.
termios savedTermios;
bool rawMode = false;

// Undoes both set-ups: the terminal settings if they were changed, then the colours, the hidden
// cursor and the alternate screen. Clearing rawMode keeps a second call from setting them again.
void RestoreTerminal() {
  if (rawMode) tcsetattr(STDIN_FILENO, TCSANOW, &savedTermios);
  rawMode = false;
  std::fputs("\x1b[0m\x1b[?25h\x1b[?1049l", stdout);
  std::fflush(stdout);
}

void OnSignal(int) {
  RestoreTerminal();
  // Ends at once, without exit handlers or destructors; 130 is the shell's 128 plus 2 for SIGINT.
  _exit(130);
}

std::string Glyph(uint8_t c) { return pcsim::Cp437ToUtf8(c); }

// The frame is gathered in one string and written in one go. Text mode starts from the home
// position and overwrites the old frame instead of clearing it, which avoids flicker.
void Draw(const pcsim::Machine& pc, const std::string& status) {
  std::string out = "\x1b[H";
  if (!pc.InTextMode()) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "\x1b[0m\x1b[2J(graphics mode %02Xh)", pc.VideoMode());
    out += buf;
  } else {
    // -1 equals no attribute byte, so the first cell always sends its colours; after that they are
    // sent on a change.
    int lastAttr = -1;
    for (int r = 0; r < pc.ScreenRows(); ++r) {
      for (int c = 0; c < pc.ScreenColumns(); ++c) {
        uint8_t a = pc.ScreenAttr(r, c);
        if (a != lastAttr) {
          char buf[32];
          // Attribute 1Eh: the low three bits give 6, ANSI 3, and bit 3 makes it bright, so 93;
          // the background is 1, ANSI 4, so 44. Bright yellow on blue. Bit 7 is masked off.
          int fg = kAnsi[a & 7] + ((a & 8) ? 90 : 30);
          int bg = kAnsi[(a >> 4) & 7] + 40;
          std::snprintf(buf, sizeof buf, "\x1b[0;%d;%dm", fg, bg);
          out += buf;
          lastAttr = a;
        }
        out += Glyph(pc.ScreenChar(r, c));
      }
      // The reset drops the terminal's colours, so lastAttr is forgotten too and the next row
      // sends its own. Raw mode no longer turns a newline into a carriage return plus newline,
      // hence both.
      out += "\x1b[0m\r\n";
      lastAttr = -1;
    }
  }
  out += "\x1b[0;7m" + status + "\x1b[0m\x1b[K";
  pcsim::CursorPos cur = pc.Cursor();
  char buf[48];
  // Comes after the status line so that the cursor ends up where the emulated one is. The terminal
  // counts rows and columns from 1.
  std::snprintf(buf, sizeof buf, "\x1b[%d;%dH%s", cur.row + 1, cur.col + 1,
                pc.CursorHidden() ? "\x1b[?25l" : "\x1b[?25h");
  out += buf;
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

// Keys are handed to the keyboard a few at a time, as fast as a quick typist: a paste of
// many would overrun the BIOS's 15-key buffer before the program reads it.
constexpr size_t kKeysPerFrame = 4;

}  // namespace

int RunTty(pcsim::Machine& pc, const std::vector<std::string>& programs, double runMs) {
  (void)runMs;
  bool terminal = isatty(STDIN_FILENO);
  if (terminal) {
    tcgetattr(STDIN_FILENO, &savedTermios);
    termios raw = savedTermios;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    rawMode = true;
  }
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  std::fputs("\x1b[?1049h\x1b[2J", stdout);
  std::deque<std::string> pending(programs.begin(), programs.end());
  const std::string status = " pcsim  Ctrl-\\: Alt+Left Shift+L  Ctrl-C: Ctrl-Break  Esc x: Alt+x  Ctrl-]: quit";
  auto frame = std::chrono::milliseconds(20);
  auto next = std::chrono::steady_clock::now();
  std::string input;
  std::deque<std::vector<uint8_t>> keys;
  bool inputOpen = true, quit = false;
  int framesAfterEof = 25;  // piped keys: let the last ones take effect, then end
  int code = 0;
  while (!quit) {
    if (!inputOpen && input.empty() && keys.empty() && --framesAfterEof < 0) break;
    if (!pc.ProgramRunning() && !pending.empty()) {
      pc.Start(pending.front());
      pending.pop_front();
    }
    pc.RunFor(20);
    if (!pc.Fault().empty()) {
      Draw(pc, " pcsim: " + pc.Fault() + " ");
      code = 3;
      break;
    }
    Draw(pc, status);
    // All that has come, so that an Esc at its end is the Esc key, not a sequence cut short.
    pollfd p{STDIN_FILENO, POLLIN, 0};
    while (inputOpen && poll(&p, 1, 0) > 0) {
      char buf[4096];
      ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
      if (n > 0) {
        input.append(buf, size_t(n));
      } else {
        if (n == 0 && !terminal) inputOpen = false;
        break;
      }
    }
    pcsim::cli::TerminalInput in = pcsim::cli::TakeKeys(input, inputOpen);
    keys.insert(keys.end(), in.keys.begin(), in.keys.end());
    quit = in.quit;
    for (size_t k = 0; k < kKeysPerFrame && !keys.empty(); ++k) {
      pc.QueueScanCodes(keys.front());
      keys.pop_front();
    }
    next += frame;
    std::this_thread::sleep_until(next);
    if (std::chrono::steady_clock::now() > next + std::chrono::milliseconds(200))
      next = std::chrono::steady_clock::now();
  }
  RestoreTerminal();
  if (code) std::fprintf(stderr, "pcsim: %s\n", pc.Fault().c_str());
  return code;
}
