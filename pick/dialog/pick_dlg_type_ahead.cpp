// CPickDlg: the search as the user types. Typing into the ID edit finds the row whose ID is
// the typed text (ignoring case, white space standing for '_'), else the first row that
// begins with it; typing into the name edit finds the first row whose name begins with the
// text. The fill guard keeps the dialog's own writes to the edits from searching.
#include "pick/dialog/pick_dlg.h"

#include <windows.h>

#include <cctype>
#include <cstring>

namespace {

constexpr UINT kChosen = LVIS_SELECTED | LVIS_FOCUSED;

// Sets the guard for the life of the object and puts back whatever it was before.
class FillGuardHold {
public:
    explicit FillGuardHold(int& guard) : guard_(guard), saved_(guard) { guard_ = 1; }
    ~FillGuardHold() { guard_ = saved_; }
    FillGuardHold(const FillGuardHold&) = delete;
    FillGuardHold& operator=(const FillGuardHold&) = delete;

private:
    int& guard_;
    int saved_;
};

bool SameIgnoringCase(const char* a, const char* b, int count) {
    return count <= 0 || _strnicmp(a, b, static_cast<size_t>(count)) == 0;
}

}  // namespace

void CPickDlg::BeginEditFill() {
    if (m_nEditFillDepth++ == 0) m_nEditFillSaved = m_bFillGuard;
    m_bFillGuard = 1;
}

void CPickDlg::EndEditFill() {
    if (m_nEditFillDepth <= 0) return;
    if (--m_nEditFillDepth == 0) m_bFillGuard = m_nEditFillSaved;
}

void CPickDlg::OnIdEditChange() {
    if (!m_IdEdit.m_hWnd || ::GetFocus() != m_IdEdit.m_hWnd || m_bFillGuard) return;
    FillGuardHold hold(m_bFillGuard);
    const int n = IdLength();
    if (n <= 0) return;
    m_NameEdit.SetWindowText("");
    SortList(0, 1);
    const CString typed = m_IdEdit.GetWindowText();
    const int m = typed.GetLength() < n ? typed.GetLength() : n;
    CString key = typed.Left(m);
    for (int i = 0; i < key.GetLength(); ++i) {
        if (std::isspace(static_cast<unsigned char>(key[i]))) key.SetAt(i, '_');
    }

    const int rows = m_List.GetItemCount();
    int found = -1;
    for (int row = 0; row < rows; ++row) {
        m_List.SetItemState(row, 0, kChosen);
        if (SameIgnoringCase(m_List.GetItemText(row, 0), key, n)) found = row;
    }
    for (int row = 0; found < 0 && row < rows; ++row) {
        if (SameIgnoringCase(m_List.GetItemText(row, 0), key, m)) found = row;
    }
    if (found < 0) return;
    m_List.SetItemState(found, kChosen, kChosen);
    m_List.EnsureVisible(found, FALSE);
    m_NameEdit.SetWindowText(m_List.GetItemText(found, 1));
}

void CPickDlg::OnNameEditChange() {
    if (!m_NameEdit.m_hWnd || ::GetFocus() != m_NameEdit.m_hWnd || m_bFillGuard) return;
    FillGuardHold hold(m_bFillGuard);
    m_IdEdit.SetWindowText("");
    SortList(1, 1);
    const CString typed = m_NameEdit.GetWindowText();
    if (typed.IsEmpty()) return;
    const int rows = m_List.GetItemCount();
    bool found = false;
    for (int row = 0; row < rows; ++row) {
        if (!found && SameIgnoringCase(m_List.GetItemText(row, 1), typed, typed.GetLength())) {
            found = true;
            m_List.SetItemState(row, kChosen, kChosen);
            m_IdEdit.SetWindowText(m_List.GetItemText(row, 0));
            m_List.EnsureVisible(row, FALSE);
        } else {
            m_List.SetItemState(row, 0, kChosen);
        }
    }
}
