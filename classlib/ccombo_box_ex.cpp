/*
 * Wraps extended combo box calls: creating one, inserting an entry from separate fields, reading
 * an entry's text and setting an image list.
 */
#include "classlib/ccombo_box_ex.h"

#include "classlib/cimage_list.h"
#include "classlib/common_controls.h"

BOOL CComboBoxEx::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    EnsureCommonControls();
    return CWnd::Create(WC_COMBOBOXEXA, "", style, rect, parent, id);
}

int CComboBoxEx::InsertItem(UINT mask, int index, const char* text, int image, int selectedImage, int indent,
                            LPARAM data) {
    COMBOBOXEXITEMA item{};
    item.mask = mask;
    item.iItem = index;
    // A null text becomes an empty one.
    item.pszText = const_cast<char*>(text ? text : "");
    item.iImage = image;
    item.iSelectedImage = selectedImage;
    item.iIndent = indent;
    item.lParam = data;
    return InsertItem(&item);
}

CString CComboBoxEx::GetItemText(int index) const {
    // As for the other controls: grow the buffer until the text surely fits.
    for (int size = 256;; size *= 2) {
        CString text;
        COMBOBOXEXITEMA item{};
        item.mask = CBEIF_TEXT;
        item.iItem = index;
        item.pszText = text.GetBufferSetLength(size);
        item.cchTextMax = size;
        if (!GetItem(&item)) return {};
        text.ReleaseBuffer();
        // A text shorter than size - 1 surely fit; a full one may be cut, so the size doubles,
        // stopping at 1 << 20. Example: 300 characters fill 255 of 256, then fit in 512.
        if (text.GetLength() < size - 1 || size >= (1 << 20)) return text;
    }
}

// A null list clears the control's image list.
HIMAGELIST CComboBoxEx::SetImageList(CImageList* list) { return SetImageList(list ? list->m_hImageList : nullptr); }
