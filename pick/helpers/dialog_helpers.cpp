#include "pick/helpers/dialog_helpers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "classlib/ccombo_box_ex.h"
#include "classlib/cdate_time_ctrl.h"
#include "classlib/cfile_find.h"
#include "classlib/clist_ctrl.h"
#include "classlib/ctab_ctrl.h"
#include "classlib/cwnd.h"
#include "storage/files/format_text.h"
#include "storage/hostside/host_settings.h"
#include "storage/loggerdata/logger_time_helper.h"
#include "storage/hostside/word_table.h"

namespace {

int Directed(int result, int direction) { return direction == 2 ? -result : result; }

// The picker's value, when it shows one.
bool ReadPicker(const CDateTimeCtrl* control, SYSTEMTIME& time) {
    return control && control->m_hWnd && control->GetTime(&time) == GDT_VALID;
}

CDateTimeCtrl* PickerOf(CWnd* dialog, int id) {
    if (!dialog || !dialog->m_hWnd) return nullptr;
    return CWnd::FromHandleAs<CDateTimeCtrl>(::GetDlgItem(dialog->m_hWnd, id));
}

}  // namespace

// --- word texts ---

void SetDialogWords(CWnd& dialog, std::span<const DialogWord> words) {
    for (const DialogWord& word : words) dialog.SetDlgItemText(word.id, GetWord(word.word));
}

void SetDialogWords(CWnd& dialog, std::initializer_list<DialogWord> words) {
    SetDialogWords(dialog, std::span<const DialogWord>(words.begin(), words.size()));
}

// --- comparisons ---

int CompareIds(const char* a, const char* b, int direction) {
    if (!a || !b) return 0;
    int result = 0;
    for (size_t i = 0; a[i] != '\0' && result == 0; ++i) {
        if (a[i] == b[i]) continue;  // b ends no later than here: its terminator differs
        if (a[i] == '_') result = -1;
        else if (b[i] == '_') result = 1;
        else result = static_cast<signed char>(a[i]) > static_cast<signed char>(b[i]) ? 1 : -1;
    }
    return Directed(result, direction);
}

int CompareNames(const char* a, const char* b, int direction) {
    if (!a || !b) return 0;
    return Directed(CompareTextNoCase(a, b), direction);
}

// --- date-time pickers ---

void GetDateParts(const CDateTimeCtrl* control, uint8_t& day, uint8_t& month, uint8_t& yearsSince1900) {
    SYSTEMTIME time{};
    if (!ReadPicker(control, time)) {
        day = 1;
        month = 1;
        yearsSince1900 = 100;
        return;
    }
    day = static_cast<uint8_t>(time.wDay);
    month = static_cast<uint8_t>(time.wMonth);
    yearsSince1900 = static_cast<uint8_t>(time.wYear - 1900);
}

LocalSeconds GetDayStart(const CDateTimeCtrl* control) {
    uint8_t day = 0, month = 0, years = 0;
    GetDateParts(control, day, month, years);
    return MakeDayTime(years, month, day);
}

LocalSeconds GetTimeOfDay(const CDateTimeCtrl* control) {
    SYSTEMTIME time{};
    if (!ReadPicker(control, time)) return 0;
    return TimeOfDaySeconds(time.wHour, time.wMinute, time.wSecond);
}

void SetDateTimeControl(LocalSeconds value, CDateTimeCtrl* control, bool timeFormat) {
    constexpr LocalSeconds kTenDays = 10 * kSecondsPerDay;
    if (value < kTenDays) value += kTenDays;  // a time of day alone shows on 11 January 1970
    const LoggerTime parts = CLoggerTimeHelper::ToLoggerTime(value);
    // The local date and time of the value's fields, given to the picker field by field: no
    // conversion through the time zone can move a time that falls into a daylight-saving gap.
    SYSTEMTIME shown{};
    shown.wYear = static_cast<WORD>(parts.year < 50 ? 2000 + parts.year : 1900 + parts.year);
    shown.wMonth = parts.month;
    shown.wDay = parts.day;
    shown.wHour = parts.hour;
    shown.wMinute = parts.minute;
    shown.wSecond = parts.second;
    if (!control || !control->m_hWnd) return;
    if (timeFormat) control->ModifyStyle(DTS_LONGDATEFORMAT, DTS_TIMEFORMAT);
    control->SetTime(&shown);
}

void SetDlgItemDateTime(LocalSeconds value, CWnd* dialog, int id, bool timeFormat) {
    if (CDateTimeCtrl* picker = PickerOf(dialog, id)) SetDateTimeControl(value, picker, timeFormat);
}

LocalSeconds GetDlgItemTimeOfDay(CWnd* dialog, int id) { return GetTimeOfDay(PickerOf(dialog, id)); }

LocalSeconds GetDlgItemDayStart(CWnd* dialog, int id) { return GetDayStart(PickerOf(dialog, id)); }

// --- the data period dialogs' lists ---

