#include "lineinput/line_editor.h"
#include "screen/screen.h"
#include "runtime/startup_table.h"
#include "platform/startup.h"

extern "C" STARTUP_CODE void LineInputInit() {
  HelpHook = nullptr;
  GetKeyHook = ReadKeyWord;
}

// After the screen library, whose keyboard it reads.
STARTUP_ENTRY(30, LineInputInit);
