/*
 * Free helpers shared by the data dialogs. HeaderChannels turns a location folder's part-001
 * header files into a channel bit mask, which FillChannelCombo lists with names from the
 * location's record. CheckNumberEdit validates one edit and rewrites it. CheckRateEdits runs it
 * over the three rate edits that ShowRateAndWindow filled, and ReadWindowTimes takes the window
 * pickers back into the options.
 */
#include "pick/tools/data_dialog_support.h"

#include <windows.h>

#include <memory>

#include "classlib/ccombo_box.h"
#include "classlib/cdialog.h"
#include "pick/entry/call_state.h"
#include "pick/helpers/dialog_helpers.h"
#include "resources/resource_ids.h"
#include "storage/datasets/data_set_header.h"
#include "storage/files/file_finder.h"
#include "storage/files/format_text.h"
#include "storage/files/parse_int.h"
#include "storage/hostside/error_box.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/location_database.h"
#include "storage/locations/location_record.h"
#include "storage/locations/location_rules.h"

namespace {

// Channel c is bit c - 1 of a uint64_t, so 64 channels fill the mask.
constexpr int kListedChannels = 64;
constexpr int kNamedChannels = 16;
constexpr int kHoursWidth = 5;
constexpr int kMinutesWidth = 2;
constexpr int32_t kMaxRateHours = 99999;
constexpr int32_t kMaxRateMinutes = 59;

}  // namespace

uint64_t HeaderChannels(const char* folder, const char* setPrefix) {
    uint64_t channels = 0;
    // A null or empty folder, or a null prefix, yields an empty mask.
    if (!folder || !*folder || !setPrefix) return channels;
    CString pattern;
    pattern.Format("%s\\%s001.??H", folder, setPrefix);
    CFileFinder finder;
    // FindNextFile is called before the current match is read. Its result only decides whether the
    // loop runs again, so the last match is still handled.
    for (BOOL more = finder.FindFile(pattern); more;) {
        more = finder.FindNextFile();
        if (finder.IsDirectory()) continue;
        const char* name = finder.GetFoundName(true);
        const int channel = HeaderNameChannel(name);
        if (channel < 1 || channel > kListedChannels) continue;
        // The search's '?' also matches shorter names: the prefix must match character by character.
        bool matches = true;
        // A '?' in the prefix accepts any character; the loop stops at the prefix's end or at the
        // first mismatch.
        for (int i = 0; setPrefix[i] && matches; ++i) {
            matches = setPrefix[i] == '?' || setPrefix[i] == name[i];
        }
        // Channel 3, for example, sets bit 2 (value 4).
        if (matches) channels |= uint64_t{1} << (channel - 1);
    }
    finder.Close();
    return channels;
}

void FillChannelCombo(CComboBox& combo, uint64_t channels, const char* locationId, int32_t selected) {
    combo.ResetContent();
    auto record = std::make_unique<LocationRecord>();
    bool named = false;
    // The record is read only when there is a channel to name and an ID; a failed read leaves
    // every name empty.
    if (channels && locationId && *locationId) {
        const HostDatabase* database = CurrentDatabase();
        std::unique_ptr<LocationDatabase> locations =
            OpenLocationDatabase(database ? database->DataFolder() : CString(), true);
        named = locations->ReadLocation(locationId, *record) == 0;
        CloseLocationDatabase(*locations);
    }
    // Stays -1 when no item's data equals selected, and SetCurSel(-1) then leaves nothing
    // selected.
    int current = -1;
    auto add = [&](const CString& text, int32_t data) {
        const int index = combo.AddString(text);
        combo.SetItemData(index, static_cast<DWORD_PTR>(data));
        if (data == selected) current = index;
    };
    // Channels are listed in ascending order: a mask of 5 lists channel 1 (data 0), then channel 3
    // (data 2).
    for (int channel = 1; channel <= kListedChannels; ++channel) {
        if (!(channels & (uint64_t{1} << (channel - 1)))) continue;
        const CString name = named && channel <= kNamedChannels ? record->ChannelName(channel - 1) : CString();
        add(FormatWord(GetWord(126), channel) + " - " + name, channel - 1);
    }
    // The final entry carries -1, so a selected value of -1 makes it current.
    add(CString(GetWord(131)), -1);
    combo.SetCurSel(current);
}

