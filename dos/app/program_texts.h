// The main body's fixed texts and hot key. The program's name is also its name in the module
// registry; the pop-up's header joins it and the title that follows it in the banner.
#pragma once
#include "popup/popup_table.h"
#include "runtime/pstring.h"

// The name and the title as characters, for the texts built from them at compile time.
inline constexpr char NameChars[] = "TALLEX";
inline constexpr char TitleChars[] = ": Quick String length counting TSR";

extern "C" PLiteral<sizeof NameChars> ProgramName;  // also the run time's name for us
extern HotKey ProgramHotKey;                        // Alt + Left Shift + L
extern PLiteral<4> BannerIndent;                    // three spaces
extern PLiteral<sizeof TitleChars> TitleText;
extern PLiteral<9> VersionText;  // "v. 1.10a"
extern PLiteral<59> RightsLine;
inline constexpr int NoticeLineCount = 6;
// Six length-prefixed lines back to back: two lines on what the program does, the maker, where
// the manual and the source are found, and where to report problems.
inline constexpr size_t NoticeBytes = 306;
extern PackedTexts<NoticeBytes> NoticeLines;
extern PLiteral<16> LoadFailText;  // "Unable to load "
