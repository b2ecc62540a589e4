/*
 * Produces pseudo-random numbers from 0 to 32767 with a linear congruential generator whose state,
 * starting at 1, is separate for each thread.
 */
#include "platform/random.h"

#include <cstdint>

namespace platform {

namespace {
thread_local uint32_t state = 1;
}

void srand(unsigned seed)
{
    state = seed;
}

int rand()
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

} // namespace platform
