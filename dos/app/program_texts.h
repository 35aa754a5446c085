// The main body's fixed texts and hot key. The pop-up shows two of them as well: the
// program's name (also its name in the module registry) and the title that follows it in the
// banner and the header.
#pragma once
#include "popup/popup_table.h"
#include "runtime/pstring.h"

extern "C" PLiteral<7> ProgramName;  // "TALLEX", also the run time's name for us
extern HotKey ProgramHotKey;         // Alt + Left Shift + L
extern PLiteral<4> BannerIndent;     // three spaces
extern PLiteral<35> TitleText;       // ": Quick String length counting TSR"
extern PLiteral<9> VersionText;      // "v. 1.10a"
extern PLiteral<59> RightsLine;
inline constexpr int NoticeLineCount = 6;
// Six length-prefixed lines back to back: two lines on what the program does, the maker, where
// the manual and the source are found, and where to report problems.
inline constexpr size_t NoticeBytes = 306;
extern PackedTexts<NoticeBytes> NoticeLines;
extern PLiteral<16> LoadFailText;  // "Unable to load "
