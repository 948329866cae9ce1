// CDC: a device context and the drawing calls the dialogs and the map use (selection of GDI
// objects, copies and stretched copies, text, fills, lines, icons, coordinate origins and
// clipping). A CDC created with CreateCompatibleDC is deleted with the object; one that was
// attached is only let go. CPaintDC, CClientDC and CWindowDC are the window forms.
#pragma once

#include <windows.h>

#include "classlib/crect.h"
#include "classlib/cstring.h"

class CGdiObject;

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // Takes a device context that someone else releases (it is only let go).
    BOOL Attach(HDC dc);
    HDC Detach();
    // An off-screen device context like the given one (the screen's when null), owned.
    BOOL CreateCompatibleDC(const CDC* like);
    BOOL DeleteDC();

    // Selection: each returns the object it replaced, for putting back.
    HGDIOBJ SelectObject(const CGdiObject* object);
    HGDIOBJ SelectObject(HGDIOBJ object);
    HGDIOBJ SelectStockObject(int index);
    HPALETTE SelectPalette(HPALETTE palette, BOOL forceBackground);
    UINT RealizePalette();
    int SaveDC();
    BOOL RestoreDC(int saved);

    // Copies.
    BOOL BitBlt(int x, int y, int width, int height, const CDC* source, int sourceX, int sourceY, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, const CDC* source, int sourceX, int sourceY, int sourceWidth,
                    int sourceHeight, DWORD rop);
    int SetStretchBltMode(int mode);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);

    // Fills and shapes.
    void FillRect(const RECT* rect, HBRUSH brush);
    void FillSolidRect(const RECT* rect, COLORREF color);
    void FillSolidRect(int x, int y, int width, int height, COLORREF color);
    void FrameRect(const RECT* rect, HBRUSH brush);
    void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
    BOOL DrawEdge(RECT* rect, UINT edge, UINT flags);
    void DrawFocusRect(const RECT* rect);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect);
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Polygon(const POINT* points, int count);
    BOOL Polyline(const POINT* points, int count);
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    COLORREF GetPixel(int x, int y) const;
    COLORREF SetPixel(int x, int y, COLORREF color);
    BOOL DrawIcon(int x, int y, HICON icon);
    BOOL DrawIconEx(int x, int y, HICON icon, int width, int height, UINT flags = DI_NORMAL);

    // Text.
    BOOL TextOut(int x, int y, const char* text, int length = -1);
    // DrawTextA; with DT_CALCRECT the rectangle receives the text's extent.
    int DrawText(const char* text, int length, RECT* rect, UINT format);
    int DrawText(const CString& text, RECT* rect, UINT format);
    CSize GetTextExtent(const char* text, int length = -1) const;
    BOOL GetTextMetrics(TEXTMETRICA* metrics) const;
    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    UINT SetTextAlign(UINT align);

    // Coordinates and clipping.
    CPoint SetWindowOrg(int x, int y);
    CPoint GetWindowOrg() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const;
    void DPtoLP(POINT* points, int count = 1) const;
    void DPtoLP(RECT* rect) const;
    void LPtoDP(POINT* points, int count = 1) const;
    void LPtoDP(RECT* rect) const;
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT* rect);
    int SelectClipRgn(HRGN region);
    int GetClipBox(RECT* rect) const;
    int GetDeviceCaps(int index) const;

protected:
    bool owned_ = false;  // created here: deleted with the object
};
