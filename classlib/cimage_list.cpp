/*
 * Owns one common-controls image list handle in m_hImageList. Create or Attach fills the handle
 * only when none is held, Detach gives it up without destroying it, and DeleteImageList destroys
 * it. Most other members check for a list and return -1, FALSE, 0 or null without one, rather than
 * passing a null handle to the API.
 */
#include "classlib/cimage_list.h"

#include "classlib/cdc.h"
#include "classlib/common_controls.h"

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (m_hImageList) return FALSE;
    // The common controls must be loaded before ImageList_Create can be used.
    EnsureCommonControls();
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList != nullptr;
}

BOOL CImageList::Attach(HIMAGELIST list) {
    if (m_hImageList || !list) return FALSE;
    m_hImageList = list;
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    // Detach clears the member first, so the object holds no handle even if the destroy fails.
    return ImageList_Destroy(Detach());
}

// A null icon also gives -1, without a call to the API.
int CImageList::Add(HICON icon) { return m_hImageList && icon ? ImageList_AddIcon(m_hImageList, icon) : -1; }
int CImageList::Add(HBITMAP image, HBITMAP mask) {
    return m_hImageList ? ImageList_Add(m_hImageList, image, mask) : -1;
}
int CImageList::Add(HBITMAP image, COLORREF maskColor) {
    return m_hImageList ? ImageList_AddMasked(m_hImageList, image, maskColor) : -1;
}
int CImageList::Replace(int index, HICON icon) {
    // As in ImageList_ReplaceIcon, index -1 adds the icon at the end rather than replacing one.
    return m_hImageList ? ImageList_ReplaceIcon(m_hImageList, index, icon) : -1;
}
BOOL CImageList::Remove(int index) { return m_hImageList ? ImageList_Remove(m_hImageList, index) : FALSE; }
int CImageList::GetImageCount() const { return m_hImageList ? ImageList_GetImageCount(m_hImageList) : 0; }
BOOL CImageList::SetImageCount(UINT count) {
    return m_hImageList ? ImageList_SetImageCount(m_hImageList, count) : FALSE;
}
BOOL CImageList::GetImageInfo(int index, IMAGEINFO* info) const {
    return m_hImageList ? ImageList_GetImageInfo(m_hImageList, index, info) : FALSE;
}
BOOL CImageList::GetIconSize(int* cx, int* cy) const {
    *cx = *cy = 0;
    return m_hImageList ? ImageList_GetIconSize(m_hImageList, cx, cy) : FALSE;
}
COLORREF CImageList::SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
COLORREF CImageList::GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
// The CDC overload only passes the device context's handle on to the HDC overload.
BOOL CImageList::Draw(CDC* dc, int index, POINT point, UINT style) { return Draw(dc->m_hDC, index, point, style); }
BOOL CImageList::Draw(HDC dc, int index, POINT point, UINT style) {
    return m_hImageList ? ImageList_Draw(m_hImageList, index, dc, point.x, point.y, style) : FALSE;
}
HICON CImageList::ExtractIcon(int index) const {
    return m_hImageList ? ImageList_GetIcon(m_hImageList, index, ILD_NORMAL) : nullptr;
}
