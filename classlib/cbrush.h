// CBrush: a GDI brush owned by the object.
#pragma once

#include "classlib/cgdi_object.h"

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // Drops the result of the creation; call CreateSolidBrush to learn whether it worked.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    // Each Create hands the new handle to Attach and returns its result.
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    BOOL CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
    BOOL CreatePatternBrush(HBITMAP bitmap) { return Attach(::CreatePatternBrush(bitmap)); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};
