/*
 * Adds to the shared confirmation the live-update and stored-text switches. Behind the advanced
 * button it adds averaging with an hours/minutes/seconds sample rate and a start/end time window.
 * OnInitDialog starts with both check boxes off and the advanced part hidden. OnCommand toggles
 * that part, enables the rate and window edits by their check boxes and checks the rate edits on
 * focus loss. OnOK checks them again, refuses a zero rate while averaging is on, then writes the
 * switches and options and ends the dialog.
 */
#include "pick/tools/load_data_file_confirm_dlg.h"

#include <windows.h>

#include "pick/helpers/dialog_helpers.h"
#include "pick/tools/data_dialog_support.h"
#include "resources/resource_ids.h"
#include "storage/hostside/word_table.h"

CLoadDataFileConfirmDlg::CLoadDataFileConfirmDlg(const char* zoneCode, const char* zoneName, const char* locationNumber,
                                                 const char* locationName, const char* setId, const char* comment,
                                                 int liveUpdate, int loadStoredText, CWnd* parent)
    : CLoadConfirmDlgBase(IDD_LOAD_CONFIRM, zoneCode, zoneName, locationNumber, locationName, setId, comment, parent),
      m_bLiveUpdate(liveUpdate),
      m_bLoadStoredText(loadStoredText) {}

CLoadDataFileConfirmDlg::~CLoadDataFileConfirmDlg() = default;

BOOL CLoadDataFileConfirmDlg::OnInitDialog() {
    CLoadConfirmDlgBase::OnInitDialog();
    static constexpr DialogWord kLabels[] = {
        {IDC_LOAD_LIVE_UPDATE, 1661}, {IDC_LOAD_STORED_TEXT, 1439},
        {IDC_LOAD_RATE_LABEL, 1121},  {IDC_LOAD_RATE_FORMAT_LABEL, 1118},
        {IDC_LOAD_WINDOW, 1119},      {IDC_LOAD_WINDOW_END_LABEL, 1120},
        {IDC_LOAD_AVERAGE, 172},      {IDC_LOAD_INFO, 1854},
    };
    SetDialogWords(*this, kLabels);
    CheckDlgButton(IDC_LOAD_LIVE_UPDATE, m_bLiveUpdate ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_LOAD_STORED_TEXT, m_bLoadStoredText ? BST_CHECKED : BST_UNCHECKED);
    // Averaging and the window always start unchecked, whatever the load defaults say; the rate
    // and window times are still shown from the options.
    CheckDlgButton(IDC_LOAD_AVERAGE, BST_UNCHECKED);
    CheckDlgButton(IDC_LOAD_WINDOW, BST_UNCHECKED);
    ShowRateAndWindow(*this, m_Options);
    ShowAdvancedControls();
    EnableCheckedControls();
    return TRUE;
}

void CLoadDataFileConfirmDlg::ShowAdvancedControls() {
    // The button's caption swaps between two words for the shown and hidden states.
    SetDlgItemText(IDC_LOAD_ADVANCED, GetWord(m_bAdvanced ? 1659 : 1658));
    ShowControls(*this,
                 {IDC_LOAD_RATE_LABEL, IDC_LOAD_AVERAGE, IDC_RATE_HOURS, IDC_RATE_MINUTES, IDC_RATE_SECONDS,
                  IDC_RATE_COLON1, IDC_RATE_COLON2, IDC_LOAD_RATE_FORMAT_LABEL, IDC_LOAD_WINDOW,
                  IDC_LOAD_WINDOW_END_LABEL, IDC_WINDOW_START, IDC_WINDOW_END},
                 m_bAdvanced);
}

void CLoadDataFileConfirmDlg::EnableCheckedControls() {
    const bool average = IsDlgButtonChecked(IDC_LOAD_AVERAGE) == BST_CHECKED;
    const bool window = IsDlgButtonChecked(IDC_LOAD_WINDOW) == BST_CHECKED;
    EnableControls(*this, {IDC_RATE_HOURS, IDC_RATE_MINUTES, IDC_RATE_SECONDS, IDC_RATE_COLON1, IDC_RATE_COLON2},
                   average);
    EnableControls(*this, {IDC_WINDOW_START, IDC_WINDOW_END, IDC_LOAD_WINDOW_END_LABEL}, window);
}

bool CLoadDataFileConfirmDlg::CheckRateEdits() {
    // m_nChecking is raised while the shared check runs, so a focus loss caused by its message box
    // starts no second check.
    ++m_nChecking;
    const bool accepted = ::CheckRateEdits(*this, m_Options);
    --m_nChecking;
    return accepted;
}

void CLoadDataFileConfirmDlg::OnOK() {
    // A refused rate edit keeps the dialog open.
    if (!CheckRateEdits()) return;
    const bool average = IsDlgButtonChecked(IDC_LOAD_AVERAGE) == BST_CHECKED;
    // With averaging on, OK is refused while hours, minutes and seconds are all zero or below; for
    // example, 0:00:30 passes and 0:00:00 does not. Without averaging the rate is not tested here.
    if (average && m_Options.RateHours() <= 0 && m_Options.RateMinutes() <= 0 && m_Options.RateSeconds() <= 0) {
        return;
    }
    m_bLoadStoredText = IsDlgButtonChecked(IDC_LOAD_STORED_TEXT) == BST_CHECKED ? 1 : 0;
    m_bLiveUpdate = IsDlgButtonChecked(IDC_LOAD_LIVE_UPDATE) == BST_CHECKED ? 1 : 0;
    m_Options.SetAverage(average ? 1 : 0);
    m_Options.SetWindow(IsDlgButtonChecked(IDC_LOAD_WINDOW) == BST_CHECKED ? 1 : 0);
    // The window times are read even with the window off, so the options keep the typed times.
    ReadWindowTimes(*this, m_Options);
    // This is set before EndDialog, so the focus losses that closing causes run no rate check.
    m_bClosing = true;
    EndDialog(IDOK);
}

void CLoadDataFileConfirmDlg::OnCancel() {
    // Cancel skips the focus-loss checks the same way, so leaving raises no rate message.
    m_bClosing = true;
    CDialog::OnCancel();
}

BOOL CLoadDataFileConfirmDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == EN_KILLFOCUS && (id == IDC_RATE_HOURS || id == IDC_RATE_MINUTES || id == IDC_RATE_SECONDS)) {
        // A focus loss during closing or inside a running check is swallowed without a check.
        if (!m_bClosing && m_nChecking == 0) CheckRateEdits();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        if (id == IDC_LOAD_ADVANCED) {
            m_bAdvanced = !m_bAdvanced;
            ShowAdvancedControls();
            return TRUE;
        }
        if (id == IDC_LOAD_AVERAGE || id == IDC_LOAD_WINDOW) {
            EnableCheckedControls();
            return TRUE;
        }
    }
    return CLoadConfirmDlgBase::OnCommand(wParam, lParam);
}
