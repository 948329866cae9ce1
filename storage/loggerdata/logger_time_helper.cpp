/*
 * Converts logger stamps to and from local-clock seconds through local_seconds. It snaps a data
 * set's start onto its sampling grid by turning start, end and reference into seconds, doing the
 * grid arithmetic there and converting the result back.
 */
#include "storage/loggerdata/logger_time_helper.h"

#include "storage/hostside/host_database.h"

CLoggerTimeHelper::CLoggerTimeHelper() {
    // Without an installed database, both lengths stay 0.
    if (const HostDatabase* db = CurrentDatabase()) {
        zoneCodeLength_ = db->ZoneCodeLength();
        locationNumberLength_ = db->LocationNumberLength();
    }
}

CLoggerTimeHelper::CLoggerTimeHelper(int32_t zoneCodeLength, int32_t locationNumberLength)
    : zoneCodeLength_(zoneCodeLength), locationNumberLength_(locationNumberLength) {}

void CLoggerTimeHelper::SplitLoggerTime(const LoggerTime& time, LocalSeconds& timeOfDay, LocalSeconds& day) {
    timeOfDay = TimeOfDaySeconds(time.hour, time.minute, time.second & LoggerTime::kSecondMask);
    day = MakeDayTime(time.year, time.month, time.day);
}

LocalSeconds CLoggerTimeHelper::ToSeconds(const LoggerTime& time) {
    LocalSeconds timeOfDay = 0;
    LocalSeconds day = 0;
    SplitLoggerTime(time, timeOfDay, day);
    return day + timeOfDay;
}

LoggerTime CLoggerTimeHelper::ToLoggerTime(LocalSeconds seconds) {
    CivilTime t;
    BreakDown(seconds, t);  // a value past the year 9999 leaves 1 January 1970
    LoggerTime out;
    out.second = static_cast<uint8_t>(t.second);
    out.minute = static_cast<uint8_t>(t.minute);
    out.hour = static_cast<uint8_t>(t.hour);
    out.day = static_cast<uint8_t>(t.day);
    out.month = static_cast<uint8_t>(t.month);
    out.year = static_cast<uint8_t>(t.year % 100);
    return out;
}

LoggerTime CLoggerTimeHelper::AlignStartTime(const StartAlignment& r) {
    const int64_t k = r.countFlag ? r.k : 0;
    // Alignment runs when forced. Otherwise it runs when an end is given or k is non-zero, and at
    // the same time the skip flag is clear or the count flag is set.
    const bool aligned = ((!r.skipFlag || r.countFlag) && (r.end || k != 0)) || r.forceFlag;
    if (!aligned) return r.start;

    const int64_t interval =
        TimeOfDaySeconds(r.interval.hour, r.interval.minute, r.interval.second & LoggerTime::kSecondMask);
    const int64_t divisor = static_cast<int64_t>(r.w) * r.c;
    // A zero interval has no grid and zero figures no count: the start stays.
    if (interval == 0 || (!r.end && divisor == 0)) return r.start;

    const LocalSeconds start = ToSeconds(r.start);
    const LocalSeconds end =
        r.end ? ToSeconds(*r.end)
              : start + interval * (((static_cast<int64_t>(r.l) - r.f + 1) * k - r.f + r.a) / divisor);
    const LocalSeconds reference = r.reference ? ToSeconds(*r.reference) : end;
    const LocalSeconds target = r.referenceFlag == 1 ? reference : end;
    // Integer division truncates toward zero, as the grid arithmetic expects.
    return ToLoggerTime(start + interval * ((target - interval * r.samplesBack - start) / interval));
}
