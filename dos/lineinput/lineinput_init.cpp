#include "lineinput/line_editor.h"
#include "screen/screen.h"
#include "runtime/startup_order.h"

void LineInputInit() {
  HelpHook = nullptr;
  GetKeyHook = ReadKeyWord;
}
