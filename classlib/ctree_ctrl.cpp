/*
 * Implements the tree-view wrapper by packing arguments into TVITEMA, TVINSERTSTRUCTA or
 * TVHITTESTINFO and sending the ANSI tree-view message to the control. Each single-field getter
 * and setter sets TVIF_HANDLE with the item, so the control knows which item is meant, and names
 * in the mask only the fields it touches, leaving the item's other fields unchanged. The
 * InsertItem overloads funnel into the nine-argument form, which builds the insert struct and
 * calls the pointer form.
 */
#include "classlib/ctree_ctrl.h"

#include <cstring>

#include "classlib/cimage_list.h"
#include "classlib/common_controls.h"

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    EnsureCommonControls();
    return CWnd::Create(WC_TREEVIEWA, "", style, rect, parent, id);
}

HIMAGELIST CTreeCtrl::SetImageList(CImageList* list, int kind) {
    // A null list object passes a null HIMAGELIST, which clears the list of that kind.
    return SetImageList(list ? list->m_hImageList : nullptr, kind);
}
HIMAGELIST CTreeCtrl::SetImageList(HIMAGELIST list, int kind) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list)));
}
HIMAGELIST CTreeCtrl::GetImageList(int kind) const {
    return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(kind)));
}

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCTA* insert) {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(insert)));
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
    // Only TVIF_TEXT is in the mask, so the zero image, state and data arguments are ignored by
    // the control.
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, const char* text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM data, HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = mask;
    // A null text becomes an empty string, so the control is never handed a null pszText while
    // TVIF_TEXT is set.
    insert.item.pszText = const_cast<char*>(text ? text : "");
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = state;
    insert.item.stateMask = stateMask;
    insert.item.lParam = data;
    return InsertItem(&insert);
}

BOOL CTreeCtrl::GetItem(TVITEMA* item) const {
    return static_cast<BOOL>(SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::SetItem(const TVITEMA* item) {
    return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    // The control does not tell a text's length, and may leave a cut text without its
    // terminator: grow the buffer until the text surely fits.
    for (int size = 256;; size *= 2) {
        CString text;
        TVITEMA info{};
        info.mask = TVIF_TEXT | TVIF_HANDLE;
        info.hItem = item;
        info.pszText = text.GetBufferSetLength(size);
        info.cchTextMax = size;
        // A failed GetItem, for example for an invalid handle, gives an empty string rather than a
        // partial text.
        if (!GetItem(&info)) return {};
        text.ReleaseBuffer();
        // Trace: a 300-character text read into 256 comes back as 255 characters, equal to size -
        // 1, so the loop retries with 512 and then returns it. The 1 MiB cap ends the doubling
        // even when the text still fills the buffer.
        if (text.GetLength() < size - 1 || size >= (1 << 20)) return text;
    }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text) {
    TVITEMA info{};
    info.mask = TVIF_TEXT | TVIF_HANDLE;
    info.hItem = item;
    info.pszText = const_cast<char*>(text ? text : "");
    return SetItem(&info);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    TVITEMA info{};
    info.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    info.hItem = item;
    if (!GetItem(&info)) return FALSE;
    image = info.iImage;
    selectedImage = info.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    TVITEMA info{};
    info.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    info.hItem = item;
    info.iImage = image;
    info.iSelectedImage = selectedImage;
    return SetItem(&info);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEMA info{};
    info.mask = TVIF_PARAM | TVIF_HANDLE;
    info.hItem = item;
    // A failed lookup yields 0, which cannot be told apart from data that really is 0.
    return GetItem(&info) ? static_cast<DWORD_PTR>(info.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEMA info{};
    info.mask = TVIF_PARAM | TVIF_HANDLE;
    info.hItem = item;
    info.lParam = static_cast<LPARAM>(data);
    return SetItem(&info);
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    // TVM_GETITEMSTATE takes the item in wParam and returns only the state bits selected by mask.
    return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    TVITEMA info{};
    info.mask = TVIF_STATE | TVIF_HANDLE;
    info.hItem = item;
    info.state = state;
    info.stateMask = mask;
    return SetItem(&info);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const {
    // On return the control overwrites the handle with the rectangle, so rect must point to a
    // writable RECT and may not be null.
    std::memcpy(rect, &item, sizeof item);  // the message takes the item in the rectangle
    // textOnly TRUE asks for the bounds of the item's text only; FALSE asks for the whole row.
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect)));
}

HTREEITEM CTreeCtrl::HitTest(POINT point, UINT* flags) const {
    TVHITTESTINFO info{};
    info.pt = point;
    HTREEITEM item = HitTest(&info);
    // The flags are written only when asked for; the item is null when the point is on no item.
    if (flags) *flags = info.flags;
    return item;
}
