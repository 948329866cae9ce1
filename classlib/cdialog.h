// CDialog: a dialog made from a dialog template of the resource module. DoModal runs the
// system's modal loop (so thread timers keep running); its owner is the parent given, else the
// window that is active at that moment. Create makes a modeless dialog. The dialog's messages
// go through the CWnd dispatch: OnInitDialog binds the member controls (DoDataExchange), the
// OK and Cancel commands (buttons, Enter, Escape, closing) reach OnOK and OnCancel.
#pragma once

#include "classlib/cwnd.h"

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    // IDOK, IDCANCEL or the value given to EndDialog; -1 when the dialog could not be made
    // (no such template, or OnInitDialog's window creation failed).
    virtual INT_PTR DoModal();
    // A modeless dialog (shown when its template has WS_VISIBLE); FALSE when it was not made.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);

    // The base binds the member controls and fills them from the fields (UpdateData(FALSE))
    // and answers TRUE (the system sets the focus to the first control).
    virtual BOOL OnInitDialog();
    // The base reads the controls back (UpdateData(TRUE)) and ends with IDOK when that succeeds.
    virtual void OnOK();
    // The base ends with IDCANCEL.
    virtual void OnCancel();
    // Ends the modal loop with this result (a modeless dialog is hidden).
    void EndDialog(int result);

    bool IsModal() const { return modal_; }
    // Dialog units of this dialog to pixels.
    void MapDialogRect(RECT* rect) const { ::MapDialogRect(m_hWnd, rect); }
    void GotoDlgCtrl(CWnd* control);
    void NextDlgCtrl() { SendMessage(WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() { SendMessage(WM_NEXTDLGCTL, 1, 0); }
    void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
    DWORD GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }

    // The template of this id in the resource module, or null.
    static const DLGTEMPLATE* LoadTemplate(UINT templateId);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The owner of a modal run: the parent's top-level window, else the active window.
    HWND GetModalOwner() const;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL HandleInitDialog();

    bool modal_ = false;
    HWND shownWindow_ = nullptr;  // the window announced as shown, for the ended event
};
