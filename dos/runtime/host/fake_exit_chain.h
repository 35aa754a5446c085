// The run time's exit chain as the modules' host tests see it: the procedures linked.
// ResetExitChain() before each case.
#pragma once
#include "runtime/runtime.h"

namespace fake {

// The procedure LinkExitProc linked last; the head it leaves is that procedure's address.
extern ExitProc LinkedExitProc;

// The exit chain empty, nothing linked.
void ResetExitChain();

}  // namespace fake
