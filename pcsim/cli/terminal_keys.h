// What a terminal sends, as PC keystrokes: the bytes of an xterm-like terminal (control
// characters, CSI and SS3 sequences with xterm's modifier parameter, Esc before a key for Alt)
// become the scan codes of a US keyboard, each key a group of make and break codes with its
// shift keys held around it.
//
// A terminal cannot send what the view needs most, so three control characters stand for
// other things: Ctrl-\ for TALLEX's hot key (Alt + Left Shift + L; no editor command uses
// Ctrl-\), Ctrl-C for Ctrl-Break (a terminal has no Break key; Ctrl-Break is what a PC user
// presses to interrupt), and Ctrl-] leaves the view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pcsim::cli {

inline constexpr char kHotKeyByte = 0x1C;  // Ctrl-backslash
inline constexpr char kBreakByte = 0x03;   // Ctrl-C
inline constexpr char kQuitByte = 0x1D;    // Ctrl-]

struct TerminalInput {
  std::vector<std::vector<uint8_t>> keys;  // scan codes, one group per key
  bool quit = false;                       // the quit key came; what follows it is left
};

// Takes the complete keys from the front of `pending` and leaves an unfinished escape
// sequence there for the next read. `more` says whether more input may follow: at its end an
// unfinished sequence is taken as the keys it began with.
TerminalInput TakeKeys(std::string& pending, bool more = true);

}  // namespace pcsim::cli
