// CLoggerTimeHelper: conversions between LoggerTime and local-clock seconds and the alignment
// of a data set's start onto its sampling grid, bundled with the zone-code and
// location-number lengths of the location IDs. Every logger record file carries one.
#pragma once

#include <cstdint>

#include "storage/loggerdata/local_seconds.h"
#include "storage/loggerdata/logger_time.h"

// What AlignStartTime works from. The interval is a LoggerTime whose hour, minute and second
// give the sampling interval; k, f, l, a, w and c are the sample-count figures of a data-file
// header (the count is ((l - f + 1) x k - f + a) / (w x c) intervals).
struct StartAlignment {
    LoggerTime interval;
    LoggerTime start;
    const LoggerTime* end = nullptr;        // null: the end follows from the figures
    const LoggerTime* reference = nullptr;  // null: the end
    bool countFlag = false;                 // without it, k counts as 0
    int referenceFlag = 0;                  // 1: align to the reference, else to the end
    int32_t samplesBack = 0;                // n: intervals back from the end or reference
    int32_t k = 0, f = 0, l = 0, a = 0, w = 0, c = 0;
    bool skipFlag = false;
    bool forceFlag = false;
};

class CLoggerTimeHelper {
public:
    // Takes the key lengths from the database object of the call (0 when none is installed).
    CLoggerTimeHelper();
    CLoggerTimeHelper(int32_t zoneCodeLength, int32_t locationNumberLength);
    ~CLoggerTimeHelper() = default;

    int32_t ZoneCodeLength() const { return zoneCodeLength_; }
    int32_t LocationNumberLength() const { return locationNumberLength_; }

    // The time of day (hour x 3600 + minute x 60 + second without bit 7) and the day's
    // midnight (MakeDayTime of year, month, day).
    static void SplitLoggerTime(const LoggerTime& time, LocalSeconds& timeOfDay, LocalSeconds& day);
    static LocalSeconds ToSeconds(const LoggerTime& time);
    // The UTC-calendar breakdown of a value (negative taken as 0), year modulo 100; a value that
    // cannot be broken down gives 1 January 1970 00:00.
    static LoggerTime ToLoggerTime(LocalSeconds seconds);

    // The start moved onto the grid of sampling instants that starts at the start: the last
    // instant at or before the end (or reference) less n intervals. Unchanged when the request
    // asks for no alignment, the interval is 0, or the figures divide by zero.
    static LoggerTime AlignStartTime(const StartAlignment& request);

private:
    int32_t zoneCodeLength_ = 0;
    int32_t locationNumberLength_ = 0;
};
