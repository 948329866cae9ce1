/*
 * Lets the user choose a time period and view options, either for a location's data or for a
 * function (one ID, or a group ID and a function ID). The constructor seeds m_Options from the
 * options passed in or from host defaults, and turns a between-dates record into picker form.
 * OnInitDialog fills the controls from m_Options. Edits are checked when they lose focus;
 * m_nChecking and m_bClosing keep a check from starting inside another check or while closing. OK
 * and the shortcut button run both checks, then ReadControls writes the controls back and turns
 * between-dates back into record form.
 */
#include "pick/tools/data_time_period_dialog.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "classlib/cdata_exchange.h"
#include "classlib/cwin_app.h"
#include "classlib/message_box.h"
#include "pick/helpers/dialog_helpers.h"
#include "pick/tools/create_desktop_shortcut_dlg.h"
#include "pick/tools/data_dialog_support.h"
#include "pick/tools/desktop_shortcut.h"
#include "pick/tools/picker_range.h"
#include "resources/resource_ids.h"
#include "storage/datasets/function_period_defaults.h"
#include "storage/files/format_text.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"
#include "storage/loggerdata/date_format.h"

namespace {

// Used both as the days edit's text limit and as the width passed to its number check.
constexpr int kDaysWidth = 5;
constexpr int kShortcutNameLimit = 99;
constexpr int kLocationIcon = 285;
constexpr int kFunctionIcon = 286;
// Half hours in a day, so valid day boundary indexes run from 0 to 47.
constexpr int kHalfHours = 48;

// The period types in the order of the period combo: text words, and which controls they show.
struct PeriodType {
    int32_t type;
    int word;
    int secondWord;  // 0: none; else the text is word + " " + secondWord
    bool days;
    int dateWord;  // 0: the date label is hidden
    bool firstDate;
    bool secondDate;
};
// Types missing from this table add no combo entry, get no selection and hide every period
// control.
constexpr PeriodType kPeriodTypes[] = {
    {0, 520, 0, false, 0, false, false},     {1, 523, 0, false, 0, false, false},
    {2, 521, 0, false, 0, false, false},     {3, 524, 0, false, 0, false, false},
    {4, 522, 0, false, 0, false, false},     {5, 525, 0, false, 0, false, false},
    {6, 526, 1663, true, 1656, true, false}, {7, 526, 1099, true, 1657, false, false},
    {9, 1932, 0, false, 1933, true, true},
};

// Linear search of the table. Null when the type is not listed.
const PeriodType* FindPeriodType(int32_t type) {
    for (const PeriodType& entry : kPeriodTypes) {
        if (entry.type == type) return &entry;
    }
    return nullptr;
}

// The static empty settings keep the returned reference valid when no database is open.
const HostSettings& SettingsOfCall() {
    static const HostSettings none;
    const HostDatabase* database = CurrentDatabase();
    return database ? database->Settings() : none;
}

// Clamps a 64-bit time to the 32-bit fields. For example, 3,000,000,000 becomes INT32_MAX.
int32_t ToField(LocalSeconds value) {
    return static_cast<int32_t>(std::clamp<LocalSeconds>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

CDataTimePeriodDialog::CDataTimePeriodDialog(int locationData, const char* firstId, const char* secondId,
                                             const ViewOptions* options, CWnd* parent)
    : CDialog(IDD_DATA_PERIOD, parent), m_bLocationData(locationData), m_strFirstId(firstId), m_strSecondId(secondId) {
    // All-zero options count as none, and the host defaults are used instead.
    if (options && !options->IsAllZero()) {
        m_Options = *options;
        // A record of two chosen days holds the midnight after the last day and the days both
        // counted: the pickers show the last and the first day.
        if (m_Options.PeriodType() == ViewOptions::kTypeBetweenDates) {
            // Example: a record holds days 3 and the midnight after the 12th. The pickers then get
            // days 2 and date 12th, and ShowSecondDate shows 12th minus 2 days, the 10th.
            // ReadControls turns this back into 3 days and the 13th.
            m_Options.SetDays(ToField(int64_t{m_Options.Days()} - 1));
            m_Options.SetDate(ToField(LocalSeconds{m_Options.Date()} - kSecondsPerDay));
        }
    } else {
        m_Options = ViewOptions::PeriodDefaults(SettingsOfCall());
    }
    // For a function, the header's averaging, window and rate settings replace those from the
    // options. The first ID counts as the group only when a second ID is given.
    if (!m_bLocationData) {
        const bool grouped = !m_strSecondId.IsEmpty();
        const FunctionPeriodDefaults defaults = ReadFunctionPeriodDefaults(
            FunctionHeaderFile(grouped ? m_strFirstId.GetString() : nullptr, grouped ? m_strSecondId : m_strFirstId));
        m_Options.SetAverage(defaults.averageOn);
        m_Options.SetWindow(defaults.windowOn);
        m_Options.SetWindowTimes(defaults.WindowStartSeconds(), defaults.WindowEndSeconds());
        m_Options.SetRate(defaults.rateHours, defaults.rateMinutes, defaults.rateSeconds);
    }
    // Only the low byte, read as signed, decides: 1 is on, while 0 and values with the top bit of
    // that byte set are off.
    m_bAverage = static_cast<int8_t>(m_Options.Average()) > 0 ? 1 : 0;
    m_bWindow = static_cast<int8_t>(m_Options.Window()) > 0 ? 1 : 0;
    // The advanced section opens when averaging or the window is on.
    m_bAdvanced = m_bAverage || m_bWindow;
}

CDataTimePeriodDialog::~CDataTimePeriodDialog() = default;

void CDataTimePeriodDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PERIOD_TYPE, m_PeriodCombo);
    DDX_Control(dx, IDC_PERIOD_CHANNEL, m_ChannelCombo);
    DDX_Control(dx, IDC_PERIOD_BOUNDARY, m_BoundaryCombo);
    DDX_Control(dx, IDC_PERIOD_GENERATE, m_GenerateList);
}

BOOL CDataTimePeriodDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_bLocationData) {
        SetWindowText(FormatWord(GetWord(1857), LocationId()));
    } else {
        SetWindowText(FormatWord(GetWord(1858), m_strFirstId + " " + m_strSecondId));
    }
    SetDlgItemText(IDC_PERIOD_INFO, GetWord(m_bLocationData ? 1855 : 1856));
    // The icon is loaded shared, so it is not destroyed here. When loading fails, the static keeps
    // its template icon.
    if (HICON icon = static_cast<HICON>(::LoadImageA(GetResourceHandle(),
                                                     MAKEINTRESOURCEA(m_bLocationData ? kLocationIcon : kFunctionIcon),
                                                     IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED))) {
        SendDlgItemMessage(IDC_PERIOD_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon));
    }
    static constexpr DialogWord kLabels[] = {
        {IDC_PERIOD_LABEL, 1098},
        {IDC_PERIOD_DAYS_LABEL, 1655},
        {IDC_PERIOD_CHANNEL_LABEL, 170},
        {IDC_RATE_LABEL, 1121},
        {IDC_RATE_FORMAT_LABEL, 1118},
        {IDC_PERIOD_WINDOW, 1119},
        {IDC_PERIOD_WINDOW_END_LABEL, 1120},
        {IDC_PERIOD_AVERAGE, 172},
        {IDC_PERIOD_GENERATE_LABEL, 640},
        {IDC_PERIOD_BOUNDARY_LABEL, 653},
        {IDOK, 0},
        {IDCANCEL, 1},
        {IDC_PERIOD_SHORTCUT, 1878},
    };
    SetDialogWords(*this, kLabels);

    FillPeriodCombo();
    if (m_bLocationData) {
        const CString id = LocationId();
        // Channels are taken from the location folder's headers that match the pattern, and the
        // options' channel is preselected.
        FillChannelCombo(m_ChannelCombo, HeaderChannels(LocationFolderOf(id), "A????"), id, m_Options.Channel());
    } else {
        ShowControls(*this, {IDC_PERIOD_CHANNEL, IDC_PERIOD_CHANNEL_LABEL}, false);
    }

    SendDlgItemMessage(IDC_PERIOD_DAYS, EM_LIMITTEXT, kDaysWidth);
    CString text;
    text.Format("%d", m_Options.Days());
    SetDlgItemText(IDC_PERIOD_DAYS, text);
    ShowRateAndWindow(*this, m_Options);
    CheckDlgButton(IDC_PERIOD_AVERAGE, m_bAverage ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PERIOD_WINDOW, m_bWindow ? BST_CHECKED : BST_UNCHECKED);

    // Both pickers are limited before any date is put in.
    LimitDatePicker(*this, IDC_PERIOD_FIRST_DATE);
    LimitDatePicker(*this, IDC_PERIOD_SECOND_DATE);
    SetDatePicker(*this, IDC_PERIOD_FIRST_DATE, m_Options.Date());
    ShowSecondDate();

    FillHalfHourCombo(m_BoundaryCombo, m_Options.DayBoundary());
    FillCheckList(m_GenerateList, SettingsOfCall());

    // Visibility is set before enabling. EnableCheckedControls reads the check boxes set just
    // above, so it must come after them.
    ShowAdvancedControls();
    ShowPeriodControls();
    EnableCheckedControls();
    CentreOnCallParent(*this);
    return TRUE;
}

