// SideKick's timer handler keeps other resident programs from popping up; a known jump in it
// can be forced so that it lets them.
#pragma once
#include "platform/farptr.h"

// Looks at the timer handler at `entry`: when it carries SideKick's signature, patches every
// occurrence of its `pop ds; mov bx, cs; cmp ax, bx` followed by a conditional or short jump
// in the 101 bytes from
// the entry on. True when SideKick is there and nothing could be patched.
bool SidekickTestAndPatch(FarPtr entry);
