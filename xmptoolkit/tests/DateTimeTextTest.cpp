/*
 * Checks that change times survive the trip to text and back, that malformed texts are refused,
 * and how two times are ordered. A small builder makes the expected times, and tables of cases
 * drive much of the formatting and parsing. The last test covers plain numbers and repeats a time
 * round trip under a decimal-comma locale.
 */
#include "text/DateTimeText.h"
#include "testsupport/CommaLocale.h"
#include "text/NumberText.h"
#include "xmptoolkit/XmpErrors.h"

#include <gtest/gtest.h>

using namespace XmpKit;

namespace {

// Leaves the counter alone, so a test that needs one sets it afterwards. A zone of zero hours and
// minutes is written as Z.
ChangeTime makeTime(int year, int month, int day, int hour, int minute, int second, int32_t nanosecond = 0,
    int zoneHour = 0, int zoneMinute = 0)
{
    ChangeTime t;
    t.year = static_cast<int16_t>(year);
    t.month = static_cast<int16_t>(month);
    t.day = static_cast<int16_t>(day);
    t.hour = static_cast<int16_t>(hour);
    t.minute = static_cast<int16_t>(minute);
    t.second = static_cast<int16_t>(second);
    t.nanosecond = nanosecond;
    t.zoneHour = static_cast<int16_t>(zoneHour);
    t.zoneMinute = static_cast<int16_t>(zoneMinute);
    return t;
}

TEST(DateTimeText, FormatsAndReadsBack)
{
    struct Case {
        ChangeTime time;
        std::string text;
    };
    // The hour alone carries the zone's sign: -5 and 30 give -05:30. The fraction drops trailing
    // zeros but keeps leading ones, so 250000000 ns reads .25 and 1 ns reads .000000001.
    const Case cases[] = {
        {makeTime(2006, 1, 9, 10, 5, 3), "2006-01-09T10:05:03Z"},
        {makeTime(2006, 1, 9, 10, 5, 3, 0, -5, 30), "2006-01-09T10:05:03-05:30"},
        {makeTime(2006, 1, 9, 10, 5, 3, 250000000, 1, 0), "2006-01-09T10:05:03.25+01:00"},
        {makeTime(2006, 1, 9, 10, 5, 5, 500000000), "2006-01-09T10:05:05.5Z"},
        {makeTime(2006, 1, 9, 10, 5, 12, 1), "2006-01-09T10:05:12.000000001Z"},
        {makeTime(1999, 12, 31, 23, 59, 0, 50000), "1999-12-31T23:59:00.00005Z"}, // no exponent form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDateTime(c.time), c.text);
        EXPECT_EQ(ParseDateTime(c.text), c.time);
    }
}

TEST(DateTimeText, ReadsPartialAndFractionalTexts)
{
    EXPECT_EQ(ParseDateTime("2006-01-09"), makeTime(2006, 1, 9, 0, 0, 0));
    // Missing parts become zero, so a bare year has month 0 and day 0 rather than 1 January.
    EXPECT_EQ(ParseDateTime("2006"), makeTime(2006, 0, 0, 0, 0, 0));
    EXPECT_EQ(ParseDateTime("2006-01-09T10:05"), makeTime(2006, 1, 9, 10, 5, 0));
    EXPECT_EQ(ParseDateTime("2006-01-09T10:05:03.3Z"), makeTime(2006, 1, 9, 10, 5, 3, 300000000));
    // Nanoseconds hold nine fraction digits, so the last four of these thirteen are dropped.
    EXPECT_EQ(ParseDateTime("2006-01-09T10:05:03.1234567891234"), makeTime(2006, 1, 9, 10, 5, 3, 123456789));
    EXPECT_EQ(ParseDateTime("2006-01-09T10:05:03+02"), makeTime(2006, 1, 9, 10, 5, 3, 0, 2, 0));
}

TEST(DateTimeText, RefusesMalformedAndOverlongText)
{
    const std::string cases[] = {
        "",
        "T10:05:03Z",
        "year-01-09",
        "2006-01-09T10:05:03x01:00",
        "2006-01-09T10:05:03+ab",
        "2006-01-09T10:05:03+123456789012",
        "2006-01-09T10:05:03." + std::string(100, '5'),
        "2006-01-09T10:05:03" + std::string(5000, 'Z'),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_THROW(ParseDateTime(text), xmp_bad_xmp);
    }
}

TEST(DateTimeText, ComparesWithNanosecondToleranceAndCounters)
{
    const ChangeTime base = makeTime(2006, 1, 9, 10, 5, 3, 1000);
    // The result is 0 when the first time is earlier, 1 when the two count as equal and 2 when the
    // first is later. A gap of 400 ns still counts as equal, while 600 ns does not.
    EXPECT_EQ(CompareDateTimes(base, makeTime(2006, 1, 9, 10, 5, 3, 1400)), 1);
    EXPECT_EQ(CompareDateTimes(base, makeTime(2006, 1, 9, 10, 5, 3, 1600)), 0);
    EXPECT_EQ(CompareDateTimes(makeTime(2006, 1, 9, 10, 5, 3, 1600), base), 2);
    EXPECT_EQ(CompareDateTimes(base, makeTime(2007, 1, 1, 0, 0, 0)), 0);
    EXPECT_EQ(CompareDateTimes(base, makeTime(2006, 1, 9, 10, 5, 2, 999999999)), 2);

    // With equal seconds and no fraction, the counter decides the order.
    ChangeTime counted = makeTime(2006, 1, 9, 10, 5, 3);
    counted.counter = 2;
    ChangeTime later = counted;
    later.counter = 3;
    EXPECT_EQ(CompareDateTimes(counted, later), 0);
    EXPECT_EQ(CompareDateTimes(later, counted), 2);
    EXPECT_EQ(CompareDateTimes(counted, counted), 1);
    EXPECT_EQ(CompareDateTimes(counted, base), 0) << "a counter sorts before a fraction";
    EXPECT_EQ(CompareDateTimes(base, counted), 2);
}

TEST(NumberText, PlainDecimalAndGeneralRealsWhateverTheLocale)
{
    EXPECT_EQ(UnsignedToText(4294967295u), "4294967295");
    EXPECT_EQ(IntToText(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(IntToText(0), "0");

    // A locale with a decimal comma must not change the texts of numbers and times.
    USE_COMMA_LOCALE(swedish);
    // Fifteen significant digits still print plainly, as 123456789012345 does; 1e15 would need
    // sixteen and turns to exponent form. At the small end 0.0001 stays plain and 0.00001 does
    // not.
    const std::pair<double, const char*> reals[] = {
        {0.5, "0.5"},
        {1e15, "1e+15"},
        {123456789012345.0, "123456789012345"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {3.25, "3.25"},
        {-2.0, "-2"},
    };
    for (const auto& [value, text] : reals)
        EXPECT_EQ(RealToText(value), text);
    const ChangeTime time = makeTime(2006, 1, 9, 10, 5, 3, 250000000, 1, 0);
    EXPECT_EQ(FormatDateTime(time), "2006-01-09T10:05:03.25+01:00");
    EXPECT_EQ(ParseDateTime("2006-01-09T10:05:03.25+01:00"), time);
}

} // namespace
