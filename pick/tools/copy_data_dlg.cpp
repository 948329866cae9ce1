/*
 * Runs the copy tool over the location and listed data sets held by the base CDataSetsToolDlg,
 * adding the target folder edit and its Browse button. OK reads the folder from the edit and
 * builds a copy request from the location's zone code and number and each listed set's ID. It
 * closes only when CopyDataSetsToFolder reports success, and that function's error texts appear in
 * a box over the dialog.
 */
#include "pick/tools/copy_data_dlg.h"

#include "classlib/cdata_exchange.h"
#include "pick/entry/call_state.h"
#include "pick/helpers/dialog_helpers.h"
#include "pick/tools/folder_dialog.h"
#include "resources/resource_ids.h"
#include "storage/datasets/data_set_copy.h"
#include "storage/hostside/error_box.h"
#include "storage/hostside/word_table.h"

namespace {
constexpr int kCaptionWord = 831;
constexpr int kOkWord = 0;
constexpr int kCancelWord = 1;
constexpr int kGroupWord = 832;
constexpr int kHelpWord = 1847;
constexpr int kFolderLabelWord = 833;
constexpr int kBrowseWord = 528;
constexpr int kSetsGroupWord = 834;
constexpr int kBrowseTitleWord = 2055;
}  // namespace

CCopyDataDlg::CCopyDataDlg(const DataSetLocation& location, DataSetListItems& sets, CImageList* images, CWnd* parent)
    : CDataSetsToolDlg(IDD_COPY_DATA, IDC_COPY_LIST, location, sets, images, parent) {}

CCopyDataDlg::~CCopyDataDlg() = default;

// Forwards to the global function of the same name; the scope operator keeps the call from
// resolving to this member.
int CCopyDataDlg::CopyDataSetFiles(const char* sourceFolder, const char* targetFolder, const char* setId) {
    return ::CopyDataSetFiles(sourceFolder, targetFolder, setId);
}

void CCopyDataDlg::DoDataExchange(CDataExchange* dx) {
    CDataSetsToolDlg::DoDataExchange(dx);
    DDX_Text(dx, IDC_COPY_FOLDER, m_strFolder);
}

BOOL CCopyDataDlg::OnInitDialog() {
    SetWindowText(GetWord(kCaptionWord));
    SetDialogWords(*this, {{IDOK, kOkWord},
                           {IDCANCEL, kCancelWord},
                           {IDC_COPY_GROUP, kGroupWord},
                           {IDC_COPY_HELP, kHelpWord},
                           {IDC_COPY_FOLDER_LABEL, kFolderLabelWord},
                           {IDC_COPY_BROWSE, kBrowseWord},
                           {IDC_COPY_SETS_GROUP, kSetsGroupWord}});
    return CDataSetsToolDlg::OnInitDialog();
}

void CCopyDataDlg::OnOK() {
    // A failed exchange leaves the dialog open with nothing copied.
    if (!UpdateData(TRUE)) return;
    DataSetCopyRequest request{m_strFolder, location_.zoneCode, location_.locationNumber, {}};
    // Each listed set's labelHead is taken as its set ID.
    for (const DataSetListItem& set : sets_) request.setIds.push_back(set.labelHead);
    const bool copied = CopyDataSetsToFolder(request, [this](const CString& text) { ShowErrorText(m_hWnd, text); });
    if (copied) EndDialog(IDOK);
}

BOOL CCopyDataDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only a click on Browse is handled here; other notifications of that control and all other
    // commands go to the base class.
    if (LOWORD(wParam) == IDC_COPY_BROWSE && HIWORD(wParam) == BN_CLICKED) {
        OnBrowse();
        return TRUE;
    }
    return CDataSetsToolDlg::OnCommand(wParam, lParam);
}

void CCopyDataDlg::OnBrowse() {
    CFolderDialog browser(GetWord(kBrowseTitleWord), "", CallParentWindow(), BIF_RETURNONLYFSDIRS);
    if (browser.DoModal() != CFolderBrowser::kChosen) return;
    m_strFolder = browser.GetPath();
    // The edit is set too, so that the UpdateData(TRUE) in OnOK reads the chosen folder into
    // m_strFolder rather than the old edit text.
    SetDlgItemText(IDC_COPY_FOLDER, m_strFolder);
}
