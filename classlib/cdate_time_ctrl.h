// CDateTimeCtrl: a date-time picker. Its value is a local date and time (SYSTEMTIME fields as
// shown); the time-zone conversions of CTime are done only by the CTime members.
#pragma once

#include "classlib/ctime.h"
#include "classlib/cwnd.h"

class CDateTimeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // GDT_VALID with the value, GDT_NONE when the picker shows no date (DTS_SHOWNONE), GDT_ERROR.
    DWORD GetTime(SYSTEMTIME* time) const {
        return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time)));
    }
    // Null clears the value of a DTS_SHOWNONE picker.
    BOOL SetTime(const SYSTEMTIME* time) {
        return static_cast<BOOL>(
            SendMessage(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(time)));
    }
    DWORD GetTime(CTime& time) const;
    BOOL SetTime(const CTime& time);
    // A display format of the picker's own letters ("dd/MM/yyyy", "HH:mm:ss"); null: the style's.
    BOOL SetFormat(const char* format) {
        return static_cast<BOOL>(SendMessage(DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(format)));
    }
    // flags GDTR_MIN and/or GDTR_MAX with range[0] and range[1].
    BOOL SetRange(DWORD flags, const SYSTEMTIME range[2]) {
        return static_cast<BOOL>(SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
    }
    HWND GetMonthCalCtrl() const { return reinterpret_cast<HWND>(SendMessage(DTM_GETMONTHCAL)); }
};
