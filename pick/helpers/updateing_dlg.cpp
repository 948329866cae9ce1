#include "pick/helpers/updateing_dlg.h"

#include "resources/resource_ids.h"

CUpdateingDlg::CUpdateingDlg(const char* text, CWnd* /*parent*/) : m_strText(text) {
    if (!Create(IDD_UPDATEING, nullptr)) return;
    CenterWindow();
    ShowWindow(SW_SHOW);
    // The caller goes busy at once: paint the box and its text now, not from a message loop.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

CUpdateingDlg::~CUpdateingDlg() = default;  // the dialog class destroys the window

void CUpdateingDlg::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CUpdateingDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_UPDATEING_TEXT, m_strText);
    return TRUE;
}
