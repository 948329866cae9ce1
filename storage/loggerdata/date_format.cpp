/*
 * Turns local-clock seconds into a time text and a date text, both from the UTC breakdown in
 * local_seconds. Whenever the process-wide Farsi flag is on, the date comes from the Farsi table
 * instead of the chosen style.
 */
#include "storage/loggerdata/date_format.h"

#include "storage/loggerdata/farsi_dates.h"

int FormatTime(LocalSeconds seconds, CString& text) {
    int hour = 0, minute = 0, second = 0;
    if (SplitTime(seconds, hour, minute, second) != 0) {
        text.Empty();
        return -1;
    }
    text.Format("%02d:%02d:%02d", hour, minute, second);
    return 0;
}

CString FormatDateStyle(int year, int month, int day, int style) {
    // FormatDate passes years since 1900, so 2024 arrives as 124 and becomes 2024. A two-digit 24
    // becomes 2024, and 99 becomes 1999.
    if (year < 1900) year += year > 49 ? 1900 : 2000;
    const int yy = year % 100;
    CString text;
    switch (style) {
    case kDateDayMonthYy: text.Format("%02d/%02d/%02d", day, month, yy); break;
    case kDateMonthDayYy: text.Format("%02d/%02d/%02d", month, day, yy); break;
    case kDateYyMonthDay: text.Format("%02d/%02d/%02d", yy, month, day); break;
    case kDateMonthDayYear: text.Format("%02d/%02d/%04d", month, day, year); break;
    case kDateYearMonthDay: text.Format("%04d/%02d/%02d", year, month, day); break;
    // Style 3 and every unknown style share this default.
    default: text.Format("%02d/%02d/%04d", day, month, year); break;
    }
    return text;
}

int FormatDate(LocalSeconds seconds, CString& text, int style) {
    int day = 0, month = 0, year = 0;
    const int weekday = SplitDate(seconds, day, month, year);
    if (weekday < 0) {
        text.Empty();
        return -1;
    }
    text = FarsiDatesEnabled() ? FormatFarsiDate(seconds) : FormatDateStyle(year, month, day, style);
    return weekday;
}
