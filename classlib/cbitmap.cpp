/*
 * Loads resource bitmaps and gives a bitmap's size in pixels.
 */
#include "classlib/cbitmap.h"

#include "classlib/cwin_app.h"

BOOL CBitmap::LoadBitmap(UINT id) {
    return Attach(::LoadImageA(GetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

CSize CBitmap::GetSize() const {
    BITMAP info{};
    // Zero size without a bitmap or when GDI cannot describe it.
    if (!m_hObject || !GetBitmap(&info)) return {};
    return {info.bmWidth, info.bmHeight};
}
