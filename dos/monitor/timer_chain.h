// What the usage monitor tells the modules above it about the timer interrupt chain. The
// sampler takes vector 08h before any other module starts, so code that inspects the chain
// (the pop-up manager's SideKick test) must look beneath it.
#pragma once
#include "platform/farptr.h"

// The interrupt 08h handler the sampler passes on to, or the vector itself while the sampler
// is not installed.
FarPtr TimerHandlerBelowSampler();