// When the options' type is not in the table, current stays -1 and the combo shows no selection.
void CDataTimePeriodDialog::FillPeriodCombo() {
    m_PeriodCombo.ResetContent();
    int current = -1;
    for (const PeriodType& entry : kPeriodTypes) {
        CString text = GetWord(entry.word);
        if (entry.secondWord) text = text + " " + GetWord(entry.secondWord);
        const int index = m_PeriodCombo.AddString(text);
        m_PeriodCombo.SetItemData(index, static_cast<DWORD_PTR>(entry.type));
        if (entry.type == m_Options.PeriodType()) current = index;
    }
    m_PeriodCombo.SetCurSel(current);
}

void CDataTimePeriodDialog::ShowPeriodControls() {
    // Fallback that hides the days, date label and both pickers.
    static constexpr PeriodType kNone = {-1, 0, 0, false, 0, false, false};
    const PeriodType* entry = FindPeriodType(m_Options.PeriodType());
    if (!entry) entry = &kNone;
    ShowControls(*this, {IDC_PERIOD_DAYS, IDC_PERIOD_DAYS_LABEL}, entry->days);
    ShowControls(*this, {IDC_PERIOD_DATE_LABEL}, entry->dateWord != 0);
    if (entry->dateWord) SetDlgItemText(IDC_PERIOD_DATE_LABEL, GetWord(entry->dateWord));
    ShowControls(*this, {IDC_PERIOD_FIRST_DATE}, entry->firstDate);
    ShowControls(*this, {IDC_PERIOD_SECOND_DATE}, entry->secondDate);
}