void FillCheckList(CListCtrl& list, const HostSettings& settings) {
    struct Choice {
        int word;
        uint16_t bit;
    };
    static constexpr Choice kChoices[] = {{641, 1}, {642, 2}, {643, 4}, {645, 8}};

    list.InsertColumn(0, "", LVCFMT_LEFT, list.GetClientRect().Width() / 12 * 10);
    list.DeleteAllItems();
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_SUBITEMIMAGES);
    list.SetRedraw(FALSE);
    const uint16_t checked = settings.GenerateFromBits();
    for (int i = 0; i < 4; ++i) {
        const int row = list.InsertItem(i, GetWord(kChoices[i].word));
        list.SetItemData(row, kChoices[i].bit);
        list.SetCheck(row, (checked & kChoices[i].bit) != 0);
    }
    list.SetRedraw(TRUE);
}

uint16_t GetCheckedBits(const CListCtrl& list) {
    uint16_t bits = 0;
    for (int row = 0, count = list.GetItemCount(); row < count; ++row) {
        if (list.GetCheck(row)) bits = static_cast<uint16_t>(bits | list.GetItemData(row));
    }
    return bits;
}

namespace {
// A half-hour's text: the word takes the hour twice, as printf would; a word with a single
// conversion takes only the first (printf leaves an unused argument alone).
CString HalfHourText(const char* word, int hour) {
    const CString both = FormatWord(word, hour, hour);
    const std::string number = std::to_string(hour);
    const CString refused = CString(word ? word : "") + " " + number.c_str() + " " + number.c_str();
    if (both != refused.Left(kFormatTextLimit)) return both;  // the word took both
    const CString one = FormatWord(word, hour);
    const CString refusedOne = CString(word ? word : "") + " " + number.c_str();
    return one != refusedOne.Left(kFormatTextLimit) ? one : both;
}
}  // namespace

void FillHalfHourCombo(CComboBoxEx& combo, int pick) {
    while (combo.GetCount() > 0 && combo.DeleteItem(0) != CB_ERR) {
    }
    for (int i = 0; i < 48; ++i) {
        const CString text = HalfHourText(GetWord(i % 2 == 0 ? 669 : 670), i / 2);
        combo.InsertItem(CBEIF_TEXT, i, text);
        if (i == pick) combo.SetCurSel(i);
    }
}

// --- tabs ---

int TabIndexAtPosition(const CTabCtrl& tab, DWORD packedScreenPosition) {
    // Screen coordinates left of the primary monitor are negative: the half is signed.
    const int x = static_cast<short>(LOWORD(packedScreenPosition)) - tab.GetWindowRect().left;
    int found = -1;
    for (int i = 0, count = tab.GetItemCount(); i < count; ++i) {
        RECT item{};
        if (tab.GetItemRect(i, &item) && x >= item.left && x <= item.right) found = i;
    }
    return found;
}

int TabIndexAtCursor(const CTabCtrl& tab) { return TabIndexAtPosition(tab, ::GetMessagePos()); }

// --- the map chooser ---

void FillMapCombo(CComboBoxEx* combo, const char* folder, const char* pickName) {
    if (!combo) return;
    struct MapName {
        std::string base;
        std::string extension;
    };
    std::vector<MapName> names;
    CFileFind finder;
    BOOL more = finder.FindFile(CString(folder ? folder : "") + "\\*.???");
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDirectory()) continue;
        CString name = finder.GetFileName();
        name.MakeUpper();
        const int length = name.GetLength();
        if (length <= 4 || name[length - 4] != '.') continue;
        const std::string extension = name.Right(3).str();
        if (extension != "MAP" && extension != "JPG" && extension != "GIF" && extension != "BMP") continue;
        const std::string base = name.Left(length - 4).str();
        auto same = std::find_if(names.begin(), names.end(), [&](const MapName& n) { return n.base == base; });
        if (same == names.end()) names.push_back({base, extension});
        else if (extension == "MAP") same->extension = extension;  // a map file makes it a map
    }

    combo->ResetContent();
    std::vector<std::string> shownBases;  // the base name of each entry, in entry order
    for (const MapName& map : names) {
        if (map.extension != "MAP") continue;
        combo->InsertItem(CBEIF_TEXT, -1, map.base.c_str());
        shownBases.push_back(map.base);
    }
    for (const MapName& picture : names) {
        if (picture.extension == "MAP") continue;
        combo->InsertItem(CBEIF_TEXT, -1, (picture.base + "." + picture.extension).c_str());
        shownBases.push_back(picture.base);
    }
    if (shownBases.empty()) return;
    // The name to pick may carry an extension ("Coast.map", "COAST.JPG"): its base name is
    // compared, or the whole name when that is a base name with dots of its own. Entries are
    // matched by the base name they were made from, never by cutting their text.
    const std::string whole = pickName ? pickName : "";
    std::string pickBase = whole;
    const size_t dot = pickBase.find_last_of('.');
    if (dot != std::string::npos && pickBase.find_first_of("\\/", dot) == std::string::npos) pickBase.resize(dot);
    auto entryOf = [&](const std::string& base) {
        const auto found = std::find_if(shownBases.begin(), shownBases.end(),
                                        [&](const std::string& shown) { return CompareTextNoCase(shown, base) == 0; });
        return found == shownBases.end() ? -1 : static_cast<int>(found - shownBases.begin());
    };
    int current = entryOf(whole);
    if (current < 0) current = entryOf(pickBase);
    if (current < 0) current = 0;
    combo->SetCurSel(current);
}
