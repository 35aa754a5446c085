#include "platform/screen.h"
#include "runtime/runtime.h"
void ProgramMain() { WriteCStr("TALLEX\r\n"); }
