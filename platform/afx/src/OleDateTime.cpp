/*
 * Keeps a moment as one double, whole days from 1899-12-30 with the time of day as the fraction,
 * and turns it to and from calendar fields. SetDateTime checks the fields and builds the number by
 * way of daysFromCivil. The getters and both Format methods go back through fields(), which splits
 * the number and calls civilFromDays. An invalid status or an out-of-range value makes fields()
 * fail, which the getters report as -1 and the formatters as a fixed text.
 */
#include "platform/afx/OleDateTime.h"

#include "platform/localtime.h"
#include "platform/userresources.h"

#include <cmath>

namespace {

constexpr double kSecondsPerDay = 86400.0;
// Days from 1970-01-01 to 1899-12-30.
constexpr long kEpochOffsetDays = 25569;
constexpr double kMinDate = -657434.0; // 1 January 100
constexpr double kMaxDate = 2958465.99999; // 31 December 9999, just before midnight

// Days since 1970-01-01 of a proleptic Gregorian date.
long daysFromCivil(long year, unsigned month, unsigned day)
{
    // Years are counted from March, so a leap day comes last. 1970-01-01 becomes day 306 of year
    // 1969: era 4, year 369 of the era, 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long>(dayOfEra) - 719468;
}

void civilFromDays(long days, int& year, int& month, int& day)
{
    days += 719468;
    // Division rounds towards zero, so negative days are shifted first to round down: -1 gives
    // -146097 / 146097 = -1, not 0.
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, and 153 is the length of five of them. Day 306 gives 1532 /
    // 153 = 10, which is January, and the day 306 - 306 + 1 = 1.
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long>(yearOfEra) + era * 400 + (month <= 2));
}

bool isLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table directly.
int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

} // namespace

COleDateTime::COleDateTime(DATE date)
    : m_dt(date)
{
    // Written as a negated range test so that a NaN, which fails both comparisons, is invalid too.
    if (!(date >= kMinDate && date <= kMaxDate))
        m_status = invalid;
}

// The fields are those of local time; a time that cannot be converted leaves the object invalid.
COleDateTime::COleDateTime(time_t time)
{
    struct tm local = {};
    const __time64_t seconds = time;
    if (_localtime64_s(&local, &seconds) != 0) {
        m_status = invalid;
        return;
    }
    SetDateTime(
        local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    return COleDateTime(std::time(nullptr));
}

// Returns 0 when the fields form a date and 1 when they do not, in which case the value is reset
// to 0 and marked invalid.
int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The month is tested before the day, so daysInMonth is not reached with a month outside its
    // table.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)
        || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    const long days
        = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochOffsetDays;
    // 18:00 is 64800 / 86400 = 0.75, so 1900-01-01 (day 2) at that time is stored as 2.75 and
    // 1899-12-29 (day -1) as -1.75.
    const double fraction = (hour * 3600 + minute * 60 + second) / kSecondsPerDay;
    // Before 1899-12-30 the day counts down while the time still counts up.
    m_dt = days >= 0 ? days + fraction : days - fraction;
    m_status = valid;
    return 0;
}

bool COleDateTime::fields(struct tm& out) const
{
    if (m_status != valid || !(m_dt >= kMinDate && m_dt <= kMaxDate))
        return false;
    const double wholeDays = std::trunc(m_dt);
    // Truncation and the absolute value undo the mirrored fraction: -1.75 splits into day -1 and
    // 64800 seconds. Rounding hides the small error of the stored fraction.
    long seconds = std::lround(std::fabs(m_dt - wholeDays) * kSecondsPerDay);
    long days = static_cast<long>(wholeDays);
    if (seconds >= 86400) { // rounding reached the next day
        seconds -= 86400;
        days += m_dt >= 0 ? 1 : -1;
    }
    int year = 0, month = 0, day = 0;
    civilFromDays(days - kEpochOffsetDays, year, month, day);
    out = {};
    out.tm_year = year - 1900;
    out.tm_mon = month - 1;
    out.tm_mday = day;
    out.tm_hour = static_cast<int>(seconds / 3600);
    out.tm_min = static_cast<int>(seconds / 60 % 60);
    out.tm_sec = static_cast<int>(seconds % 60);
    const long weekday = (days - kEpochOffsetDays + 4) % 7; // 1970-01-01 was a Thursday
    // A remainder keeps the sign of its dividend: 1969-12-27 is day -5, giving -1 and then 6,
    // Saturday.
    out.tm_wday = static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
    return true;
}

int COleDateTime::GetYear() const
{
    struct tm t;
    return fields(t) ? t.tm_year + 1900 : -1;
}

int COleDateTime::GetMonth() const
{
    struct tm t;
    return fields(t) ? t.tm_mon + 1 : -1;
}

int COleDateTime::GetDay() const
{
    struct tm t;
    return fields(t) ? t.tm_mday : -1;
}

int COleDateTime::GetHour() const
{
    struct tm t;
    return fields(t) ? t.tm_hour : -1;
}

int COleDateTime::GetMinute() const
{
    struct tm t;
    return fields(t) ? t.tm_min : -1;
}

int COleDateTime::GetSecond() const
{
    struct tm t;
    return fields(t) ? t.tm_sec : -1;
}

// Counts from 1 for Sunday to 7 for Saturday.
int COleDateTime::GetDayOfWeek() const
{
    struct tm t;
    return fields(t) ? t.tm_wday + 1 : -1;
}

CString COleDateTime::Format() const
{
    struct tm t;
    if (!fields(t))
        return "Invalid DateTime";
    const bool swedish = platform::user::interfaceLanguage() == platform::user::Language::Swedish;
    const bool midnight = t.tm_hour == 0 && t.tm_min == 0 && t.tm_sec == 0;
    const bool noDate = std::trunc(m_dt) == 0;
    CString date, time;
    if (swedish) {
        date.Format("%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        time.Format("%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    } else {
        // Hours 0 and 12 both show as 12, told apart by AM and PM.
        const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
        date.Format("%d/%d/%d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
        time.Format("%d:%02d:%02d %s", hour12, t.tm_min, t.tm_sec, t.tm_hour < 12 ? "AM" : "PM");
    }
    // Tested before midnight, because 0.0 is both: it comes out as a time, "00:00:00" or "12:00:00
    // AM", not as a date.
    if (noDate)
        return time;
    if (midnight)
        return date;
    return date + " " + time;
}

CString COleDateTime::Format(LPCTSTR format) const
{
    struct tm t;
    if (!fields(t) || !format)
        return "Invalid DateTime";
    char buffer[512];
    // strftime returns 0 when the result does not fit the buffer, so an overlong format gives an
    // empty string.
    const size_t length = std::strftime(buffer, sizeof buffer, format, &t);
    return CString(buffer, static_cast<int>(length));
}
