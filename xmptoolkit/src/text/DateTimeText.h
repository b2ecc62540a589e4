#pragma once

// The ISO 8601 text form of change-stamp times, and their order.

#include "xmptoolkit/ChangeTime.h"

#include <string>
#include <string_view>

namespace XmpKit {

// "2006-01-09T10:05:03Z", "2006-01-09T10:05:03.25+01:00"; the counter is not written.
std::string FormatDateTime(const ChangeTime& time);

// Reads the text form back: fields the text does not reach stay 0. Text longer than any date
// form, without a leading year, or with a malformed zone throws xmp_bad_xmp.
ChangeTime ParseDateTime(std::string_view text);

// 0 when a is earlier, 1 when the same, 2 when later. Zones are not compared; nanoseconds
// within 500 of each other count as the same.
int CompareDateTimes(const ChangeTime& a, const ChangeTime& b);

} // namespace XmpKit
