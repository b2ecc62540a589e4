#pragma once

#include <cstdint>

// A date and time of a change stamp. Zone fields must be 0 wherever the toolkit takes a time
// from its caller (stamps are kept in universal time).
struct ChangeTime {
    int16_t second = 0;
    int16_t minute = 0;
    int16_t hour = 0;
    int16_t day = 0;
    int16_t month = 0;
    int16_t year = 0;
    int16_t zoneHour = 0;
    int16_t zoneMinute = 0;
    int32_t nanosecond = 0; // fraction of the second
    int32_t counter = 0; // order of changes within one second when there is no fraction

    friend bool operator==(const ChangeTime&, const ChangeTime&) = default;
};
