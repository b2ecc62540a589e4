#pragma once

// Calendar time of the C runtime with 64-bit seconds: thread-safe local-time conversion and
// the fixed English asctime text, independent of the process locale.

#include <cstddef>
#include <cstdint>
#include <ctime>

using __time64_t = int64_t;
using errno_t = int;

__time64_t _time64(__time64_t* result);

// Local calendar time of a time in seconds since 1970-01-01 00:00 UTC, by the TZ of the
// environment. EINVAL for a null argument or a negative time (as the desktop runtime).
errno_t _localtime64_s(struct tm* result, const __time64_t* time);

// "Mon Jan 09 10:15:00 2006\n": English names, the day with two digits, 26 bytes with the zero.
// EINVAL for a null or short buffer (the buffer then holds "") or fields out of range.
errno_t asctime_s(char* buffer, size_t size, const struct tm* time);
