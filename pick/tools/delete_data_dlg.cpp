/*
 * Deletes the data files of each listed data set in the location's folder after an OK/Cancel
 * question. If there is an active mirror folder, it then runs a transfer job for the location to
 * it. OnOK finds the folder from the location ID and calls DeleteDataSetFiles for each set; that
 * method shows the error box itself on a failure. The dialog ends only when every deletion
 * succeeded; otherwise it stays open.
 */
#include "pick/tools/delete_data_dlg.h"

#include "classlib/message_box.h"
#include "pick/helpers/dialog_helpers.h"
#include "resources/resource_ids.h"
#include "storage/datasets/data_set_delete.h"
#include "storage/files/format_text.h"
#include "storage/hostside/error_box.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/location_rules.h"
#include "storage/locations/location_transfer.h"

namespace {
constexpr int kCaptionWord = 1786;
constexpr int kOkWord = 0;
constexpr int kCancelWord = 1;
constexpr int kGroupWord = 119;
constexpr int kHelpWord = 1828;
constexpr int kSetsGroupWord = 1787;
constexpr int kQuestionCaptionWord = 827;
constexpr int kQuestionWords[] = {828, 829, 830};
constexpr int kNotDeletedWord = 739;  // a format with the kind of thing
constexpr int kWhereWord = 740;       // a format with the folder
constexpr int kDataSetWord = 1727;
}  // namespace

CDeleteDataDlg::CDeleteDataDlg(const DataSetLocation& location, DataSetListItems& sets, CImageList* images,
                               CWnd* parent)
    : CDataSetsToolDlg(IDD_DELETE_DATA, IDC_DELETE_LIST, location, sets, images, parent) {}

CDeleteDataDlg::~CDeleteDataDlg() = default;

BOOL CDeleteDataDlg::OnInitDialog() {
    SetWindowText(GetWord(kCaptionWord));
    SetDialogWords(*this, {{IDOK, kOkWord},
                           {IDCANCEL, kCancelWord},
                           {IDC_DELETE_GROUP, kGroupWord},
                           {IDC_DELETE_HELP, kHelpWord},
                           {IDC_DELETE_SETS_GROUP, kSetsGroupWord}});
    return CDataSetsToolDlg::OnInitDialog();
}

int CDeleteDataDlg::DeleteDataSetFiles(const char* locationFolder, const char* setId) {
    // The free function of the same name does the removal; the :: is needed because this member
    // hides it, and an unqualified call would call this member again.
    if (::DeleteDataSetFiles(locationFolder, setId)) return 1;
    ShowNotDeleted(locationFolder);
    return 0;
}

void CDeleteDataDlg::ShowNotDeleted(const char* where) {
    // The message is two formatted words joined by a blank: the not-deleted word filled with the
    // data-set word, then the where word filled with the folder or ID.
    const CString text =
        FormatWord(GetWord(kNotDeletedWord), GetWord(kDataSetWord)) + " " + FormatWord(GetWord(kWhereWord), where);
    ShowErrorText(m_hWnd, text);
}

void CDeleteDataDlg::OnOK() {
    const CString question =
        FormatWord("%s\n%s\n%s", GetWord(kQuestionWords[0]), GetWord(kQuestionWords[1]), GetWord(kQuestionWords[2]));
    if (ShowMessageBox(m_hWnd, question, GetWord(kQuestionCaptionWord), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
        return;
    }
    const CString id = LocationId();
    CString folder;
    if (!DataLocationFolderPath(nullptr, nullptr, id, folder)) {
        // A location ID that names no folder: nothing is deleted and the mirror is not touched.
        ShowNotDeleted(id);
        return;
    }
    bool deleted = true;
    for (const DataSetListItem& set : sets_) {
        // The loop stops at the first set whose files stayed, so later sets are not tried and only
        // one error box appears.
        if (!deleted) break;
        deleted = DeleteDataSetFiles(folder, set.labelHead) == 1;
    }
    // The mirror transfer runs after any deletion attempt, a failed one included, so the mirror
    // follows whatever files remain; an empty mirror path skips it.
    const CString mirror = ActiveMirrorFolder();
    if (!mirror.IsEmpty()) CLocationTransferJob(mirror, id).Run();
    // After a failure the dialog stays open, with the error box already shown by
    // DeleteDataSetFiles.
    if (deleted) EndDialog(IDOK);
}
