/*
 * Wraps the date-time picker. Create loads the common controls before making the window. The CTime
 * overloads convert through SYSTEMTIME, and GetTime leaves the target untouched unless the picker
 * answers GDT_VALID.
 */
#include "classlib/cdate_time_ctrl.h"

#include "classlib/common_controls.h"

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    EnsureCommonControls();
    return CWnd::Create(DATETIMEPICK_CLASSA, "", style, rect, parent, id);
}

DWORD CDateTimeCtrl::GetTime(CTime& time) const {
    SYSTEMTIME value{};
    const DWORD result = GetTime(&value);
    if (result == GDT_VALID) time = CTime(value);
    return result;
}

BOOL CDateTimeCtrl::SetTime(const CTime& time) {
    SYSTEMTIME value{};
    if (!time.GetAsSystemTime(value)) return FALSE;
    return SetTime(&value);
}
