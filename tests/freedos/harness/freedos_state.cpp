/*
 * TakeState holds the guest still while it copies low memory and reads six CRTC registers, then
 * works out the waiting keys from that copy once the guest runs again. StateDifferences compares
 * two such records without touching the machine and drops the low-memory bytes that MayDiffer
 * accepts. MayChangeList puts those exceptions into words but the comparison never consults it, so
 * a change to one needs the same change in the other.
 */
#include "freedos_state.h"

#include <cstdio>

#include "bios_fields.h"

namespace {

constexpr uint32_t BiosData = 0x400, LowEnd = 0x500;
constexpr uint8_t FirstCrtc = 0x0A;

// Entry i names register FirstCrtc + i, the same order in which TakeState fills Crtc.
const char* const CrtcNames[6] = {"cursor start",      "cursor end",           "start address high",
                                  "start address low", "cursor location high", "cursor location low"};

const std::vector<FreedosMayChangeEntry> MayChangeList = {
    {"the BIOS tick count and its midnight flag (0040:006C-0070)", "time goes on between the two moments"},
    {"the BIOS keyboard buffer's head, tail and words (0040:001A-003D)",
     "the keys typed for the dialog went through it, so the pointers moved and the words keep the "
     "keys read; what waits in it is compared key by key instead"},
    {"the floppy motor status and motor-off count (0040:003F-0040)",
     "the timer's handler counts down the delay after a floppy access and turns the motor off; "
     "DOS at work between the moments reads the floppy"},
    {"the drives' interrupt flags (0040:003E bit 7, 0040:008E)",
     "the BIOS's IRQ 6 and IRQ 14 handlers record each interrupt there for the disk service that "
     "waits for it"},
};

// Vectors get no exception. At 0040:003E only bit 7 may change: 81h to 01h differs by 80h, which
// the mask clears, while 01h to 00h leaves 01h and is reported.
bool MayDiffer(uint32_t linear, uint8_t was, uint8_t is) {
  const uint32_t at = linear - BiosData;
  if (linear < BiosData) return false;
  if (at >= 0x6C && at <= 0x70) return true;
  if (at >= 0x1A && at <= 0x3D) return true;
  if (at == 0x3F || at == 0x40 || at == 0x8E) return true;
  if (at == 0x3E) return ((was ^ is) & 0x7F) == 0;
  return false;
}

std::string Name(uint32_t linear) {
  char text[80];
  if (linear < BiosData) {
    // Each vector takes four bytes, so a change at 0027h is reported under vector 09h.
    std::snprintf(text, sizeof text, "0000:%04X (vector %02Xh)", linear, linear / 4);
    return text;
  }
  const uint32_t at = linear - BiosData;
  const char* name = BiosFieldName(uint16_t(at));
  if (name)
    std::snprintf(text, sizeof text, "0040:%04X (%s)", at, name);
  else
    std::snprintf(text, sizeof text, "0040:%04X", at);
  return text;
}

std::string Keys(const std::vector<uint16_t>& keys) {
  std::string s = keys.empty() ? "none" : "";
  for (uint16_t k : keys) {
    char w[8];
    std::snprintf(w, sizeof w, "%s%04X", s.empty() ? "" : " ", k);
    s += w;
  }
  return s;
}

}  // namespace

const std::vector<FreedosMayChangeEntry>& FreedosMayChange() { return MayChangeList; }

FreedosState TakeState(FreedosMachine& pc) {
  FreedosState s;
  // Memory and registers must belong to the same moment, so the pause comes before the first read.
  pc.Pause();
  s.Low = pc.ReadMemory(0, LowEnd);
  // The BIOS keeps the CRTC's index port at 0040:0063, 3D4h on colour adapters; the data port is
  // the next one up.
  const uint16_t crtc = uint16_t(s.Low[BiosData + 0x63] | s.Low[BiosData + 0x64] << 8);
  // The guest may stand between writing the index and the data register: its index goes back.
  const uint8_t index = pc.InPort(crtc);
  for (int i = 0; i < 6; ++i) {
    pc.OutPort(crtc, uint8_t(FirstCrtc + i));
    s.Crtc[i] = pc.InPort(uint16_t(crtc + 1));
  }
  pc.OutPort(crtc, index);
  pc.Resume();
  const auto word = [&](uint32_t at) { return uint16_t(s.Low[BiosData + at] | s.Low[BiosData + at + 1] << 8); };
  const uint16_t start = word(0x80), end = word(0x82);
  // Equal head and tail mean an empty buffer. With start 1Eh, end 3Eh, head 3Ch and tail 20h, the
  // words at 3Ch and 1Eh are taken, since 3Eh wraps to the start.
  for (uint16_t head = word(0x1A), tail = word(0x1C); head != tail && start < end;) {
    s.WaitingKeys.push_back(word(head));
    head = uint16_t(head + 2 == end ? start : head + 2);
    if (s.WaitingKeys.size() > 32) break;  // a broken ring
  }
  return s;
}

std::string StateDifferences(const FreedosState& before, const FreedosState& after) {
  std::string out;
  char line[160];
  for (uint32_t a = 0; a < before.Low.size() && a < after.Low.size(); ++a)
    if (before.Low[a] != after.Low[a] && !MayDiffer(a, before.Low[a], after.Low[a])) {
      std::snprintf(line, sizeof line, "%s: %02X before, %02X after\n", Name(a).c_str(), before.Low[a], after.Low[a]);
      out += line;
    }
  for (int i = 0; i < 6; ++i)
    if (before.Crtc[i] != after.Crtc[i]) {
      std::snprintf(line, sizeof line, "CRTC register %02Xh (%s): %02X before, %02X after\n", FirstCrtc + i,
                    CrtcNames[i], before.Crtc[i], after.Crtc[i]);
      out += line;
    }
  // MayDiffer lets the buffer's own bytes change, so lost, added or reordered keys show up only
  // here.
  if (before.WaitingKeys != after.WaitingKeys)
    out += "keys waiting in the BIOS buffer: " + Keys(before.WaitingKeys) + " before, " + Keys(after.WaitingKeys) +
           " after\n";
  return out;
}
