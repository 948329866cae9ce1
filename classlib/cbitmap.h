// CBitmap: a GDI bitmap owned by the object: loaded from the module's resources, or made to
// match a device context for drawing off-screen.
#pragma once

#include "classlib/cgdi_object.h"
#include "classlib/csize.h"

class CBitmap : public CGdiObject {
public:
    // The bitmap resource with this id of the resource module (GetResourceHandle()).
    BOOL LoadBitmap(UINT id);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
        return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    BOOL CreateCompatibleBitmap(HDC dc, int width, int height) {
        return Attach(::CreateCompatibleBitmap(dc, width, height));
    }
    int GetBitmap(BITMAP* info) const { return GetObject(sizeof *info, info); }
    // Width and height in pixels (0, 0 without a bitmap).
    CSize GetSize() const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};
