/*
 * Forwards drawing calls to the Win32 GDI on the wrapped m_hDC and tracks whether that handle is
 * owned. Only CreateCompatibleDC sets owned_; Attach and Detach clear it. DeleteDC, which the
 * destructor also runs, calls ::DeleteDC only for an owned handle, so an attached context outlives
 * the object. Most members pass m_hDC straight through and return the GDI result, including the
 * previous value for setters, so callers can restore state. A few build rectangles or solid fills
 * out of simpler calls.
 */
#include "classlib/cdc.h"

#include <cstring>

#include "classlib/cgdi_object.h"

CDC::~CDC() { DeleteDC(); }

BOOL CDC::Attach(HDC dc) {
    // Refuses a null handle, and a second handle while one is held. The attached context is not
    // owned, so DeleteDC will not delete it.
    if (m_hDC || !dc) return FALSE;
    m_hDC = dc;
    owned_ = false;
    return TRUE;
}

// Lets go of the handle without deleting it and clears ownership, so a later Attach or
// CreateCompatibleDC starts fresh.
HDC CDC::Detach() {
    HDC dc = m_hDC;
    m_hDC = nullptr;
    owned_ = false;
    return dc;
}

BOOL CDC::CreateCompatibleDC(const CDC* like) {
    if (m_hDC) return FALSE;
    // A null like gives a memory context compatible with the screen.
    m_hDC = ::CreateCompatibleDC(like ? like->m_hDC : nullptr);
    owned_ = m_hDC != nullptr;
    return m_hDC != nullptr;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // Ownership is read before Detach clears it. An unowned handle is only dropped and reported as
    // success.
    const bool owned = owned_;
    HDC dc = Detach();
    return owned ? ::DeleteDC(dc) : TRUE;
}

HGDIOBJ CDC::SelectObject(const CGdiObject* object) {
    return ::SelectObject(m_hDC, object ? object->m_hObject : nullptr);
}
HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
HGDIOBJ CDC::SelectStockObject(int index) { return ::SelectObject(m_hDC, ::GetStockObject(index)); }
HPALETTE CDC::SelectPalette(HPALETTE palette, BOOL forceBackground) {
    return ::SelectPalette(m_hDC, palette, forceBackground);
}
UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }
int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

BOOL CDC::BitBlt(int x, int y, int width, int height, const CDC* source, int sourceX, int sourceY, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY, rop);
}
BOOL CDC::StretchBlt(int x, int y, int width, int height, const CDC* source, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY, sourceWidth,
                        sourceHeight, rop);
}
int CDC::SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) { return ::PatBlt(m_hDC, x, y, width, height, rop); }

void CDC::FillRect(const RECT* rect, HBRUSH brush) { ::FillRect(m_hDC, rect, brush); }
void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    // Fills with an empty, opaque ExtTextOut over the rectangle in the background colour, then
    // puts the old background colour back; no brush is made.
    const COLORREF before = ::SetBkColor(m_hDC, color);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, before);
}
void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF color) {
    // Width and height become right and bottom: (10, 20, 5, 3) gives {10, 20, 15, 23}.
    const RECT rect{x, y, x + width, y + height};
    FillSolidRect(&rect, color);
}
void CDC::FrameRect(const RECT* rect, HBRUSH brush) { ::FrameRect(m_hDC, rect, brush); }
void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
    // Draws four one-pixel strips. Top and left, in topLeft, stop one pixel short of the far
    // corner. Right and bottom, in bottomRight, run the full length, so both far corners take
    // bottomRight. For {0,0,4,3}: the top row covers x 0..2, the left column y 0..1, the right
    // column x 3 over y 0..2, and the bottom row y 2 over x 0..3.
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    FillSolidRect(rect->left, rect->top, w - 1, 1, topLeft);
    FillSolidRect(rect->left, rect->top, 1, h - 1, topLeft);
    FillSolidRect(rect->right - 1, rect->top, 1, h, bottomRight);
    FillSolidRect(rect->left, rect->bottom - 1, w, 1, bottomRight);
}
BOOL CDC::DrawEdge(RECT* rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
void CDC::DrawFocusRect(const RECT* rect) { ::DrawFocusRect(m_hDC, rect); }
BOOL CDC::Rectangle(int left, int top, int right, int bottom) { return ::Rectangle(m_hDC, left, top, right, bottom); }
BOOL CDC::Rectangle(const RECT* rect) { return ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom); }
BOOL CDC::Ellipse(int left, int top, int right, int bottom) { return ::Ellipse(m_hDC, left, top, right, bottom); }
BOOL CDC::Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
BOOL CDC::Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
CPoint CDC::MoveTo(int x, int y) {
    // Returns the current position from before the move, as MoveToEx reports it, so callers can go
    // back to it.
    POINT before{};
    ::MoveToEx(m_hDC, x, y, &before);
    return before;
}
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
BOOL CDC::DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
BOOL CDC::DrawIconEx(int x, int y, HICON icon, int width, int height, UINT flags) {
    return ::DrawIconEx(m_hDC, x, y, icon, width, height, 0, nullptr, flags);
}

