#pragma once

// The desktop runtime's pseudo-random generator: a 15-bit linear congruential sequence, so that
// effects written for it (noise patterns that divide 32767 by their operands) draw the same
// values everywhere. The C library's generator has another range and sequence, so these live
// in their own namespace; the state is per thread, as the desktop runtime keeps it.

namespace platform {

// The largest value rand() returns (the C library's RAND_MAX macro differs).
constexpr int kRandMax = 32767;

// Starts the sequence again from the seed; a thread that never seeds starts from 1.
void srand(unsigned seed);

// The next value, 0 to kRandMax: x = x × 214013 + 2531011, giving (x >> 16) & 0x7FFF.
int rand();

} // namespace platform
