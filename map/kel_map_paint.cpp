// CKelMap: painting, off-screen: the gradient, the picture at the zoom, the markers (selected
// ones on top) and the map links, copied to the screen in one operation.
#include <windows.h>

#include "classlib/cbitmap.h"
#include "classlib/cbrush.h"
#include "classlib/cpaint_dc.h"
#include "map/dib_bitmap.h"
#include "map/kel_map.h"
#include "map/map_picture.h"
#include "map/memory_dc.h"
#include "storage/loggerdata/logger_types.h"

// Draws into a memory bitmap the size of the client area and copies it in one BitBlt, so the
// screen never shows a half-drawn frame. An empty client area paints nothing.
void CKelMap::OnPaint() {
    CPaintDC paint(this);
    const CRect client = GetClientRect();
    if (client.Width() <= 0 || client.Height() <= 0) return;
    CMemoryDC memory(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(paint, client.Width(), client.Height());
    const HGDIOBJ oldBitmap = memory.SelectObject(&bitmap);
    PaintBackground(memory, client);
    PaintMarkers(memory);
    PaintLinks(memory);
    // PaintBackground moved the window origin to the scroll position. It is reset here so that
    // source point (0,0) is the bitmap's top-left corner.
    memory.SetWindowOrg(0, 0);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldBitmap);
}

void CKelMap::PaintBackground(CDC& dc, const CRect& client) {
    const int scrollX = ReadBar(SB_HORZ).position;
    const int scrollY = ReadBar(SB_VERT).position;
    // With the origin at the scroll position, the picture drawn at (0,0) appears scrolled, and
    // markers and links drawn later share this origin. DPtoLP turns the client rect into the
    // visible picture area: scroll (200,50) with an 800x600 client gives (200,50)-(1000,650).
    dc.SetWindowOrg(scrollX, scrollY);
    CRect area = client;
    dc.DPtoLP(&area);
    dc.IntersectClipRect(&area);
    // The two gradients meet in the middle: light blue at the top, white at the middle, light blue
    // at the bottom.
    const int middle = area.top + area.Height() / 2;
    PaintGradient(dc, area.left, area.top, area.right, middle, RGB(222, 239, 255), RGB(255, 255, 255));
    PaintGradient(dc, area.left, middle, area.right, area.bottom, RGB(255, 255, 255), RGB(222, 239, 255));
    if (!pictureLoaded_) return;
    if (bitmap_) {
        bitmap_->Draw(dc, 0, 0, mapmath::ScaledSize(bitmap_->Width(), scaleX_),
                      mapmath::ScaledSize(bitmap_->Height(), scaleY_));
    } else if (picture_) {
        const CSize size = picture_->SizeInPixels(&dc);
        picture_->Render(&dc, 0, 0, mapmath::ScaledSize(size.cx, scaleX_), mapmath::ScaledSize(size.cy, scaleY_));
    }
}

void CKelMap::PaintGradient(CDC& dc, int left, int top, int right, int bottom, COLORREF from, COLORREF to) {
    const int n = bottom - top;
    // Zero or negative height draws nothing.
    if (n < 1) return;
    // Only red and green are interpolated; blue stays 255, which both endpoint colours already
    // have.
    auto colour = [&](int i) {
        return RGB(mapmath::GradientComponent(i, n, GetRValue(from), GetRValue(to)),
                   mapmath::GradientComponent(i, n, GetGValue(from), GetGValue(to)), 255);
    };
    // One brush per band: a band runs to the row where the colour changes (that row
    // included) or to the last row; the next one starts with the new colour on the row after.
    int bandStart = 0;
    COLORREF bandColour = colour(0);
    for (int i = 0; i < n; ++i) {
        const COLORREF rowColour = colour(i);
        if (rowColour == bandColour && i != n - 1) continue;
        CRect band(left, top + bandStart, right, top + i + 1);
        dc.FillSolidRect(&band, bandColour);
        bandStart = i + 1;
        bandColour = rowColour;
    }
}

void CKelMap::PaintMarkers(CDC& dc) {
    // Unselected markers are drawn in the first pass and selected ones in the second, so selected
    // markers end up on top.
    for (int pass = 0; pass < 2; ++pass) {
        for (MapPlacement& p : placements_) {
            const bool selected = p.marker->selected != 0;
            if (selected != (pass == 1)) continue;
            const mapmath::Point draw = mapmath::DrawPoint({p.x, p.y}, scaleX_, scaleY_);
            // The cached drawX and drawY are what OnLButtonDown uses for the drag offset.
            p.drawX = draw.x;
            p.drawY = draw.y;
            const mapmath::CalloutLayout layout = mapmath::LayoutCallout(draw, p.marker->LabelPosition());
            calloutImages_.Draw(&dc, layout.image, POINT{layout.callout.x, layout.callout.y});
            // A selected marker gets a second image, four indexes further on, over the same spot.
            if (selected) calloutImages_.Draw(&dc, layout.image + 4, POINT{layout.callout.x, layout.callout.y});
            // The logger icon is drawn only if its image list has been created.
            if (loggerImages_ && loggerImages_->GetSafeHandle()) {
                loggerImages_->Draw(&dc, LoggerTypeIcon(p.marker->loggerType, 1), POINT{layout.icon.x, layout.icon.y});
            }
        }
    }
}

void CKelMap::PaintLinks(CDC& dc) {
    for (MapLink& link : links_) {
        const mapmath::Point draw = mapmath::DrawPoint({link.x, link.y}, scaleX_, scaleY_);
        link.drawX = draw.x;
        link.drawY = draw.y;
        // Image 0 is used for plus links and image 1 for every other kind.
        linkImages_.Draw(&dc, link.kind == kPlusLink ? 0 : 1, POINT{draw.x, draw.y});
    }
}
