// The main body's fixed texts that the pop-up shows as well: the program's name (also its
// name in the module registry) and the title that follows it in the banner and the header.
#pragma once
#include "runtime/pstring.h"

extern const PLiteral<7> ProgramName;   // "TALLEX"
extern const PLiteral<35> TitleText;    // ": Quick String length counting TSR"