void CDataTimePeriodDialog::ShowAdvancedControls() {
    SetDlgItemText(IDC_PERIOD_ADVANCED, GetWord(m_bAdvanced ? 1659 : 1658));
    ShowControls(*this,
                 {IDC_RATE_LABEL, IDC_PERIOD_AVERAGE, IDC_RATE_HOURS, IDC_RATE_MINUTES, IDC_RATE_SECONDS,
                  IDC_RATE_COLON1, IDC_RATE_COLON2, IDC_RATE_FORMAT_LABEL, IDC_PERIOD_WINDOW,
                  IDC_PERIOD_WINDOW_END_LABEL, IDC_WINDOW_START, IDC_WINDOW_END, IDC_PERIOD_GENERATE_LABEL,
                  IDC_PERIOD_GENERATE, IDC_PERIOD_BOUNDARY_LABEL, IDC_PERIOD_BOUNDARY},
                 m_bAdvanced);
}

void CDataTimePeriodDialog::EnableCheckedControls() {
    // The members mirror the check boxes, so they are read back here before enabling.
    m_bAverage = IsDlgButtonChecked(IDC_PERIOD_AVERAGE) == BST_CHECKED ? 1 : 0;
    m_bWindow = IsDlgButtonChecked(IDC_PERIOD_WINDOW) == BST_CHECKED ? 1 : 0;
    EnableControls(*this, {IDC_RATE_HOURS, IDC_RATE_MINUTES, IDC_RATE_SECONDS, IDC_RATE_COLON1, IDC_RATE_COLON2},
                   m_bAverage != 0);
    EnableControls(*this, {IDC_WINDOW_START, IDC_WINDOW_END, IDC_PERIOD_WINDOW_END_LABEL}, m_bWindow != 0);
}

