// The interrupt 15h services that programs call once resident programs are loaded, as CALL15
// (programs/call_int15.S) makes them: the calls it reads from CALLS.IN and the answers it
// writes, for scenarios that compare the answers with TALLEX loaded and without.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace system_calls {

struct Call {
  const char* Name;
  uint32_t Eax, Ebx, Ecx, Edx;
  bool Buffer;  // ES:DI at CALL15's buffer; otherwise ES holds 5E5Eh
};

// AL holds TALLEX's hot key (26h) wherever the function ignores it: only the BIOS's keyboard
// intercept call (4Fh) may ever be taken for a hot key.
inline const std::vector<Call> kCalls = {
    {"C0h configuration table", 0xC026, 0x1111, 0x2222, 0x3333, false},
    {"86h wait 0.3 s", 0x8626, 0x1111, 0x0004, 0x93E0, false},
    {"88h extended memory size", 0x8826, 0x1111, 0x2222, 0x3333, false},
    {"90h device busy", 0x9026, 0x1111, 0x2222, 0x3333, false},
    {"91h interrupt complete", 0x9126, 0x1111, 0x2222, 0x3333, false},
    {"E801h memory sizes", 0xE801, 0x1111, 0x2222, 0x3333, false},
    {"E820h memory map, first entry", 0xE820, 0, 20, 0x534D4150, true},
    {"2403h A20 gate support", 0x2403, 0x1111, 0x2222, 0x3333, false},
    {"4Fh from a program, no hot key", 0x4F1E, 0x1111, 0x2222, 0x3333, false},
};
inline constexpr size_t kWait = 1;         // the index of the wait in kCalls
inline constexpr uint16_t kWaitTicks = 5;  // of the BIOS clock, at least, in 0.3 s

struct [[gnu::packed]] Answer {
  uint32_t Eax, Ebx, Ecx, Edx, Esi, Edi, Ebp;
  uint16_t Es, Flags, Ticks, Spare;
  uint8_t Buffer[28];
};
static_assert(sizeof(Answer) == 64);

// CALLS.IN for these calls.
inline std::string Input(const std::vector<Call>& calls = kCalls) {
  std::string in;
  for (const Call& c : calls) {
    const uint32_t words[7] = {c.Eax, c.Ebx, c.Ecx, c.Edx, 0x51515151, 0xD1D1D1D1, 0xB0B0B0B0};
    in.append(reinterpret_cast<const char*>(words), sizeof words);
    const uint16_t es[2] = {uint16_t(c.Buffer ? 0 : 0x5E5E), 0};
    in.append(reinterpret_cast<const char*>(es), sizeof es);
  }
  return in;
}

inline std::vector<Answer> Answers(const std::string& out) {
  std::vector<Answer> answers(out.size() / sizeof(Answer));
  if (!answers.empty()) std::memcpy(answers.data(), out.data(), answers.size() * sizeof(Answer));
  return answers;
}

// Everything a call returned but the time it took, to compare and to show.
inline std::string Shown(const Answer& a, bool buffer) {
  char s[160];
  std::snprintf(s, sizeof s, "EAX %08X EBX %08X ECX %08X EDX %08X ESI %08X EDI %08X EBP %08X ES %04X flags %04X", a.Eax,
                a.Ebx, a.Ecx, a.Edx, a.Esi, a.Edi, a.Ebp, buffer ? 0 : a.Es, a.Flags);
  std::string text = s;
  if (buffer) {
    text += " buffer";
    for (uint8_t b : a.Buffer) {
      std::snprintf(s, sizeof s, " %02X", b);
      text += s;
    }
  }
  return text;
}

}  // namespace system_calls
