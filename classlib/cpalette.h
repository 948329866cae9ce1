// CPalette: a GDI colour palette owned by the object.
#pragma once

#include "classlib/cgdi_object.h"

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(const LOGPALETTE* palette) { return Attach(::CreatePalette(palette)); }
    BOOL CreateHalftonePalette(HDC dc) { return Attach(::CreateHalftonePalette(dc)); }
    int GetEntryCount() const {
        // Asks for a WORD-sized description, which for a palette is its entry count; the count
        // stays 0 if nothing is written.
        WORD count = 0;
        GetObject(sizeof count, &count);
        return count;
    }
    // Lets the object go wherever an HPALETTE is taken.
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
};
