// Small helpers that several dialogs share: the word texts of a dialog's controls, the two
// comparisons behind the pick list's column sorting, moving time values into and out of
// date-time pickers, the four-item check list and the half-hour combo box of the data period
// dialogs, the tab under the mouse (for tab tooltips) and the filler of the map chooser. None
// keeps state between calls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <span>

#include "storage/loggerdata/local_seconds.h"

class CComboBoxEx;
class CDateTimeCtrl;
class CListCtrl;
class CTabCtrl;
class CWnd;
class HostSettings;

// --- word texts ---

// A control of a dialog and the number of the word it shows.
struct DialogWord {
    int id;
    int word;
};
// Each control takes the text of its word; a control the dialog does not have is passed over.
void SetDialogWords(CWnd& dialog, std::span<const DialogWord> words);
void SetDialogWords(CWnd& dialog, std::initializer_list<DialogWord> words);

// --- comparisons (direction 2: descending, the result negated; any other: ascending) ---

// IDs: at the first differing position '_' sorts before everything, a text that is a prefix of
// the other compares equal, other characters compare as signed bytes. 0 when either is null.
int CompareIds(const char* a, const char* b, int direction);
// Names: without regard to case. 0 when either is null.
int CompareNames(const char* a, const char* b, int direction);

// --- date-time pickers (the control may be null) ---

// Day of the month, month 1-12 and years since 1900 of the picker's local date; 1, 1, 100
// (1 January 2000) without a control or a date.
void GetDateParts(const CDateTimeCtrl* control, uint8_t& day, uint8_t& month, uint8_t& yearsSince1900);
// The local-clock seconds of midnight of the picker's date.
LocalSeconds GetDayStart(const CDateTimeCtrl* control);
// hour x 3600 + minute x 60 + second of the picker's time; 0 without a control or a time.
LocalSeconds GetTimeOfDay(const CDateTimeCtrl* control);
// Shows a time value: a value below ten days is a time of day, shown on 11 January 1970. With
// timeFormat the picker switches from the long date to the time format. The fields of the
// value are shown as they are, in every time zone.
void SetDateTimeControl(LocalSeconds value, CDateTimeCtrl* control, bool timeFormat);
// The same for the dialog's picker with this id; nothing when the dialog has none.
void SetDlgItemDateTime(LocalSeconds value, CWnd* dialog, int id, bool timeFormat);
LocalSeconds GetDlgItemTimeOfDay(CWnd* dialog, int id);
LocalSeconds GetDlgItemDayStart(CWnd* dialog, int id);

// --- the data period dialogs' lists ---

// The four-item check list of the sources to generate from (words 641, 642, 643, 645 with the
// bits 1, 2, 4, 8 as item data), checked by the settings' generate-from bits.
void FillCheckList(CListCtrl& list, const HostSettings& settings);
// The OR of the item data of every checked item (0 for an empty list).
uint16_t GetCheckedBits(const CListCtrl& list);
// The 48 half-hours (words 669 and 670 with the hour); the entry pick becomes current (none
// when it is outside 0-47).
void FillHalfHourCombo(CComboBoxEx& combo, int pick);

// --- tabs ---

// The tab under the mouse at the last message, or -1 (the last tab whose item rectangle holds
// the cursor's x; the height is not tested).
int TabIndexAtCursor(const CTabCtrl& tab);
// The same for a screen position packed as GetMessagePos packs it (both halves signed).
int TabIndexAtPosition(const CTabCtrl& tab, DWORD packedScreenPosition);

// --- the map chooser ---

// Lists the maps and pictures of a folder: base names with a map file first (without
// extension), then pictures without a map file (with their extension), in the order found; the
// entry whose base name is pickName, or pickName without its extension (without regard to
// case), becomes current, else the first. Nothing without a combo box.
void FillMapCombo(CComboBoxEx* combo, const char* folder, const char* pickName);
