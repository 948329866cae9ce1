/*
 * Converts between local-clock seconds and a calendar breakdown, using 64-bit day-count arithmetic
 * on a March-based year. It also builds values from the loggers' short years and time fields.
 * SplitDate and SplitTime are thin views of BreakDown.
 */
#include "storage/loggerdata/local_seconds.h"

namespace {

// Floor division and modulo for the calendar arithmetic.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// FloorDiv(-1, 12) is -1 where C++ division gives 0, so FloorMod(-1, 12) is 11.
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

// First value that cannot be broken down: 1 January 10000 00:00.
constexpr LocalSeconds kBreakDownLimit = 253402300800;

}  // namespace

int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Months roll over into years, days into months; then the civil-to-days count of a
    // March-based year (so February's length falls at its end).
    const int64_t monthIndex = month - 1;
    // Month 0 of 2024 rolls back to December 2023: monthIndex -1 gives year 2023 and month 12.
    int64_t y = year + FloorDiv(monthIndex, 12);
    const int64_t m = FloorMod(monthIndex, 12) + 1;
    y -= m <= 2 ? 1 : 0;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For DaysFromCivil(1970, 1, 1) the values are era 4, yearOfEra 369, dayOfYear 306 and
    // dayOfEra 135080, and 4 x 146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468 + (day - 1);
}

bool BreakDown(LocalSeconds seconds, CivilTime& out) {
    if (seconds < 0) seconds = 0;
    if (seconds >= kBreakDownLimit) return false;
    const int64_t days = seconds / kSecondsPerDay;
    const int64_t inDay = seconds % kSecondsPerDay;
    const int64_t z = days + 719468;
    const int64_t era = z / 146097;
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    out.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    out.year = static_cast<int>(yearOfEra + era * 400 + (out.month <= 2 ? 1 : 0));
    out.hour = static_cast<int>(inDay / 3600);
    out.minute = static_cast<int>(inDay / 60 % 60);
    out.second = static_cast<int>(inDay % 60);
    // Here days is never negative, so % gives 0 to 6; day 0 gives 4.
    out.weekday = static_cast<int>((days + 4) % 7);  // 1 January 1970 was a Thursday
    return true;
}

LocalSeconds MakeDayTime(int year, int month, int day) {
    if (year > 1899) year -= 1900;
    // Short years 0 to 49 get 100 more, so year 24 becomes 124, that is 2024, while 70 stays 1970.
    if (year < 50) year += 100;
    // Every day 1 of 1970 moves to day 2, so 1 January 1970 gives 86400 and no date produces the
    // value 0.
    if (year == 70 && day == 1) day = 2;
    return DaysFromCivil(1900 + static_cast<int64_t>(year), month, day) * kSecondsPerDay;
}

LocalSeconds TimeOfDaySeconds(int hour, int minute, int second) {
    return static_cast<LocalSeconds>(hour) * 3600 + static_cast<LocalSeconds>(minute) * 60 + second;
}

int SplitDate(LocalSeconds seconds, int& day, int& month, int& year) {
    CivilTime t;
    if (!BreakDown(seconds, t)) return -1;
    day = t.day;
    month = t.month;
    year = t.year - 1900;
    return t.weekday;
}

int SplitTime(LocalSeconds seconds, int& hour, int& minute, int& second) {
    CivilTime t;
    if (!BreakDown(seconds, t)) return -1;
    hour = t.hour;
    minute = t.minute;
    second = t.second;
    return 0;
}
