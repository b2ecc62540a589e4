#pragma once

// A date and time as the class library's date object keeps it: days since 30 December 1899
// with the time of day as the fraction, years 100 to 9999. Text follows the interface
// language: English "M/D/YYYY h:mm:ss AM" and Swedish "YYYY-MM-DD HH:MM:SS"; a time of
// midnight shows the date alone and a date of 30 December 1899 the time alone. An invalid
// value shows "Invalid DateTime".

#include "platform/afx/CString.h"

#include <ctime>

using DATE = double;

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE date);
    // Local time of a time in seconds since 1970 (UTC); a time that cannot be converted
    // gives an invalid value.
    COleDateTime(time_t time);
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    // Answers whether the fields made a valid date; otherwise the value becomes invalid.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }

    DATE m_dt = 0;

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 for Sunday to 7 for Saturday.
    int GetDayOfWeek() const;

    CString Format() const;
    // strftime conversions over the value's fields.
    CString Format(LPCTSTR format) const;

    friend bool operator==(const COleDateTime& a, const COleDateTime& b)
    {
        return a.m_status == b.m_status && a.m_dt == b.m_dt;
    }

private:
    bool fields(struct tm& out) const;

    DateTimeStatus m_status = valid;
};