CString LocationFolderOf(const char* locationId) {
    CString folder;
    if (!locationId || !DataLocationFolderPath(nullptr, nullptr, locationId, folder)) return CString();
    return folder;
}

void ShowControls(CWnd& dialog, std::initializer_list<int> ids, bool show) {
    for (const int id : ids) {
        if (HWND control = ::GetDlgItem(dialog.m_hWnd, id)) ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
    }
}

void EnableControls(CWnd& dialog, std::initializer_list<int> ids, bool enable) {
    for (const int id : ids) {
        if (HWND control = ::GetDlgItem(dialog.m_hWnd, id)) ::EnableWindow(control, enable ? TRUE : FALSE);
    }
}

bool CheckNumberEdit(CDialog& dialog, int id, int width, int32_t low, int32_t high, const char* format,
                     int32_t& stored) {
    CString typed;
    dialog.GetDlgItemText(id, typed);
    // Only the first width characters count: with width 2, typed 123 is read as 12.
    CString text = typed.Left(width);
    const int64_t value = ParseStrictInt(text, high);
    const bool accepted = value >= low && value <= high;
    if (accepted) stored = static_cast<int32_t>(value);
    // The edit shows the kept value before the message, so the focus that the message takes
    // from the edit finds nothing more to check.
    CString shown;
    // On refusal, stored still holds its earlier value, so the edit is reset to it: minutes at 30
    // with 75 typed shows 30 again.
    shown.Format(format, stored);
    dialog.SetDlgItemText(id, shown);
    // The message quotes the full typed text, not the cut one.
    if (!accepted) ErrorBox(&dialog, GetWord(547), typed.GetString(), low, high);
    return accepted;
}

void ShowRateAndWindow(CDialog& dialog, const ViewOptions& options) {
    struct Edit {
        int id;
        int width;
        int32_t value;
    };
    const Edit edits[] = {{IDC_RATE_HOURS, kHoursWidth, options.RateHours()},
                          {IDC_RATE_MINUTES, kMinutesWidth, options.RateMinutes()},
                          {IDC_RATE_SECONDS, kMinutesWidth, options.RateSeconds()}};
    for (const Edit& edit : edits) {
        dialog.SendDlgItemMessage(edit.id, EM_LIMITTEXT, static_cast<WPARAM>(edit.width));
        CString text;
        text.Format("%02d", edit.value);
        dialog.SetDlgItemText(edit.id, text);
    }
    SetDlgItemDateTime(options.WindowStart(), &dialog, IDC_WINDOW_START, true);
    SetDlgItemDateTime(options.WindowEnd(), &dialog, IDC_WINDOW_END, true);
}

bool CheckRateEdits(CDialog& dialog, ViewOptions& options) {
    int32_t hours = options.RateHours();
    int32_t minutes = options.RateMinutes();
    int32_t seconds = options.RateSeconds();
    // Each call comes before && accepted, so every edit is checked and rewritten even after an
    // earlier refusal.
    bool accepted = CheckNumberEdit(dialog, IDC_RATE_HOURS, kHoursWidth, 0, kMaxRateHours, "%02d", hours);
    accepted =
        CheckNumberEdit(dialog, IDC_RATE_MINUTES, kMinutesWidth, 0, kMaxRateMinutes, "%02d", minutes) && accepted;
    accepted =
        CheckNumberEdit(dialog, IDC_RATE_SECONDS, kMinutesWidth, 0, kMaxRateMinutes, "%02d", seconds) && accepted;
    // Refused fields keep their earlier values, and the rate is set even when false is returned.
    options.SetRate(hours, minutes, seconds);
    return accepted;
}

void ReadWindowTimes(CDialog& dialog, ViewOptions& options) {
    options.SetWindowTimes(static_cast<int32_t>(GetDlgItemTimeOfDay(&dialog, IDC_WINDOW_START)),
                           static_cast<int32_t>(GetDlgItemTimeOfDay(&dialog, IDC_WINDOW_END)));
}

void CentreOnCallParent(CWnd& dialog) {
    CWnd* parent = CallParentWindow();
    dialog.CenterWindow(parent && parent->IsWindow() ? parent : nullptr);
}
