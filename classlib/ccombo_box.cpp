/*
 * Reads a combo box entry's text into a CString.
 */
#include "classlib/ccombo_box.h"

CString CComboBox::GetLBText(int index) const {
    const int length = GetLBTextLen(index);
    if (length < 0) return {};
    CString text;
    char* buffer = text.GetBufferSetLength(length);
    const int copied =
        static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
    // A failed copy gives CB_ERR, which becomes length 0.
    text.ReleaseBuffer(copied < 0 ? 0 : copied);
    return text;
}
