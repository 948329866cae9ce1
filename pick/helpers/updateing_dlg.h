// CUpdateingDlg: the modeless please-wait box that stands on the screen while the calling
// thread is busy with a long operation (a remote fetch). It is shown and painted before its
// constructor returns, with no owner, and goes when the object is deleted.
#pragma once

#include "classlib/cdialog.h"
#include "classlib/cstring.h"

class CUpdateingDlg : public CDialog {
public:
    // The box has no owner: parent is not used for it.
    CUpdateingDlg(const char* text, CWnd* parent);
    ~CUpdateingDlg() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

private:
    CString m_strText;
};
