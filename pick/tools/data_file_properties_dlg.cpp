/*
 * Shows a data set's properties in a list with one column per channel and offers to repair its
 * headers. All input arrives in one DataFilePropertiesInput. The repair button, also reached by
 * Enter through OnOK, calls RepairDataSetHeaders and copies the location to the active mirror
 * folder when anything was attempted. It closes the dialog only when headers were written with no
 * failure, and the rechecked icon is left in resultIcon_ for the caller.
 */
#include "pick/tools/data_file_properties_dlg.h"

#include "classlib/cdata_exchange.h"
#include "classlib/cimage_list.h"
#include "classlib/cwait_cursor.h"
#include "pick/entry/call_state.h"
#include "pick/helpers/dialog_helpers.h"
#include "resources/resource_ids.h"
#include "storage/files/format_text.h"
#include "storage/hostside/error_box.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"
#include "storage/loggerdata/data_file_name.h"
#include "storage/locations/location_transfer.h"

namespace {
constexpr int kCaptionWord = 839;
constexpr int kRepairWord = 843;
constexpr int kCancelWord = 1;
constexpr int kHelpWord = 1826;
constexpr int kParametersWord = 514;
constexpr int kChannelColumnWord = 126;  // a format with the channel number
constexpr char kRepairFailedText[] = "Unable to write the header file:\n\n%s\n\nTHE DATA SET WAS NOT REPAIRED";
constexpr char kNothingRepairedText[] =
    "No channel of this data set has samples of its sample type in its data files: no header was "
    "written.\n\nTHE DATA SET WAS NOT REPAIRED";
}  // namespace

// resultIcon_ reads the moved-in input, so input_ must be declared ahead of it. Because it starts
// as the given icon, a cancelled dialog reports that icon unchanged.
CDataFilePropertiesDlg::CDataFilePropertiesDlg(DataFilePropertiesInput input)
    : CDialog(IDD_DATA_FILE_PROPERTIES, nullptr), input_(std::move(input)), resultIcon_(input_.icon) {}

CDataFilePropertiesDlg::~CDataFilePropertiesDlg() = default;

CString CDataFilePropertiesDlg::HeaderPath(int channel) const {
    return FirstPartPath(input_.folder, input_.setId, channel, kHeaderFileLetter);
}

void CDataFilePropertiesDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PROPERTIES_LIST, m_List);
}

BOOL CDataFilePropertiesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetWord(kCaptionWord));
    SetDialogWords(*this, {{IDOK, kRepairWord},
                           {IDCANCEL, kCancelWord},
                           {IDC_PROPERTIES_HELP, kHelpWord},
                           {IDC_PROPERTIES_PARAMETERS, kParametersWord}});
    // Nothing is re-timed from here.
    if (CWnd* timeAdjust = GetDlgItem(IDC_PROPERTIES_TIME_ADJUST)) {
        timeAdjust->EnableWindow(FALSE);
        timeAdjust->ShowWindow(SW_HIDE);
    }
    if (!input_.repairable) {
        if (CWnd* repair = GetDlgItem(IDOK)) repair->ShowWindow(SW_HIDE);
    }
    FillList();
    CenterWindow(CallParentWindow());
    return TRUE;
}

void CDataFilePropertiesDlg::FillList() {
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // Each column gets 3.5 twelfths of the client width. With integer widths, a 485-pixel client
    // gives 485 / 12 = 40, and 40 * 3.5 = 140.
    const int width = static_cast<int>(m_List.GetClientRect().Width() / 12 * 3.5);
    m_List.InsertColumn(0, input_.setId, LVCFMT_LEFT, width);
    int column = 1;
    for (const ChannelProperties& channel : input_.properties.channels) {
        m_List.InsertColumn(column++, FormatWord(GetWord(kChannelColumnWord), channel.channel), LVCFMT_LEFT, width);
    }
    const HostDatabase* host = CurrentDatabase();
    // Without a current database the date style falls back to 0.
    const int dateStyle = host ? host->Settings().DateStyle() : 0;
    int row = 0;
    for (const PropertyRow& property : DataSetPropertyRows(input_.properties, dateStyle)) {
        const int index = m_List.InsertItem(row++, GetWord(property.labelWord));
        int sub = 1;
        // Row values go to sub-items from column 1 on, since column 0 holds the row label.
        for (const CString& value : property.values) m_List.SetItemText(index, sub++, value);
    }
}

BOOL CDataFilePropertiesDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_PROPERTIES_PARAMETERS && HIWORD(wParam) == BN_CLICKED) {
        OnShowParameters();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CDataFilePropertiesDlg::OnOK() { OnRepair(); }

void CDataFilePropertiesDlg::OnRepair() {
    // Enter also reaches here: only a set that may be repaired is.
    if (!input_.repairable) return;
    DataSetRepairResult result;
    {
        // The wait cursor lasts only for the repair and the mirror copy, not for the message boxes
        // that follow.
        CWaitCursor wait;
        result = RepairDataSetHeaders(input_.folder, input_.setId, input_.repairs);
        const CString mirror = ActiveMirrorFolder();
        // The mirror copy runs when any header was written or a write failed. With neither,
        // nothing changed on disk, so nothing is sent.
        if (!mirror.IsEmpty() && (result.written > 0 || !result.failed.empty())) {
            CLocationTransferJob(mirror, input_.locationId).Run();
        }
    }
    if (!result.failed.empty()) {
        // Only the first failed path is named.
        ErrorBox(this, kRepairFailedText, result.failed.front());
        // The icon is rechecked even on failure, since headers written before the failure stay
        // written.
        if (input_.recheckIcon) resultIcon_ = input_.recheckIcon();
        return;
    }
    // Nothing written is nothing repaired: the set stays as it was, and so does the dialog.
    if (result.written == 0) {
        ErrorBox(this, kNothingRepairedText);
        return;
    }
    if (input_.recheckIcon) resultIcon_ = input_.recheckIcon();
    EndDialog(IDOK);
}

void CDataFilePropertiesDlg::OnShowParameters() {
    for (const ChannelProperties& channel : input_.properties.channels) {
        // The first channel numbered 1 or more picks the header. The loop returns after it whether
        // or not a viewer callback is set.
        if (channel.channel < 1) continue;
        if (input_.showParameters) input_.showParameters(this, input_.images, HeaderPath(channel.channel));
        return;
    }
}
