/*
 * Keeps the date pickers inside kFirstPickerDay..kLastPickerDay. ClampPickerDate pulls a value to
 * the nearer end, LimitDatePicker sets the same range on the control, and SetDatePicker clamps
 * before showing.
 */
#include "pick/tools/picker_range.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "classlib/cwnd.h"
#include "pick/helpers/dialog_helpers.h"

LocalSeconds ClampPickerDate(LocalSeconds value) { return std::clamp(value, kFirstPickerDay, kLastPickerDay); }

void LimitDatePicker(CWnd& dialog, int id) {
    HWND picker = ::GetDlgItem(dialog.m_hWnd, id);
    if (!picker) return;
    SYSTEMTIME range[2] = {};
    range[0].wYear = 1970;
    range[0].wMonth = 1;
    range[0].wDay = 11;
    range[1].wYear = 2038;
    range[1].wMonth = 1;
    range[1].wDay = 18;
    // The upper limit is the last second of the last day, so that whole day can be picked.
    range[1].wHour = 23;
    range[1].wMinute = 59;
    range[1].wSecond = 59;
    ::SendMessageA(picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
}

void SetDatePicker(CWnd& dialog, int id, LocalSeconds value) {
    SetDlgItemDateTime(ClampPickerDate(value), &dialog, id, false);
}
