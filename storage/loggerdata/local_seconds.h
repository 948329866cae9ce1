// Local-clock seconds: the library's time value, the seconds from 1 January 1970 00:00 to a
// local date and time counted as if that local time were UTC, so the plain UTC calendar breaks
// it down into the local date and time again. Computed in 64 bits; stored fields keep theirs.
#pragma once

#include <cstdint>

using LocalSeconds = int64_t;

constexpr LocalSeconds kSecondsPerDay = 86400;

// A value broken down by the UTC calendar. Full year, month 1-12, day 1-31, weekday 0 (Sunday)
// to 6.
struct CivilTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;
};

// Breaks a value down; a negative value is taken as 0 (1 January 1970 00:00). False for a value
// past the year 9999, which cannot be broken down.
bool BreakDown(LocalSeconds seconds, CivilTime& out);

// Days from 1 January 1970 to a date of the proleptic Gregorian calendar (full year); a month
// outside 1-12 or a day outside the month rolls over into the neighbouring months and years.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day);

// Midnight of a date as local-clock seconds. Years: above 1899 a full year, else years since
// 1900 where 0-49 mean 2000-2049. In 1970 a day 1 is taken as day 2, in every month (the value
// 0 is kept free).
LocalSeconds MakeDayTime(int year, int month, int day);

// hour x 3600 + minute x 60 + second.
LocalSeconds TimeOfDaySeconds(int hour, int minute, int second);

// Day, month (1-12) and years since 1900 of a value; the weekday (0 Sunday to 6), or -1 when
// the value cannot be broken down (the outputs are then left alone).
int SplitDate(LocalSeconds seconds, int& day, int& month, int& year);
// Hour, minute and second of a value; 0, or -1 when it cannot be broken down.
int SplitTime(LocalSeconds seconds, int& hour, int& minute, int& second);
