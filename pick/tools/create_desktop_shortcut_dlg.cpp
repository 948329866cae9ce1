/*
 * Asks for a desktop shortcut name in a modal dialog whose edit starts at the default name and is
 * capped at kNameLimit characters.
 */
#include "pick/tools/create_desktop_shortcut_dlg.h"

#include "classlib/cdata_exchange.h"
#include "pick/entry/call_state.h"
#include "pick/helpers/dialog_helpers.h"
#include "resources/resource_ids.h"
#include "storage/hostside/word_table.h"

// Both strings start at the default, so a cancelled dialog leaves m_strName as the default name.
CCreateDesktopShortcutDlg::CCreateDesktopShortcutDlg(const char* defaultName, CWnd* parent)
    : CDialog(IDD_DESKTOP_SHORTCUT, parent), m_strName(defaultName), m_strEditName(defaultName) {}

CCreateDesktopShortcutDlg::~CCreateDesktopShortcutDlg() = default;

void CCreateDesktopShortcutDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_SHORTCUT_NAME, m_strEditName);
}

BOOL CCreateDesktopShortcutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetWord(1879));
    SetDialogWords(*this, {{IDOK, 0}, {IDCANCEL, 1}, {IDC_SHORTCUT_GROUP, 1880}, {IDC_SHORTCUT_INFO, 1882}});
    SendDlgItemMessage(IDC_SHORTCUT_NAME, EM_LIMITTEXT, kNameLimit);
    if (CWnd* parent = CallParentWindow(); parent && parent->IsWindow()) {
        CenterWindow(parent);
    } else {
        CenterWindow();
    }
    return TRUE;
}

void CCreateDesktopShortcutDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // m_strName changes only after a successful exchange, so a refused edit keeps the last
    // confirmed name.
    m_strName = m_strEditName;
    EndDialog(IDOK);
}
