/*
 * Wraps the common-controls list view. Each method fills an LVITEMA or LVCOLUMNA and sends the
 * matching LVM_ message to the control, which is created by Create after the common controls are
 * loaded. The text readers deal with a control that never reports a text's length: the buffer form
 * always ends the text itself, and the CString form doubles its buffer until the text fits. Check
 * boxes are read and written as state images 1 (unchecked) and 2 (checked).
 */
#include "classlib/clist_ctrl.h"

#include <cstring>

#include "classlib/cimage_list.h"
#include "classlib/common_controls.h"

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    EnsureCommonControls();
    return CWnd::Create(WC_LISTVIEWA, "", style, rect, parent, id);
}

HIMAGELIST CListCtrl::SetImageList(CImageList* list, int kind) {
    return SetImageList(list ? list->m_hImageList : nullptr, kind);
}
HIMAGELIST CListCtrl::SetImageList(HIMAGELIST list, int kind) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list)));
}
HIMAGELIST CListCtrl::GetImageList(int kind) const {
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(kind)));
}

int CListCtrl::InsertColumn(int column, const LVCOLUMNA* info) {
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)));
}

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width, int subItem) {
    LVCOLUMNA info{};
    info.mask = LVCF_TEXT | LVCF_FMT;
    info.fmt = format;
    info.pszText = const_cast<char*>(heading ? heading : "");
    // A negative width or sub-item leaves its mask bit clear, so the control uses its own default
    // for it.
    if (width >= 0) {
        info.mask |= LVCF_WIDTH;
        info.cx = width;
    }
    if (subItem >= 0) {
        info.mask |= LVCF_SUBITEM;
        info.iSubItem = subItem;
    }
    return InsertColumn(column, &info);
}

BOOL CListCtrl::GetColumn(int column, LVCOLUMNA* info) const {
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)));
}
BOOL CListCtrl::SetColumn(int column, const LVCOLUMNA* info) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    return FromHandleAs<CHeaderCtrl>(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)));
}

int CListCtrl::InsertItem(const LVITEMA* item) {
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(item)));
}

int CListCtrl::InsertItem(int index, const char* text, int image) {
    // A negative image index leaves LVIF_IMAGE out of the mask, so the item gets no image of its
    // own.
    return InsertItem(LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0), index, text, 0, 0, image, 0);
}

int CListCtrl::InsertItem(UINT mask, int index, const char* text, UINT state, UINT stateMask, int image, LPARAM data) {
    LVITEMA item{};
    item.mask = mask;
    item.iItem = index;
    item.pszText = const_cast<char*>(text ? text : "");
    item.state = state;
    item.stateMask = stateMask;
    item.iImage = image;
    item.lParam = data;
    return InsertItem(&item);
}

BOOL CListCtrl::GetItem(LVITEMA* item) const {
    return static_cast<BOOL>(SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL CListCtrl::SetItem(const LVITEMA* item) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL CListCtrl::SetItemText(int index, int subItem, const char* text) {
    LVITEMA item{};
    // The item's index goes in wParam, so only the sub-item and the text are filled in.
    item.iSubItem = subItem;
    item.pszText = const_cast<char*>(text ? text : "");
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

int CListCtrl::GetItemText(int index, int subItem, char* buffer, int size) const {
    // Returns the length copied; a null buffer or a size of 0 or less gives 0 without asking the
    // control.
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    LVITEMA item{};
    item.iSubItem = subItem;
    item.pszText = buffer;
    item.cchTextMax = size;
    SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    // A text longer than the buffer is cut; the control may then leave it without its
    // terminator (Wine does), and its answer is not the length copied.
    buffer[size - 1] = '\0';
    // strnlen measures what was really copied, since the control's answer cannot be trusted for a
    // cut text.
    return static_cast<int>(strnlen(buffer, static_cast<size_t>(size)));
}

CString CListCtrl::GetItemText(int index, int subItem) const {
    // The control does not tell a text's length: grow the buffer until the text surely fits.
    for (int size = 256;; size *= 2) {
        CString text;
        // Reads into a buffer of size characters, then ReleaseBuffer sets the string's length to
        // the number read.
        const int length = GetItemText(index, subItem, text.GetBufferSetLength(size), size);
        text.ReleaseBuffer(length);
        // A text that fills the buffer may have been cut: 300 characters read with size 256 give
        // 255, so the loop retries with 512 and gets 300 < 511. At 1 MiB the text is returned even
        // if cut.
        if (length < size - 1 || size >= (1 << 20)) return text;
    }
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    // Item data of 0 and a failed read both give 0, so the two cannot be told apart.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return SetItem(&item);
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    LVITEMA item{};
    item.state = state;
    item.stateMask = mask;
    // Sent with wParam -1, LVM_SETITEMSTATE changes every item.
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

int CListCtrl::GetItemImage(int index) const {
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    // Gives -1 when the item cannot be read.
    return GetItem(&item) ? item.iImage : -1;
}

// The state image index sits in bits 12-15 and runs 1 for unchecked, 2 for checked. An item with
// no state image (0) gives 0 - 1 as an unsigned value, so it reads as unchecked.
BOOL CListCtrl::GetCheck(int index) const { return ((GetItemState(index, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1; }

BOOL CListCtrl::SetCheck(int index, BOOL check) {
    // INDEXTOSTATEIMAGEMASK shifts the index into bits 12-15; only those bits change.
    return SetItemState(index, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
}

BOOL CListCtrl::GetItemRect(int index, RECT* rect, UINT code) const {
    // LVM_GETITEMRECT reads the LVIR_ code from rect->left, so rect is input as well as output.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::GetSubItemRect(int index, int subItem, UINT code, RECT* rect) const {
    // LVM_GETSUBITEMRECT takes the sub-item from top and the code from left.
    rect->top = subItem;
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(
        SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

int CListCtrl::FindItem(LVFINDINFOA* info, int start) const {
    // The search starts after start, so -1 searches from the first item.
    return static_cast<int>(SendMessage(LVM_FINDITEMA, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(info)));
}

int CListCtrl::HitTest(LVHITTESTINFO* info) const {
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}

int CListCtrl::HitTest(POINT point, UINT* flags) const {
    LVHITTESTINFO info{};
    info.pt = point;
    // -1 when no item is under the point; the hit flags are copied even then.
    const int index = HitTest(&info);
    if (flags) *flags = info.flags;
    return index;
}
