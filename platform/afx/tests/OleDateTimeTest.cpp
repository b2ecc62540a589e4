/*
 * Checks how date values turn into text and into calendar fields. A value counts days from 30
 * December 1899, with the time of day as the fraction. Formatting reads the global interface
 * language at the moment of the call, so one value gives different texts as the tests switch it.
 */
#include "platform/afx/OleDateTime.h"

#include "platform/userresources.h"

#include <gtest/gtest.h>

namespace {

using platform::user::Language;

class OleDateTimeTest : public ::testing::Test {
protected:
    // Runs even after a failed check, so Swedish does not leak into other tests.
    void TearDown() override { platform::user::setInterfaceLanguage(Language::English); }
};

TEST_F(OleDateTimeTest, TextFollowsTheInterfaceLanguageAndTheMidnightRule)
{
    struct Case {
        COleDateTime value;
        const char* english;
        const char* swedish;
    };
    // Midnight drops the time, but one second later shows it. 0.75 lies on day zero, so just the
    // time appears: 0.75 times 24 is 18 hours. 2006 has no 29 February, and a negative time or a
    // day count of 1e9 is out of range.
    const Case cases[] = {
        {COleDateTime(2006, 1, 9, 14, 5, 7), "1/9/2006 2:05:07 PM", "2006-01-09 14:05:07"},
        {COleDateTime(2006, 12, 31, 0, 0, 0), "12/31/2006", "2006-12-31"},
        {COleDateTime(1999, 3, 4, 0, 0, 1), "3/4/1999 12:00:01 AM", "1999-03-04 00:00:01"},
        {COleDateTime(1999, 3, 4, 12, 30, 0), "3/4/1999 12:30:00 PM", "1999-03-04 12:30:00"},
        {COleDateTime(0.75), "6:00:00 PM", "18:00:00"},
        {COleDateTime(1800, 6, 1, 6, 0, 0), "6/1/1800 6:00:00 AM", "1800-06-01 06:00:00"},
        {COleDateTime(2006, 2, 29, 0, 0, 0), "Invalid DateTime", "Invalid DateTime"},
        {COleDateTime(static_cast<time_t>(-5)), "Invalid DateTime", "Invalid DateTime"},
        {COleDateTime(1e9), "Invalid DateTime", "Invalid DateTime"},
    };
    for (const Case& c : cases) {
        platform::user::setInterfaceLanguage(Language::English);
        EXPECT_EQ(c.value.Format(), c.english);
        platform::user::setInterfaceLanguage(Language::Swedish);
        EXPECT_EQ(c.value.Format(), c.swedish);
    }
}

TEST_F(OleDateTimeTest, TimesConvertToLocalFieldsAndDays)
{
    // The tests run with TZ=UTC.
    const COleDateTime fromTime(static_cast<time_t>(1136815500)); // 2006-01-09 14:05:00 UTC
    EXPECT_EQ(fromTime.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(fromTime.GetYear(), 2006);
    EXPECT_EQ(fromTime.GetMonth(), 1);
    EXPECT_EQ(fromTime.GetDay(), 9);
    EXPECT_EQ(fromTime.GetHour(), 14);
    EXPECT_EQ(fromTime.GetMinute(), 5);
    // Days count from Sunday as 1.
    EXPECT_EQ(fromTime.GetDayOfWeek(), 2); // a Monday
    // 1 January 1970 lies 25569 days after day zero.
    EXPECT_DOUBLE_EQ(COleDateTime(static_cast<time_t>(0)).m_dt, 25569.0);
    EXPECT_DOUBLE_EQ(COleDateTime(1899, 12, 30, 0, 0, 0).m_dt, 0.0);
    // Before day zero the fraction still counts forward from midnight: day -1 at 6:00 is -1 with
    // .25 appended, not -0.75.
    EXPECT_DOUBLE_EQ(COleDateTime(1899, 12, 29, 6, 0, 0).m_dt, -1.25);
    EXPECT_EQ(COleDateTime(1899, 12, 29, 6, 0, 0).GetHour(), 6);
    EXPECT_EQ(fromTime.Format("%Y%m%d"), "20060109");
}

} // namespace
