// Initialised data of the main body, in the order the program image keeps it.
#include "app/program_texts.h"

namespace {
// These texts fill their variables exactly.
template <uint8_t Capacity, size_t N>
constexpr PString<Capacity> Exactly(const char (&s)[N]) {
  static_assert(N - 1 == Capacity);
  return MakePString<Capacity>(s);
}

constexpr auto Notice = PackTexts(
    "  TALLEX counts the characters of any string you type, over any",
    "  program, at a press of Alt + Left Shift + L. Comments go to:",
    "  The TALLEX project",
    "  (no postal address: the source code and the manual are",
    "  kept in the TALLEX project's source repository)",
    "  (no telephone: report problems in the project's issue tracker)");
}  // namespace

constinit PString<6> ProgramName = Exactly<6>("TALLEX");
constinit HotKey ProgramHotKey = 0x0A26;  // Alt + Left Shift + L
constinit PString<3> BannerIndent = Exactly<3>("   ");
constinit PString<34> TitleText = Exactly<34>(": Quick String length counting TSR");
constinit PString<8> VersionText = Exactly<8>("v. 1.10a");
constinit PString<58> RightsLine =
    Exactly<58>("Copyright (C) the TALLEX project. Free to use and to copy.");
constinit PackedTexts<NoticeBytes> NoticeLines = Notice;
constinit PString<15> LoadFailText = Exactly<15>("Unable to load ");

static_assert(sizeof Notice == NoticeBytes, "NoticeBytes must follow the notice wording");
