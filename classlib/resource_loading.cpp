/*
 * Loads icons and bitmaps by resource id from the module that GetResourceHandle returns, through
 * LoadImageA.
 */
#include "classlib/resource_loading.h"

#include "classlib/cwin_app.h"

HICON LoadResourceIcon(UINT id, int size) {
    // A size of 0 or less takes the system's large-icon width, SM_CXICON, for both sides.
    const int side = size > 0 ? size : ::GetSystemMetrics(SM_CXICON);
    return static_cast<HICON>(
        ::LoadImageA(GetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
}

HBITMAP LoadResourceBitmap(UINT id) {
    // Sizes 0, 0 keep the bitmap's own dimensions.
    return static_cast<HBITMAP>(
        ::LoadImageA(GetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}
