// The dates the data dialogs' date pickers offer: those whose midnight, and the midnight after
// them, a 32-bit time field can hold, from 11 January 1970 (earlier values are times of day
// to the pickers' helpers) to 18 January 2038. A value outside is brought to the nearest end
// before the picker gets it, since a picker keeps its old date for a value outside its range.
#pragma once

#include "storage/loggerdata/local_seconds.h"

class CWnd;

inline constexpr LocalSeconds kFirstPickerDay = 864000;     // 11 January 1970
inline constexpr LocalSeconds kLastPickerDay = 2147385600;  // 18 January 2038

// The value brought into the range.
LocalSeconds ClampPickerDate(LocalSeconds value);
// Gives the dialog's date picker this range.
void LimitDatePicker(CWnd& dialog, int id);
// Shows a date, brought into the range, in the dialog's date picker.
void SetDatePicker(CWnd& dialog, int id, LocalSeconds value);
