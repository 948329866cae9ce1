/*
 * Creates the tab control window after making sure the common controls are ready, and turns text,
 * image and parameter arguments into TCITEMA records sent to the control. The short InsertItem
 * sets TCIF_IMAGE only for an image of 0 or more, and a null text becomes an empty one.
 */
#include "classlib/ctab_ctrl.h"

#include "classlib/cimage_list.h"
#include "classlib/common_controls.h"

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    EnsureCommonControls();
    return CWnd::Create(WC_TABCONTROLA, "", style, rect, parent, id);
}

HIMAGELIST CTabCtrl::SetImageList(CImageList* list) { return SetImageList(list ? list->m_hImageList : nullptr); }

LONG CTabCtrl::InsertItem(int index, const char* text, int image) {
    return InsertItem(TCIF_TEXT | (image >= 0 ? TCIF_IMAGE : 0), index, text, image, 0);
}

LONG CTabCtrl::InsertItem(UINT mask, int index, const char* text, int image, LPARAM param) {
    TCITEMA item{};
    item.mask = mask;
    item.pszText = const_cast<char*>(text ? text : "");
    item.iImage = image;
    item.lParam = param;
    return InsertItem(index, &item);
}

LPARAM CTabCtrl::GetItemParam(int index) const {
    TCITEMA item{};
    item.mask = TCIF_PARAM;
    // Only the parameter field is requested; a failed query for a missing tab returns 0.
    return GetItem(index, &item) ? item.lParam : 0;
}
