// Stands in for the main body in TALLEX.COM until the screen library, the run time and the
// manager are linked; the main body itself is built and tested on the host meanwhile.
#include "platform/screen.h"
#include "runtime/runtime.h"
void ProgramMain() { WriteCStr("TALLEX\r\n"); }
