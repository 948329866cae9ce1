// CFont: a GDI font owned by the object.
#pragma once

#include "classlib/cgdi_object.h"

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTA* font) { return Attach(::CreateFontIndirectA(font)); }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, const char* faceName) {
        return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                    charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
    }
    // A font of pointSizeTenths / 10 points on the screen (or on the given device context).
    BOOL CreatePointFont(int pointSizeTenths, const char* faceName, HDC dc = nullptr);
    BOOL GetLogFont(LOGFONTA* font) const { return GetObject(sizeof *font, font) != 0; }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

inline BOOL CFont::CreatePointFont(int pointSizeTenths, const char* faceName, HDC dc) {
    // A screen device context is fetched only when the caller gives none, and only that one is
    // released.
    const HDC screen = dc ? dc : ::GetDC(nullptr);
    LOGFONTA font{};
    font.lfCharSet = DEFAULT_CHARSET;
    // A negative height asks for the character height in pixels: 120 tenths (12 points) at 96
    // pixels per inch gives 120 * 96 / 720 = 16, so -16.
    font.lfHeight = -MulDiv(pointSizeTenths, ::GetDeviceCaps(screen, LOGPIXELSY), 720);
    // A null face name becomes "", so GDI picks the face; a longer name is cut to fit LF_FACESIZE
    // with its terminator.
    lstrcpynA(font.lfFaceName, faceName ? faceName : "", LF_FACESIZE);
    if (!dc) ::ReleaseDC(nullptr, screen);
    return CreateFontIndirect(&font);
}
