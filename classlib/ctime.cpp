/*
 * Keeps a time as whole UTC seconds since 1970 in t_ and converts it to and from Windows FILETIME
 * ticks and local calendar fields. Local fields go through the system time zone to UTC before
 * being stored, and each getter converts back to local time on every call. Format builds text from
 * a small set of percent codes.
 */
#include "classlib/ctime.h"

#include "classlib/clock.h"

namespace {
constexpr int64_t kEpochDifference = 11644473600LL;  // seconds from 1601 to 1970
constexpr int64_t kTicksPerSecond = 10000000LL;
}  // namespace

int64_t FileTimeToUnixSeconds(const FILETIME& ft) {
    const uint64_t ticks = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // Dividing truncates sub-second ticks; e.g. 116444736000000000 ticks / 10000000 = 11644473600,
    // minus the offset gives 0, which is 1970-01-01.
    return static_cast<int64_t>(ticks / kTicksPerSecond) - kEpochDifference;
}

FILETIME UnixSecondsToFileTime(int64_t seconds) {
    const uint64_t ticks = static_cast<uint64_t>((seconds + kEpochDifference) * kTicksPerSecond);
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(ticks);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return ft;
}

CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(year);
    local.wMonth = static_cast<WORD>(month);
    local.wDay = static_cast<WORD>(day);
    local.wHour = static_cast<WORD>(hour);
    local.wMinute = static_cast<WORD>(minute);
    local.wSecond = static_cast<WORD>(second);
    *this = CTime(local);
}

CTime::CTime(const SYSTEMTIME& localTime) {
    SYSTEMTIME utc;
    FILETIME ft;
    if (TzSpecificLocalTimeToSystemTime(nullptr, &localTime, &utc) && SystemTimeToFileTime(&utc, &ft)) {
        t_ = FileTimeToUnixSeconds(ft);
    }
}

CTime::CTime(const FILETIME& utcFileTime) : t_(FileTimeToUnixSeconds(utcFileTime)) {}

CTime CTime::GetCurrentTime() { return CTime(CurrentClock().NowUtcSeconds()); }

bool CTime::GetAsFileTime(FILETIME& utcFileTime) const {
    // -kEpochDifference is 1601-01-01, where ticks reach zero; anything earlier has no FILETIME.
    if (t_ < -kEpochDifference) return false;
    utcFileTime = UnixSecondsToFileTime(t_);
    return true;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& localTime) const {
    FILETIME ft;
    SYSTEMTIME utc;
    return GetAsFileTime(ft) && FileTimeToSystemTime(&ft, &utc) &&
           SystemTimeToTzSpecificLocalTime(nullptr, &utc, &localTime);
}

SYSTEMTIME CTime::Local() const {
    SYSTEMTIME st{};
    // If a conversion fails, st stays all zeros, so the getters then report 0 (and GetDayOfWeek
    // reports 1).
    GetAsSystemTime(st);
    return st;
}

int CTime::GetYear() const { return Local().wYear; }
int CTime::GetMonth() const { return Local().wMonth; }
int CTime::GetDay() const { return Local().wDay; }
int CTime::GetHour() const { return Local().wHour; }
int CTime::GetMinute() const { return Local().wMinute; }
int CTime::GetSecond() const { return Local().wSecond; }
// wDayOfWeek counts Sunday as 0, so this returns 1 for Sunday through 7 for Saturday.
int CTime::GetDayOfWeek() const { return Local().wDayOfWeek + 1; }

CString CTime::Format(const char* format) const {
    // One conversion serves every field, so all fields describe the same moment.
    const SYSTEMTIME st = Local();
    CString out;
    for (const char* p = format ? format : ""; *p; ++p) {
        // Ordinary characters and a lone '%' at the end are copied unchanged.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        CString field;
        switch (*++p) {
        case 'Y': field.Format("%04d", st.wYear); break;
        case 'y': field.Format("%02d", st.wYear % 100); break;
        case 'm': field.Format("%02d", st.wMonth); break;
        case 'd': field.Format("%02d", st.wDay); break;
        case 'H': field.Format("%02d", st.wHour); break;
        case 'M': field.Format("%02d", st.wMinute); break;
        case 'S': field.Format("%02d", st.wSecond); break;
        case '%': field = "%"; break;
        // An unknown code is kept as written: "%q" yields "%q".
        default: field.Format("%%%c", *p); break;
        }
        out += field;
    }
    return out;
}
