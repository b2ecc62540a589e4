/*
 * Provides the C runtime's 64-bit clock, local time and text form of a time, with EINVAL for
 * arguments the last two cannot use.
 */
#include "platform/localtime.h"

#include <cerrno>
#include <cstdio>

__time64_t _time64(__time64_t* result)
{
    const __time64_t now = static_cast<__time64_t>(std::time(nullptr));
    if (result)
        *result = now;
    return now;
}

errno_t _localtime64_s(struct tm* result, const __time64_t* time)
{
    // Times before 1970 are refused.
    if (!result || !time || *time < 0)
        return EINVAL;
    const std::time_t t = static_cast<std::time_t>(*time);
    if (!localtime_r(&t, result))
        return EINVAL;
    return 0;
}

errno_t asctime_s(char* buffer, size_t size, const struct tm* time)
{
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[]
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!buffer || size == 0)
        return EINVAL;
    // Emptied before the remaining checks, so a caller that ignores the error still holds a
    // terminated string.
    buffer[0] = '\0';
    // The text takes 24 characters, a newline and the terminator.
    if (size < 26 || !time)
        return EINVAL;
    // These ranges keep the array indexes in bounds and the text at its fixed width: tm_year 8099
    // is the year 9999. Second 60 allows for a leap second.
    if (time->tm_wday < 0 || time->tm_wday > 6 || time->tm_mon < 0 || time->tm_mon > 11 || time->tm_mday < 1
        || time->tm_mday > 31 || time->tm_hour < 0 || time->tm_hour > 23 || time->tm_min < 0
        || time->tm_min > 59 || time->tm_sec < 0 || time->tm_sec > 60 || time->tm_year < 0
        || time->tm_year > 8099)
        return EINVAL;
    std::snprintf(buffer, size, "%s %s %02d %02d:%02d:%02d %04d\n", kDays[time->tm_wday],
        kMonths[time->tm_mon], time->tm_mday, time->tm_hour, time->tm_min, time->tm_sec,
        time->tm_year + 1900);
    return 0;
}
