// Farsi dates: a process-wide table of Farsi date texts keyed by the Gregorian date
// ("dd/mm/yyyy"), read from "farsi.csv" in the current folder on first use and freed at the
// end of every export call. A process-wide flag, once on, makes every date text Farsi.
#pragma once

#include "classlib/cstring.h"
#include "storage/loggerdata/local_seconds.h"

// The text of a date the table does not hold.
inline constexpr const char* kNoFarsiDate = "../../....";

// Turns the Farsi flag on for the rest of the process.
void EnableFarsiDates();
bool FarsiDatesEnabled();

// Reads "farsi.csv" into the table unless it is loaded. Each line (read in pieces of at most
// 253 characters) loses every space, CR and LF and splits at its first comma into key and
// text; a line without a comma is skipped (farsi_table.h). A missing file, or one larger than
// kLargestFarsiFile, leaves the table empty.
void LoadFarsiDates();
// Frees the table; the next Farsi date reads the file again.
void ReleaseFarsiDates();

// The Farsi text of a value's date (UTC calendar of local-clock seconds, negative taken as 0),
// or kNoFarsiDate when the table holds none. Loads the table first.
CString FormatFarsiDate(LocalSeconds seconds);
