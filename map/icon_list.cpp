/*
 * Fills an image list with the resource module's icons, loaded at the list's size and kept in the
 * given order.
 */
#include "map/icon_list.h"

#include "classlib/cwin_app.h"

void MakeIconList(CImageList& list, int size, std::initializer_list<int> ids) {
    list.Create(size, size, ILC_COLOR32 | ILC_MASK, static_cast<int>(ids.size()), 0);
    for (int id : ids) {
        const auto icon = static_cast<HICON>(
            ::LoadImageA(GetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        list.Add(icon);
        // The list keeps its own copy of each added icon, so the loaded icon can be destroyed
        // right away.
        if (icon) ::DestroyIcon(icon);
    }
}
