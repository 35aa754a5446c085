// Whether timer channel 0 already runs faster than the BIOS rate when the sampler arrives.
#pragma once

// Watches channel 0's count for up to one full sweep of the 16-bit range (about 27 ms at the
// BIOS rate in square-wave mode, 55 ms in rate-generator mode). At the BIOS rate the count
// passes through the upper half of the range within that time; a divisor of 32768 or less
// never lets it get there.
bool TimerRunsAboveBiosRate();
