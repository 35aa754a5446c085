// Initialised data of the main body: the name resident (the registry and the run time use it),
// the rest start-up data.
#include "app/program_texts.h"
#include "platform/startup.h"

namespace {
constexpr auto Notice = PackTexts(
    "  TALLEX counts the characters of any string you type, over any", "  program, at a press of Alt + Left Shift + L.",
    "  The TALLEX project", "  Manual: TALLEX.TXT, which comes in the package with TALLEX.COM",
    "  Source: the TALLEX project's source repository", "  Problems and comments: the TALLEX project's issue tracker");
static_assert(sizeof Notice == NoticeBytes, "NoticeBytes must follow the notice wording");
}  // namespace

constinit PLiteral<sizeof NameChars> ProgramName{NameChars};
STARTUP_DATA constinit HotKey ProgramHotKey = 0x0A26;
STARTUP_DATA constinit PLiteral<4> BannerIndent{"   "};
STARTUP_DATA constinit PLiteral<sizeof TitleChars> TitleText{TitleChars};
STARTUP_DATA constinit PLiteral<9> VersionText{"v. 1.10a"};
STARTUP_DATA constinit PLiteral<59> RightsLine{"Copyright (C) the TALLEX project. Free to use and to copy."};
STARTUP_DATA constinit PackedTexts<NoticeBytes> NoticeLines = Notice;
STARTUP_DATA constinit PLiteral<16> LoadFailText{"Unable to load "};