void CDataTimePeriodDialog::ShowSecondDate() {
    // The second picker shows Date minus Days whole days; Date the 10th with Days 7 gives the 3rd.
    // It is set even when the type hides it.
    SetDatePicker(*this, IDC_PERIOD_SECOND_DATE,
                  LocalSeconds{m_Options.Date()} - LocalSeconds{m_Options.Days()} * kSecondsPerDay);
}

bool CDataTimePeriodDialog::CheckDaysEdit() {
    // The days edit is there only for the types that count days back from a date.
    const PeriodType* entry = FindPeriodType(m_Options.PeriodType());
    if (!entry || !entry->days) return true;
    // While the counter is above zero, OnCommand starts no further check on a kill-focus notice.
    ++m_nChecking;
    int32_t days = m_Options.Days();
    const bool accepted = CheckNumberEdit(*this, IDC_PERIOD_DAYS, kDaysWidth, 1, kMaxDays, "%d", days);
    --m_nChecking;
    // Whatever value the check left in days is stored and the second picker is redrawn, whether or
    // not it was accepted.
    m_Options.SetDays(days);
    ShowSecondDate();
    return accepted;
}

bool CDataTimePeriodDialog::CheckRateEdits() {
    ++m_nChecking;
    const bool accepted = ::CheckRateEdits(*this, m_Options);
    --m_nChecking;
    return accepted;
}

bool CDataTimePeriodDialog::ReadControls() {
    const bool average = IsDlgButtonChecked(IDC_PERIOD_AVERAGE) == BST_CHECKED;
    // Averaging with hours, minutes and seconds all at zero or less is refused before anything is
    // written, and the dialog stays open.
    if (average && m_Options.RateHours() <= 0 && m_Options.RateMinutes() <= 0 && m_Options.RateSeconds() <= 0) {
        return false;
    }
    const LocalSeconds first = GetDlgItemDayStart(this, IDC_PERIOD_FIRST_DATE);
    m_Options.SetDate(ToField(first));
    m_Options.SetAverage(average ? 1 : 0);
    m_Options.SetWindow(IsDlgButtonChecked(IDC_PERIOD_WINDOW) == BST_CHECKED ? 1 : 0);
    ReadWindowTimes(*this, m_Options);
    m_Options.SetGenerateFrom(GetCheckedBits(m_GenerateList));
    if (m_Options.PeriodType() == ViewOptions::kTypeBetweenDates) {
        // Whichever picker holds the later day, that day is the last one.
        const LocalSeconds second = GetDlgItemDayStart(this, IDC_PERIOD_SECOND_DATE);
        const LocalSeconds last = std::max(first, second);
        const LocalSeconds firstDay = std::min(first, second);
        // Example: pickers on the 12th and the 10th give days (12-10)+1 = 3 and date the 13th,
        // whichever picker holds which day.
        m_Options.SetDays(ToField((last - firstDay) / kSecondsPerDay + 1));
        m_Options.SetDate(ToField(last + kSecondsPerDay));
    }
    // The day boundary chosen in the half-hour combo is kept.
    const int boundary = m_BoundaryCombo.GetCurSel();
    // No selection (-1) or an index outside 0..47 keeps the boundary already in the options.
    if (boundary >= 0 && boundary < kHalfHours) m_Options.SetDayBoundary(boundary);
    return true;
}

void CDataTimePeriodDialog::OnOK() {
    // A value typed and confirmed with Enter is checked as on leaving its edit, never dropped.
    const bool days = CheckDaysEdit();
    const bool rates = CheckRateEdits();
    if (!days || !rates || !ReadControls()) return;
    m_bClosing = true;
    EndDialog(IDOK);
}

void CDataTimePeriodDialog::OnCancel() {
    // Set first, so kill-focus notices sent while the dialog closes start no checks.
    m_bClosing = true;
    CDialog::OnCancel();
}

