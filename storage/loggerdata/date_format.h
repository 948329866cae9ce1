// Date and time texts of local-clock seconds: the time as hh:mm:ss, and the date in one of six
// styles (the settings' date style) or, when Farsi dates are on, from the Farsi date table.
#pragma once

#include "classlib/cstring.h"
#include "storage/loggerdata/local_seconds.h"

// The date styles (settings byte 0); any other value formats as kDateDayMonthYear.
enum DateStyle : int {
    kDateDayMonthYy = 0,    // dd/mm/yy
    kDateMonthDayYy = 1,    // mm/dd/yy
    kDateYyMonthDay = 2,    // yy/mm/dd
    kDateDayMonthYear = 3,  // dd/mm/yyyy
    kDateMonthDayYear = 4,  // mm/dd/yyyy
    kDateYearMonthDay = 5,  // yyyy/mm/dd
};

// "%02d:%02d:%02d"; 0, or -1 (text emptied) when the value cannot be broken down.
int FormatTime(LocalSeconds seconds, CString& text);

// The date text of a style. A year below 1900 is made a full year: above 49 plus 1900, else
// plus 2000.
CString FormatDateStyle(int year, int month, int day, int style);

// The date text of a value: from the Farsi table when Farsi dates are on, else in the style.
// The weekday (0 Sunday to 6), or -1 with an empty text when the value cannot be broken down.
int FormatDate(LocalSeconds seconds, CString& text, int style);
