// A key source beside the host's text screen (screen/host) and the fake machine
// (runtime/host), so that the line-input module can be driven and inspected on the host. The
// BIOS flag byte is the one at 0040:0017 in HostMemory.
#pragma once
#include <stdint.h>
#include <functional>
#include <string>
#include <vector>
#include <ostream>

#include "lineinput/key_table.h"
#include "platform/host/fake_machine.h"
#include "runtime/host/fake_exit_chain.h"
#include "screen/host/fake_screen.h"

void PrintTo(EditCommand c, std::ostream* os);  // by its name: CmdHome

namespace fake {

// The editor's tests run on an 80 x 25 colour screen.
inline constexpr int Columns = 80;
inline constexpr int Rows = 25;

// Thrown by the scripted key source when a test did not supply enough keys.
struct KeysExhausted {};

// The screen as ResetScreen leaves it, the machine as ResetMachine does, BIOS shift flags =
// `shiftFlags`, and no keys queued.
void Reset(uint8_t shiftFlags = 0);
void ClearKeys();
void QueueKeys(const std::vector<uint16_t>& keys);
size_t KeysLeft();
// Called with the key about to be delivered, before it is handed out.
void OnKeyRead(std::function<void()> observer);
uint16_t ScriptedKey();

uint8_t ShiftFlags();

}  // namespace fake

// Key words as the BIOS delivers them.
namespace key {
inline constexpr uint16_t Enter = 0x1C0D, Esc = 0x011B, CtrlBreak = 0x0000, Tab = 0x0F09, Backspace = 0x0E08,
                          CtrlBackspace = 0x0E7F, Home = 0x4700, End = 0x4F00, Left = 0x4B00, Right = 0x4D00,
                          Up = 0x4800, Down = 0x5000, PgUp = 0x4900, PgDn = 0x5100, Ins = 0x5200, Del = 0x5300,
                          F1 = 0x3B00, F2 = 0x3C00, F10 = 0x4400, CtrlLeft = 0x7300, CtrlRight = 0x7400,
                          CtrlEnd = 0x7500, CtrlHome = 0x7700, AltX = 0x2D00;
// A plain key; the scan code does not matter to the editor.
constexpr uint16_t Ch(uint8_t c) { return uint16_t(0x1E00 | c); }
constexpr uint16_t Ctrl(char letter) { return Ch(uint8_t(letter & 0x1F)); }
std::vector<uint16_t> Typed(const std::string& s);
// A key word as a user would name the key: "Ctrl-Left", "Ctrl-T", "x", "scan 3Bh".
std::string Name(uint16_t key);
}  // namespace key
