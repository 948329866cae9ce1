// CCreateDesktopShortcutDlg: asks for the name of a desktop shortcut, starting from a default
// name; after OK the name is the text of the name edit.
#pragma once

#include "classlib/cdialog.h"
#include "classlib/cstring.h"

class CCreateDesktopShortcutDlg : public CDialog {
public:
    // The longest name the edit takes.
    static constexpr int kNameLimit = 99;

    CCreateDesktopShortcutDlg(const char* defaultName, CWnd* parent);
    ~CCreateDesktopShortcutDlg() override;

    CString m_strName;      // the confirmed name
    CString m_strEditName;  // the text bound to the name edit

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
