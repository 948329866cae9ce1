// CTime: a point in time as 64-bit seconds since 1 January 1970 UTC, broken down in the
// local time zone of Windows (which follows the host's TZ under Wine). "Now" comes from the
// clock seam, so tests can fix it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "classlib/cstring.h"

class CTime {
public:
    CTime() = default;
    explicit CTime(int64_t seconds) : t_(seconds) {}
    // A local date and time; fields out of range give the value 0.
    CTime(int year, int month, int day, int hour, int minute, int second);
    explicit CTime(const SYSTEMTIME& localTime);
    explicit CTime(const FILETIME& utcFileTime);

    static CTime GetCurrentTime();

    int64_t GetTime() const { return t_; }
    // The local breakdown; false when the value cannot be broken down.
    bool GetAsSystemTime(SYSTEMTIME& localTime) const;
    bool GetAsFileTime(FILETIME& utcFileTime) const;

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday, as the class library counts

    // strftime-like formatting of the local time (%Y %m %d %H %M %S %y %%).
    CString Format(const char* format) const;

    friend bool operator==(const CTime& a, const CTime& b) { return a.t_ == b.t_; }
    friend bool operator!=(const CTime& a, const CTime& b) { return a.t_ != b.t_; }
    friend bool operator<(const CTime& a, const CTime& b) { return a.t_ < b.t_; }

private:
    SYSTEMTIME Local() const;
    int64_t t_ = 0;
};

// Conversions between FILETIME (100 ns since 1601) and Unix seconds.
int64_t FileTimeToUnixSeconds(const FILETIME& ft);
FILETIME UnixSecondsToFileTime(int64_t seconds);
