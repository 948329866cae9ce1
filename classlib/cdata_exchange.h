// CDataExchange and the DDX functions: the data exchange between a dialog's controls and the
// member controls or fields of its object. DoDataExchange lists one DDX call per control;
// UpdateData(FALSE) fills the controls from the fields (and binds member controls by id),
// UpdateData(TRUE) reads the controls back and validates them.
#pragma once

#include <windows.h>

#include "classlib/cstring.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    const BOOL m_bSaveAndValidate;
    CWnd* const m_pDlgWnd;

    // The dialog's control with this id; a missing control fails the exchange (null).
    HWND PrepareCtrl(int id);
    // Marks the exchange as refused; the control (when given) gets the focus.
    void Fail(HWND control = nullptr);
    bool Succeeded() const { return !failed_; }

private:
    bool failed_ = false;
};

// Binds a member control to the dialog's control with this id (subclassing it) once.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// The control's text.
void DDX_Text(CDataExchange* dx, int id, CString& value);
// A whole number in the control's text; a text that is not one refuses the exchange.
void DDX_Text(CDataExchange* dx, int id, int& value);
// The check state of a check box (0, 1, 2).
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of a combo box's current entry (-1: none).
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
// The text of a combo box: its current entry's text, or the edit's text.
void DDX_CBString(CDataExchange* dx, int id, CString& value);
// Limits the edit with this id to maxChars characters when the controls are filled.
void DDV_MaxChars(CDataExchange* dx, int id, int maxChars);