BOOL CDC::TextOut(int x, int y, const char* text, int length) {
    if (!text) return FALSE;
    // Null text is refused. A negative length means the text ends at its terminator and is
    // measured with strlen.
    return ::TextOutA(m_hDC, x, y, text, length < 0 ? static_cast<int>(std::strlen(text)) : length);
}
int CDC::DrawText(const char* text, int length, RECT* rect, UINT format) {
    // Null text draws as an empty string; a length of -1 lets DrawTextA measure the string itself.
    return ::DrawTextA(m_hDC, text ? text : "", length, rect, format);
}
int CDC::DrawText(const CString& text, RECT* rect, UINT format) {
    return DrawText(text.GetString(), text.GetLength(), rect, format);
}
CSize CDC::GetTextExtent(const char* text, int length) const {
    SIZE size{};
    // Null text gives a zero size; a negative length measures up to the terminator.
    if (text) ::GetTextExtentPoint32A(m_hDC, text, length < 0 ? static_cast<int>(std::strlen(text)) : length, &size);
    return size;
}
BOOL CDC::GetTextMetrics(TEXTMETRICA* metrics) const { return ::GetTextMetricsA(m_hDC, metrics); }
COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
UINT CDC::SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }

CPoint CDC::SetWindowOrg(int x, int y) {
    POINT before{};
    ::SetWindowOrgEx(m_hDC, x, y, &before);
    return before;
}
CPoint CDC::GetWindowOrg() const {
    POINT origin{};
    ::GetWindowOrgEx(m_hDC, &origin);
    return origin;
}
CPoint CDC::SetViewportOrg(int x, int y) {
    POINT before{};
    ::SetViewportOrgEx(m_hDC, x, y, &before);
    return before;
}
CPoint CDC::GetViewportOrg() const {
    POINT origin{};
    ::GetViewportOrgEx(m_hDC, &origin);
    return origin;
}
void CDC::DPtoLP(POINT* points, int count) const { ::DPtoLP(m_hDC, points, count); }
// A RECT is two POINTs in a row (left and top, then right and bottom), so both corners convert
// with a count of 2.
void CDC::DPtoLP(RECT* rect) const { ::DPtoLP(m_hDC, reinterpret_cast<POINT*>(rect), 2); }
void CDC::LPtoDP(POINT* points, int count) const { ::LPtoDP(m_hDC, points, count); }
void CDC::LPtoDP(RECT* rect) const { ::LPtoDP(m_hDC, reinterpret_cast<POINT*>(rect), 2); }
int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    return ::IntersectClipRect(m_hDC, left, top, right, bottom);
}
int CDC::IntersectClipRect(const RECT* rect) {
    return ::IntersectClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
}
int CDC::SelectClipRgn(HRGN region) { return ::SelectClipRgn(m_hDC, region); }
int CDC::GetClipBox(RECT* rect) const { return ::GetClipBox(m_hDC, rect); }
int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
