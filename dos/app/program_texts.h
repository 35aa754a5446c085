// TALLEX's fixed texts and hot key, shared by the main body and the counting dialog.
#pragma once
#include "popup/definitions.h"
#include "runtime/pstring.h"

extern PString<6> ProgramName;  // also our name in the module registry
extern HotKey ProgramHotKey;
extern PString<3> BannerIndent;
extern PString<34> TitleText;
extern PString<8> VersionText;
extern PString<58> RightsLine;
inline constexpr int NoticeLineCount = 6;
// Six length-prefixed lines back to back: two lines of text, the maker, where the source and
// manual are kept (two lines, in place of a postal address), and where to report problems.
inline constexpr size_t NoticeBytes = 320;
extern PackedTexts<NoticeBytes> NoticeLines;
extern PString<15> LoadFailText;
