/*
 * Converts between ChangeTime values and date-time text, and orders two such values. Formatting
 * joins the fields as padded numbers. Parsing runs a Scanner from left to right and accepts text
 * that stops early, but throws xmp_bad_xmp when the text is too long, has no year or has a
 * malformed zone. Seconds are read in one of two ways, depending on whether the text holds a dot.
 */
#include "text/DateTimeText.h"

#include "text/NumberText.h"
#include "xmptoolkit/XmpErrors.h"

#include <cstdio>
#include <cstdlib>

namespace XmpKit {
namespace {

// Longer than any date form the toolkit writes or reads (35 bytes with nine fraction digits).
constexpr size_t kMaxDateTimeText = 64;

std::string twoDigits(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

// Whole seconds take two digits. A fraction is padded on the left to nine digits and then loses
// its trailing zeros: 3 seconds and 250000000 ns give 03.25, 3 seconds and 5000 ns give 03.000005.
std::string secondsText(const ChangeTime& time)
{
    if (time.nanosecond == 0)
        return twoDigits(time.second);
    // Such values have no nine-digit fraction, so the sum is written as a real number: 5 seconds
    // and 1500000000 ns count as 6.5.
    if (time.nanosecond < 0 || time.nanosecond >= 1000000000 || time.second < 0) {
        std::string text = RealToText(time.second + time.nanosecond * 1e-9);
        return (time.second + time.nanosecond * 1e-9) < 10 ? "0" + text : text;
    }
    // Written from the integers, so that a fraction below 0.0001 stays in fixed notation.
    std::string fraction = std::to_string(time.nanosecond);
    fraction.insert(0, 9 - fraction.size(), '0');
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return twoDigits(time.second) + "." + fraction;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads text with the habits of a C formatted read, but bounded by the text.
class Scanner {
public:
    explicit Scanner(std::string_view text)
        : m_text(text)
    { }

    // A decimal number of at most width bytes (sign included) after optional white space.
    bool readInt(size_t width, int& value)
    {
        while (m_pos < m_text.size() && isSpace(m_text[m_pos]))
            ++m_pos;
        size_t pos = m_pos;
        // The width bounds the number even when more digits follow: width 2 on 0305 takes 03 and
        // leaves 05.
        const size_t end = std::min(m_text.size(), m_pos + width);
        bool negative = false;
        if (pos < end && (m_text[pos] == '+' || m_text[pos] == '-')) {
            negative = m_text[pos] == '-';
            ++pos;
        }
        const size_t digitsStart = pos;
        long result = 0;
        // Nine digits keep the result below 1000000000, so it fits an int.
        while (pos < end && isDigit(m_text[pos]) && pos - digitsStart < 9) {
            result = result * 10 + (m_text[pos] - '0');
            ++pos;
        }
        // On failure the position stays before any sign, with only white space skipped, and value
        // is untouched.
        if (pos == digitsStart)
            return false;
        m_pos = pos;
        value = static_cast<int>(negative ? -result : result);
        return true;
    }

    bool literal(char c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // The run of bytes up to white space, after optional white space.
    std::string_view word()
    {
        while (m_pos < m_text.size() && isSpace(m_text[m_pos]))
            ++m_pos;
        const size_t start = m_pos;
        while (m_pos < m_text.size() && !isSpace(m_text[m_pos]))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

[[noreturn]] void refuse()
{
    throw xmp_bad_xmp("bad date-time text");
}

void readZone(std::string_view zone, ChangeTime& time)
{
    if (zone.empty() || zone.front() == 'Z')
        return;
    const char sign = zone.front();
    if (sign != '+' && sign != '-')
        refuse();
    Scanner scan(zone.substr(1));
    int hours = 0;
    int minutes = 0;
    // readInt accepts a sign itself, so +-5 arrives here as -5 and is refused.
    if (!scan.readInt(3, hours) || hours < 0 || hours > 99)
        refuse();
    if (scan.literal(':') && (!scan.readInt(3, minutes) || minutes < 0 || minutes > 99))
        refuse();
    // Only the hour carries the sign: -05:30 is kept as -5 and 30, which FormatDateTime turns back
    // into the same text.
    time.zoneHour = static_cast<int16_t>(sign == '+' ? hours : -hours);
    time.zoneMinute = static_cast<int16_t>(minutes);
}

// "03.25" (up to the zone): the whole seconds and the fraction's first nine digits.
void readFractionalSeconds(std::string_view text, ChangeTime& time)
{
    const size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    int second = 0;
    for (size_t i = 0; i < whole.size() && i < 4 && isDigit(whole[i]); ++i)
        second = second * 10 + (whole[i] - '0');
    time.second = static_cast<int16_t>(second);
    if (dot == std::string_view::npos)
        return;
    int32_t nanos = 0;
    size_t digits = 0;
    for (size_t i = dot + 1; i < text.size() && isDigit(text[i]) && digits < 9; ++i, ++digits)
        nanos = nanos * 10 + (text[i] - '0');
    // Scales a short fraction to nanoseconds: 25, read from two digits, is multiplied by ten seven
    // times and becomes 250000000.
    for (; digits < 9; ++digits)
        nanos *= 10;
    time.nanosecond = nanos;
}

} // namespace

std::string FormatDateTime(const ChangeTime& time)
{
    std::string text = std::to_string(time.year) + "-" + twoDigits(time.month) + "-" + twoDigits(time.day)
        + "T" + twoDigits(time.hour) + ":" + twoDigits(time.minute) + ":" + secondsText(time);
    if (time.zoneHour == 0 && time.zoneMinute == 0)
        return text + "Z";
    text += time.zoneHour >= 0 ? "+" : "-";
    text += twoDigits(std::abs(time.zoneHour)) + ":" + twoDigits(std::abs(time.zoneMinute));
    return text;
}

ChangeTime ParseDateTime(std::string_view text)
{
    if (text.size() > kMaxDateTimeText)
        refuse();
    ChangeTime time;
    Scanner scan(text);
    int year = 0;
    if (!scan.readInt(4, year))
        refuse();
    time.year = static_cast<int16_t>(year);

    // Month, day, hour and minute; a missing separator or number ends the reading and the
    // fields not reached stay 0.
    int16_t* fields[] = {&time.month, &time.day, &time.hour, &time.minute};
    const char separators[] = {'-', '-', 'T', ':'};
    // With 0001-02, the year is 1 and the month 2; the second '-' is missing, so the day and all
    // after it are left alone.
    for (size_t i = 0; i < 4; ++i) {
        int value = 0;
        if (!scan.literal(separators[i]) || !scan.readInt(2, value))
            return time;
        *fields[i] = static_cast<int16_t>(value);
    }
    if (!scan.literal(':'))
        return time;

    if (text.find('.') == std::string_view::npos) {
        int second = 0;
        if (!scan.readInt(2, second))
            return time;
        time.second = static_cast<int16_t>(second);
        readZone(scan.word(), time);
        return time;
    }
    const std::string_view seconds = scan.word();
    // For 03.25+05:30 the zone starts at index 5; without a zone, substr takes the whole word.
    const size_t zoneStart = seconds.find_first_of("+-Z");
    readFractionalSeconds(seconds.substr(0, zoneStart), time);
    if (zoneStart != std::string_view::npos)
        readZone(seconds.substr(zoneStart), time);
    return time;
}

// Returns 0 when a is earlier, 1 when the two count as equal and 2 when a is later. The first
// field that differs, from year down to second, decides.
int CompareDateTimes(const ChangeTime& a, const ChangeTime& b)
{
    const int16_t ChangeTime::*order[] = {&ChangeTime::year, &ChangeTime::month, &ChangeTime::day,
        &ChangeTime::hour, &ChangeTime::minute, &ChangeTime::second};
    for (const auto field : order) {
        if (a.*field != b.*field)
            return a.*field < b.*field ? 0 : 2;
    }
    // A counter and a nanosecond value are not measured against each other; the time with the
    // counter is placed before the one with nanoseconds.
    if (a.counter != 0 && b.nanosecond != 0)
        return 0;
    if (a.nanosecond != 0 && b.counter != 0)
        return 2;
    if (a.counter != 0)
        return a.counter == b.counter ? 1 : (a.counter < b.counter ? 0 : 2);
    // Differences up to 500 ns count as equal: 1000 and 1500 are equal, while 1000 is earlier than
    // 1501. The 64-bit casts keep the sums from overflowing.
    if (static_cast<int64_t>(a.nanosecond) < static_cast<int64_t>(b.nanosecond) - 500)
        return 0;
    if (static_cast<int64_t>(a.nanosecond) > static_cast<int64_t>(b.nanosecond) + 500)
        return 2;
    return 1;
}

} // namespace XmpKit