BOOL CDataTimePeriodDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    const bool checksRun = !m_bClosing && m_nChecking == 0;
    switch (code) {
    case CBN_SELCHANGE:
        if (id == IDC_PERIOD_TYPE) {
            const int index = m_PeriodCombo.GetCurSel();
            // The item data is the period type stored by FillPeriodCombo.
            if (index >= 0) m_Options.SetPeriodType(static_cast<int32_t>(m_PeriodCombo.GetItemData(index)));
            ShowPeriodControls();
            return TRUE;
        }
        if (id == IDC_PERIOD_CHANNEL) {
            const int index = m_ChannelCombo.GetCurSel();
            if (index >= 0) m_Options.SetChannel(static_cast<int32_t>(m_ChannelCombo.GetItemData(index)));
            return TRUE;
        }
        break;
    case EN_KILLFOCUS:
        if (id == IDC_PERIOD_DAYS) {
            // The notice is handled here whether or not the check runs, so the base never sees it.
            if (checksRun) CheckDaysEdit();
            return TRUE;
        }
        if (id == IDC_RATE_HOURS || id == IDC_RATE_MINUTES || id == IDC_RATE_SECONDS) {
            if (checksRun) CheckRateEdits();
            return TRUE;
        }
        break;
    case BN_CLICKED:
        switch (id) {
        case IDC_PERIOD_ADVANCED:
            m_bAdvanced = !m_bAdvanced;
            ShowAdvancedControls();
            return TRUE;
        case IDC_PERIOD_AVERAGE:
        case IDC_PERIOD_WINDOW: EnableCheckedControls(); return TRUE;
        case IDC_PERIOD_SHORTCUT: OnShortcutButton(); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CDataTimePeriodDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_PERIOD_FIRST_DATE &&
        (header->code == NM_KILLFOCUS || header->code == DTN_DATETIMECHANGE)) {
        // Only the first picker updates Date at once; the second is read in ReadControls.
        m_Options.SetDate(ToField(GetDlgItemDayStart(this, IDC_PERIOD_FIRST_DATE)));
        *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CDataTimePeriodDialog::OnShortcutButton() {
    // The same checks and read as OK, so the shortcut is built from the current controls; the
    // dialog stays open afterwards.
    const bool days = CheckDaysEdit();
    const bool rates = CheckRateEdits();
    if (!days || !rates || !ReadControls()) return;
    CString defaultName;
    if (m_bLocationData) {
        defaultName = FormatWord("%s %s", GetWord(851), LocationId());
    } else {
        defaultName = FormatWord("%s %s", GetWord(1046), m_strFirstId + " " + m_strSecondId);
    }
    // The default name is cut to 99 characters.
    defaultName = defaultName.Left(kShortcutNameLimit);
    auto nameDialog = std::make_unique<CCreateDesktopShortcutDlg>(defaultName, nullptr);
    if (nameDialog->DoModal() != IDOK) return;
    // The name is copied before the name dialog is destroyed.
    const CString name = nameDialog->m_strName;
    nameDialog.reset();

    ShortcutArguments arguments;
    // A location, a function within a group when a second ID is set, or a lone function.
    if (m_bLocationData) {
        arguments.form = ShortcutArguments::Form::Location;
    } else if (!m_strSecondId.IsEmpty()) {
        arguments.form = ShortcutArguments::Form::FunctionInGroup;
    } else {
        arguments.form = ShortcutArguments::Form::Function;
    }
    arguments.firstId = m_strFirstId;
    arguments.secondId = m_strSecondId;
    arguments.channel = m_Options.Channel();
    arguments.periodType = m_Options.PeriodType();
    arguments.days = m_Options.Days();
    // After ReadControls, a between-dates period's Date is the midnight after its last day,
    // formatted in the host's date style.
    FormatDate(m_Options.Date(), arguments.dateText, SettingsOfCall().DateStyle());
    CString line;
    // When the arguments cannot be formatted, no shortcut is made and nothing is shown.
    if (!arguments.Format(line)) return;
    // The confirmation appears only when the shortcut call returns 1.
    if (CreateDesktopShortcut(this, name, kShortcutDescription, line) == 1) {
        ShowMessageBox(m_hWnd, name, GetWord(1881), MB_OK);
    }
}
