// CUpdateNameDlg: edits the comment of a data set. The caller reads the edited comment after
// OK and stores it itself; RunCommentDialog is how the data-set actions open it.
#pragma once

#include "classlib/cdialog.h"
#include "classlib/cstring.h"

class CUpdateNameDlg : public CDialog {
public:
    // The longest comment a data-set header holds (its field of 41 bytes).
    static constexpr int kCommentLength = 40;

    CUpdateNameDlg(const char* comment, CWnd* parent);
    ~CUpdateNameDlg() override;

    // The comment: the one given, and after OK the edited one.
    CString m_strComment;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
};

// Runs the dialog with the current comment; true on OK, with the edited comment in `edited`
// (left alone otherwise).
bool RunCommentDialog(const char* comment, CString& edited, CWnd* parent);
