/*
 * Runs a modal dialog that edits a data-set comment in one text field, with its caption and labels
 * taken from the word table. RunCommentDialog hands out the edited text only after OK.
 */
#include "pick/tools/update_name_dlg.h"

#include "classlib/cdata_exchange.h"
#include "pick/helpers/dialog_helpers.h"
#include "resources/resource_ids.h"
#include "storage/hostside/word_table.h"

namespace {

constexpr int kWordCaption = 1466;
constexpr int kWordGroup = 1672;
constexpr int kWordOk = 0;
constexpr int kWordCancel = 1;
constexpr int kWordHelp = 1827;

}  // namespace

CUpdateNameDlg::CUpdateNameDlg(const char* comment, CWnd* parent)
    : CDialog(IDD_UPDATE_NAME, parent), m_strComment(comment) {}

CUpdateNameDlg::~CUpdateNameDlg() = default;

// On OK, the exchange writes the edit back into m_strComment, limited to kCommentLength
// characters.
void CUpdateNameDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_UPDATE_NAME_TEXT, m_strComment);
    DDV_MaxChars(dx, IDC_UPDATE_NAME_TEXT, kCommentLength);
}

BOOL CUpdateNameDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetWord(kWordCaption));
    SetDialogWords(*this, {{IDC_UPDATE_NAME_GROUP, kWordGroup},
                           {IDOK, kWordOk},
                           {IDCANCEL, kWordCancel},
                           {IDC_UPDATE_NAME_HELP, kWordHelp}});
    return TRUE;
}

// The dialog object outlives DoModal, so its m_strComment can still be read after the window has
// closed.
bool RunCommentDialog(const char* comment, CString& edited, CWnd* parent) {
    CUpdateNameDlg dialog(comment, parent);
    if (dialog.DoModal() != IDOK) return false;
    edited = dialog.m_strComment;
    return true;
}
