// pcsim --tty: the emulated screen drawn live in the terminal (ANSI colours, code page 437
// shown as Unicode) and the terminal's keystrokes sent to the emulated keyboard as scan codes.
// Emulated time is paced to the host clock. A terminal cannot send Alt + Left Shift + L, so
// Ctrl-T stands for it; Ctrl-] quits.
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

// In scan code set 1 the release is the press with bit 7 set: Esc is 01h 81h, and the extended up
// arrow is E0h 48h E0h C8h.
std::vector<uint8_t> Tap(uint8_t scan, bool extended = false) {
  if (extended) return {0xE0, scan, 0xE0, uint8_t(scan | 0x80)};
  return {scan, uint8_t(scan | 0x80)};
}

// The keys passed in already hold their own releases, so Ctrl+C comes out as 1Dh 2Eh AEh 9Dh.
std::vector<uint8_t> Held(uint8_t shiftScan, std::vector<uint8_t> keys) {
  std::vector<uint8_t> b{shiftScan};
  for (uint8_t k : keys) b.push_back(k);
  b.push_back(uint8_t(shiftScan | 0x80));
  return b;
}

struct Escape {
  const char* seq;
  uint8_t scan;
  bool extended;
};
// Stored without the leading Esc. Home and End appear in several forms because terminals differ in
// what they send.
const Escape kEscapes[] = {
    {"[A", 0x48, true}, {"[B", 0x50, true}, {"[C", 0x4D, true}, {"[D", 0x4B, true},
    {"[H", 0x47, true}, {"[F", 0x4F, true}, {"[1~", 0x47, true}, {"[4~", 0x4F, true},
    {"[2~", 0x52, true}, {"[3~", 0x53, true}, {"[5~", 0x49, true}, {"[6~", 0x51, true},
    {"OP", 0x3B, false}, {"OQ", 0x3C, false}, {"OR", 0x3D, false}, {"OS", 0x3E, false},
    {"[15~", 0x3F, false}, {"[17~", 0x40, false}, {"[18~", 0x41, false}, {"[19~", 0x42, false},
    {"[20~", 0x43, false}, {"[21~", 0x44, false}, {"[23~", 0x57, false}, {"[24~", 0x58, false},
    {"OH", 0x47, true}, {"OF", 0x4F, true}};

std::vector<uint8_t> CharKeys(char ch) { return pcsim::ScanCodesForChar(ch); }

// Turns terminal input into scan codes; returns false on the quit key.
bool Translate(std::string& in, pcsim::Machine& pc) {
  while (!in.empty()) {
    unsigned char c = static_cast<unsigned char>(in[0]);
    if (c == 0x1D) return false;  // Ctrl-]
    if (c == 0x14) {              // Ctrl-T: the hot key a terminal cannot send
      // Alt, left Shift and L go down, then come up in reverse order.
      pc.QueueScanCodes({0x38, 0x2A, 0x26, 0xA6, 0xAA, 0xB8});
      in.erase(0, 1);
      continue;
    }
    if (c == 0x1B) {
      // An Esc with nothing after it in the buffer is taken as the Esc key itself.
      if (in.size() == 1) {
        pc.QueueScanCodes(Tap(0x01));
        in.clear();
        continue;
      }
      bool matched = false;
      for (const Escape& e : kEscapes) {
        std::string s = e.seq;
        // The comparison starts at 1 to pass over the Esc.
        if (in.compare(1, s.size(), s) == 0) {
          pc.QueueScanCodes(Tap(e.scan, e.extended));
          in.erase(0, 1 + s.size());
          matched = true;
          break;
        }
      }
      if (matched) continue;
      // Esc followed by a character is how terminals send Alt + that key.
      std::vector<uint8_t> k = CharKeys(in[1]);
      if (!k.empty()) pc.QueueScanCodes(Held(0x38, k));
      in.erase(0, 2);
      continue;
    }
    in.erase(0, 1);
    // These named keys must be tested before the control letters: 08h, 09h, 0Ah and 0Dh also lie
    // between 1 and 26 and would come out as Ctrl+H, I, J and M.
    if (c == 0x7F || c == 0x08) {
      pc.QueueScanCodes(Tap(0x0E));
    } else if (c == '\r' || c == '\n') {
      pc.QueueScanCodes(Tap(0x1C));
    } else if (c == '\t') {
      pc.QueueScanCodes(Tap(0x0F));
    } else if (c >= 1 && c <= 26) {
      // Byte 3 gives c, which is then sent with Ctrl held.
      std::vector<uint8_t> k = CharKeys(char('a' + c - 1));
      pc.QueueScanCodes(Held(0x1D, k));
    } else if (c < 0x80) {
      // Bytes from 80h up reach no branch and are dropped.
      std::vector<uint8_t> k = CharKeys(char(c));
      if (!k.empty()) pc.QueueScanCodes(k);
    }
  }
  return true;
}

}  // namespace

// Each pass starts the next program if none is running, runs 20 emulated ms, draws, takes waiting
// input and sleeps until the next frame is due. The session goes on at the prompt after the last
// program has ended.
int RunTty(pcsim::Machine& pc, const std::vector<std::string>& programs, double runMs) {
  (void)runMs;
  bool terminal = isatty(STDIN_FILENO);
  if (terminal) {
    tcgetattr(STDIN_FILENO, &savedTermios);
    termios raw = savedTermios;
    cfmakeraw(&raw);
    // With both at 0 a read returns at once, so the frame loop never blocks on the keyboard.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    rawMode = true;
  }
  // Raw mode delivers Ctrl-C as a plain byte for the emulated PC, so from a terminal these signals
  // come from outside.
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  std::fputs("\x1b[?1049h\x1b[2J", stdout);
  std::deque<std::string> pending(programs.begin(), programs.end());
  const std::string status =
      " pcsim  Ctrl-T: Alt+Left Shift+L   Ctrl-]: quit   Esc x: Alt+x ";
  auto frame = std::chrono::milliseconds(20);
  auto next = std::chrono::steady_clock::now();
  std::string input;
  bool running = true;
  bool inputOpen = true;
  // 25 frames of 20 ms give the emulated program half a second.
  int framesAfterEof = 25;  // piped keys: let the last ones take effect, then end
  while (running) {
    if (!inputOpen && input.empty() && --framesAfterEof < 0) break;
    if (!pc.ProgramRunning() && !pending.empty()) {
      pc.Start(pending.front());
      pending.pop_front();
    }
    pc.RunFor(20);
    if (!pc.Fault().empty()) {
      Draw(pc, " pcsim: " + pc.Fault() + " ");
      break;
    }
    Draw(pc, status);
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (inputOpen && poll(&p, 1, 0) > 0) {
      char buf[256];
      // On a terminal a result of 0 just means no key is waiting; on a pipe or file it is the end
      // of the input.
      ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
      if (n > 0)
        input.append(buf, size_t(n));
      else if (n == 0 && !terminal)
        inputOpen = false;
    }
    if (!Translate(input, pc)) break;
    // The deadline moves by a fixed step, so time spent drawing shortens the sleep and doesn't
    // slow the emulated clock.
    next += frame;
    std::this_thread::sleep_until(next);
    // More than 200 ms behind, the schedule restarts from now; otherwise the emulator would race
    // through the missed frames without sleeping.
    if (std::chrono::steady_clock::now() > next + std::chrono::milliseconds(200))
      next = std::chrono::steady_clock::now();
  }
  // Every break out of the loop passes here, so the terminal is restored after a quit, a fault or
  // the end of piped input.
  RestoreTerminal();
  return pc.ExitCode();
}
