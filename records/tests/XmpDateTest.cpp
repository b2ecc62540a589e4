/*
 * Checks IsXmpDate against a table of texts, from a bare year to a time with fractions and a zone,
 * and against near misses of those forms.
 */
#include "XmpDate.h"

#include <gtest/gtest.h>

TEST(XmpDate, TheStandardFormsAndNothingElse)
{
    // The refused texts cover numbers out of range (month 00 and 13, hour 24, minute 60), missing
    // digits, wrong separators, a zone without its colon, and a trailing space, which shows that
    // the whole text must match.
    const struct {
        const char* text;
        bool date;
    } cases[] = {
        {"1923", true},
        {"1923-04", true},
        {"1923-04-15", true},
        {"1923-04-15T10:20", true},
        {"1923-04-15T10:20:30", true},
        {"1923-04-15T10:20:30.25", true},
        {"1923-04-15T10:20:30Z", true},
        {"1923-04-15T10:20+01:00", true},
        {"1923-04-15T10:20:30.5-05:30", true},
        {"", false},
        {"ca 1923", false},
        {"1920-talet", false},
        {"923", false},
        {"1923-4", false},
        {"1923-13", false},
        {"1923-00-10", false},
        {"1923-04-32", false},
        {"1923-04-15T", false},
        {"1923-04-15T24:00", false},
        {"1923-04-15T10:60", false},
        {"1923-04-15T10:20:30.", false},
        {"1923-04-15 10:20", false},
        {"1923:04:15", false},
        {"1923-04-15T10:20Z ", false},
        {"1923-04-15T10:20+0100", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsXmpDate(c.text), c.date) << '"' << c.text << '"';
}
