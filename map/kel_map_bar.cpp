/*
 * CKelMapBar is a strip window along one edge of a CKelMap that holds links to other maps, drawn
 * as arrow icons over a grey gradient. LoadLinks takes the map file's link entries of this bar's
 * kind. The stored positions are relative to the map window's client size (BarPositionFromPixel),
 * and each paint turns them into draw points that hit-testing then uses. In edit mode, with the
 * map's CanEdit true, links can be dragged, deleted, or added from a popup; every edit calls the
 * map's SetChanged. A double-click opens the linked map through CKelMap::LoadMap.
 */
#include "map/kel_map_bar.h"

#include <algorithm>

#include "classlib/cbitmap.h"
#include "classlib/cmenu.h"
#include "classlib/cpaint_dc.h"
#include "classlib/cwait_cursor.h"
#include "map/hover_tip_wnd.h"
#include "map/icon_list.h"
#include "map/kel_map.h"
#include "map/map_commands.h"
#include "map/map_file_dialog.h"
#include "map/map_geometry.h"
#include "map/memory_dc.h"
#include "storage/hostside/word_table.h"

namespace {

// A null instance loads one of the system's predefined cursors.
void UseCursor(LPCSTR cursor) { ::SetCursor(::LoadCursorA(nullptr, cursor)); }

COLORREF Grey(int g) { return RGB(g, g, g); }

// n rows or columns from grey a to grey b, filled in bands of one colour across the bar.
template <class FillBand>
void PaintSteps(int n, int a, int b, FillBand fill) {
    // Consecutive indices with the same grey are merged into one fill. The last index always
    // closes the open band, so the band ends exactly at n.
    if (n < 1) return;
    int start = 0;
    int colour = mapmath::GradientComponent(0, n, a, b);
    for (int i = 0; i < n; ++i) {
        const int g = mapmath::GradientComponent(i, n, a, b);
        if (g == colour && i != n - 1) continue;
        fill(start, i + 1, colour);
        start = i + 1;
        colour = g;
    }
}

}  // namespace

CKelMapBar::CKelMapBar(int kind, CKelMap* map, const char* mapsFolder, CHoverTipWnd* tip)
    : mapsFolder_(mapsFolder ? mapsFolder : ""), tip_(tip), kind_(kind), map_(map) {
    // Four arrow icons: kinds 1 to 3 use images 0 to 2, and any other kind uses image 3.
    MakeIconList(arrowImages_, 16, {3085, 3086, 3087, 3088});
}

CKelMapBar::~CKelMapBar() {
    if (m_hWnd) DestroyWindow();
}

void CKelMapBar::ClearLinks() {
    links_.clear();
    grabbedLink_ = nullptr;
    menuLink_ = nullptr;
}

void CKelMapBar::LoadLinks(const std::vector<MapLinkEntry>& entries) {
    ClearLinks();
    for (const MapLinkEntry& entry : entries) {
        // Only entries of this bar's kind are taken; the map and the other bars hold the rest.
        if (entry.kind == kind_) AddLink(entry.x, entry.y, entry.kind, entry.path.c_str());
    }
}

void CKelMapBar::AddLink(int x, int y, int kind, const char* path) {
    // Both coordinate pairs start at the given point; a null path becomes empty.
    links_.push_back({x, y, x, y, kind, CString(path ? path : "")});
}

MapLink* CKelMapBar::LinkAt(int x, int y) {
    MapLink* hit = nullptr;
    for (MapLink& link : links_) {
        // The test uses the draw points from the last paint; where boxes overlap, the last link
        // wins.
        if (mapmath::InBox16({link.drawX, link.drawY}, {x, y})) hit = &link;
    }
    return hit;
}

// Needs both this bar's edit mode and the map's own edit test.
bool CKelMapBar::Editing() const { return editMode_ && map_ && map_->CanEdit(); }

CSize CKelMapBar::MapClientSize() const {
    // Without the map window the size is empty, and bar positions then cannot be computed.
    if (!map_ || !map_->m_hWnd) return {};
    return map_->GetClientRect().Size();
}

void CKelMapBar::ChooseLink(int x, int y, int kind) {
    // Nothing is added past the map file's link limit.
    if (!Editing() || !map_->HasRoomForLink()) return;  // the map file holds 100 links
    const CSize size = MapClientSize();
    const std::optional<int32_t> px = mapmath::BarPositionFromPixel(x, size.cx);
    const std::optional<int32_t> py = mapmath::BarPositionFromPixel(y, size.cy);
    if (!px || !py) return;  // no map window size to place the link by
    CString chosen;
    if (!ChooseMapFile(this, mapsFolder_, chosen)) return;
    AddLink(*px, *py, kind, chosen);
    map_->SetChanged();
}

int CKelMapBar::GetTipTexts() {
    if (!tip_) return 0;
    MapLink* link = LinkAt(mousePoint_.x, mousePoint_.y);
    if (!link) return 0;
    // The tip shows the base name of the linked map; its second text is left empty.
    tip_->SetTexts(BaseNameOf(link->path.str()).c_str(), "");
    return 1;
}

// --- painting ---

void CKelMapBar::OnPaint() {
    CPaintDC paint(this);
    const CRect client = GetClientRect();
    // A zero-sized bar paints nothing and creates no bitmap.
    if (client.Width() <= 0 || client.Height() <= 0) return;
    CMemoryDC memory(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(paint, client.Width(), client.Height());
    // Drawing goes to an off-screen bitmap that is copied in one step, so the bar does not
    // flicker.
    const HGDIOBJ oldBitmap = memory.SelectObject(&bitmap);
    PaintBackground(memory, client);
    const CSize map = MapClientSize();
    const mapmath::Rect bar{client.left, client.top, client.right, client.bottom};
    for (MapLink& link : links_) {
        // Draw points are recomputed on every paint from the stored position and the map's current
        // size.
        const mapmath::Point draw = mapmath::BarLinkDrawPoint(link.kind, {link.x, link.y}, bar, map.cx, map.cy);
        link.drawX = draw.x;
        link.drawY = draw.y;
        // Only the coordinate along the bar counts; across it the painted place is kept.
        if (link.kind == 1 || link.kind == 2) {
            link.x = draw.x;
        } else {
            link.y = draw.y;
        }
        const int image = link.kind >= 1 && link.kind <= 3 ? link.kind - 1 : 3;
        arrowImages_.Draw(&memory, image, POINT{draw.x, draw.y});
    }
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The old bitmap is selected back before `bitmap` is destroyed at the end of the scope.
    memory.SelectObject(oldBitmap);
}

void CKelMapBar::PaintBackground(CDC& dc, const CRect& c) {
    auto columns = [&](int from, int to) {
        PaintSteps(c.Width(), from, to, [&](int start, int end, int g) {
            dc.FillSolidRect(c.left + start, c.top, end - start, c.Height(), Grey(g));
        });
    };
    auto rows = [&](int from, int to) {
        PaintSteps(c.Height(), from, to, [&](int start, int end, int g) {
            dc.FillSolidRect(c.left, c.top + start, c.Width(), end - start, Grey(g));
        });
    };
    // Kinds 1 and 2 shade columns in opposite directions; kind 3 shades rows darkening downward
    // with wedges from the top, and any other kind the reverse.
    switch (kind_) {
    case 1: columns(192, 128); break;
    case 2: columns(128, 192); break;
    case 3:
        rows(192, 128);
        PaintWedges(dc, c, true);
        break;
    default:
        rows(128, 192);
        PaintWedges(dc, c, false);
        break;
    }
}

void CKelMapBar::PaintWedges(CDC& dc, const CRect& c, bool fromTop) {
    // The 20-pixel ends over the side bars: columns darken toward the map, and each band of
    // one grey is one row shorter than the one before, on the side away from the map.
    constexpr int n = 20;
    for (const bool leftEnd : {true, false}) {
        CRect band = c;
        int start = 0;
        int colour = 192;
        for (int i = 0; i < n; ++i) {
            // For example, i = 1 gives 192 + (-64)/21 = 192 - 3 = 189 (integer division
            // truncates), and i = 19 gives 192 - 57 = 135.
            const int g = 192 + (-64 * i) / (n + 1);
            if (g == colour && i != n - 1) continue;
            const int from = start;
            const int to = i == n - 1 ? n : i;
            if (leftEnd) {
                dc.FillSolidRect(c.left + from, band.top, to - from, band.Height(), Grey(colour));
            } else {
                // The right end mirrors the left, measured inward from c.right.
                dc.FillSolidRect(c.right - to, band.top, to - from, band.Height(), Grey(colour));
            }
            if (fromTop) {
                ++band.top;
            } else {
                --band.bottom;
            }
            start = to;
            colour = g;
        }
    }
}

// --- mouse ---

void CKelMapBar::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // Draw points depend on the bar's size, so the whole bar is repainted.
    Invalidate(FALSE);
}

void CKelMapBar::OnLButtonDown(UINT flags, CPoint point) {
    // Capture keeps the button-up coming to this bar even if it is released elsewhere;
    // pressedHere_ records that the press began here.
    SetCapture();
    pressedHere_ = true;
    if (editMode_) UseCursor(IDC_SIZEALL);
    grabbedLink_ = LinkAt(point.x, point.y);
}

void CKelMapBar::OnLButtonUp(UINT flags, CPoint point) {
    // Capture is released only while this window still holds it.
    if (pressedHere_ && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    pressedHere_ = false;
    grabbedLink_ = nullptr;
    UseCursor(IDC_ARROW);
}

void CKelMapBar::OnMouseMove(UINT flags, CPoint point) {
    // The other windows forget the mouse first, so only this bar keeps a mouse point for the hover
    // tip.
    if (map_) map_->ForgetMousePoints();
    mousePoint_ = point;
    if (tip_) tip_->AttachToControl(this, point.x, point.y);
    // Without the button any drag ends; a cross cursor shows over a link.
    if (!(flags & MK_LBUTTON)) {
        if (dragging_) UseCursor(IDC_ARROW);
        dragging_ = 0;
        if (LinkAt(point.x, point.y)) UseCursor(IDC_CROSS);
        return;
    }
    if (!pressedHere_ || !Editing()) return;
    // The first move with the button held only starts the drag; links move from the next move on.
    if (!dragging_) {
        dragging_ = 1;
        UseCursor(IDC_SIZEALL);
        return;
    }
    // The grabbed link may have been deleted or cleared by a load since the press, so it must
    // still be in the list.
    const bool held =
        std::any_of(links_.begin(), links_.end(), [this](const MapLink& l) { return &l == grabbedLink_; });
    const CSize size = MapClientSize();
    const std::optional<int32_t> x = mapmath::BarPositionFromPixel(point.x, size.cx);
    const std::optional<int32_t> y = mapmath::BarPositionFromPixel(point.y, size.cy);
    if (!held || !x || !y) return;
    // The stored position and the draw point are both set to the position relative to the map
    // window, as a paint would compute it.
    grabbedLink_->x = grabbedLink_->drawX = *x;
    grabbedLink_->y = grabbedLink_->drawY = *y;
    if (map_) map_->SetChanged();
    Invalidate(FALSE);
}

void CKelMapBar::OnLButtonDblClk(UINT flags, CPoint point) {
    CWnd::OnLButtonDblClk(flags, point);
    MapLink* link = LinkAt(point.x, point.y);
    if (!link || !map_) return;
    // The load replaces this bar's links: it works on a copy of the path.
    const CString path = link->path;
    CWaitCursor wait;
    map_->LoadMap(path);
}

void CKelMapBar::OnRButtonDown(UINT flags, CPoint point) {
    menuLink_ = LinkAt(point.x, point.y);
    if (!Editing()) return;
    menuPoint_ = point;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    if (menuLink_) {
        menu.AppendMenu(MF_STRING, mapcmd::kDeleteLink, GetWord(2027));
    } else {
        static constexpr int kWords[] = {2036, 2037, 2034, 2035};
        const int index = kind_ >= 1 && kind_ <= 4 ? kind_ - 1 : 3;
        const UINT state = map_->HasRoomForLink() ? 0 : MF_GRAYED;
        // The command ID encodes the bar's kind as an offset from kAddBarLink, and OnCommand turns
        // that offset back into a kind.
        menu.AppendMenu(MF_STRING | state, mapcmd::kAddBarLink + static_cast<UINT>(index), GetWord(kWords[index]));
    }
    const DWORD at = ::GetMessagePos();
    // GetMessagePos gives screen coordinates; the casts to short keep negative coordinates on
    // monitors left of or above the primary one.
    menu.TrackPopupMenu(TPM_LEFTALIGN, static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at)), this);
}

BOOL CKelMapBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const bool barCommand = id == mapcmd::kDeleteLink || (id >= mapcmd::kAddBarLink && id <= mapcmd::kAddBarLink + 3);
    // The edit test is made again when the command arrives: without it, a refused bar command
    // would be swallowed here.
    if (barCommand && !Editing()) return TRUE;
    if (id == mapcmd::kDeleteLink) {
        // The link is removed by address, so only the right-clicked link goes.
        links_.remove_if([this](const MapLink& l) { return &l == menuLink_; });
        if (grabbedLink_ == menuLink_) grabbedLink_ = nullptr;
        menuLink_ = nullptr;
        if (map_) map_->SetChanged();
        Invalidate(FALSE);
        return TRUE;
    }
    if (id >= mapcmd::kAddBarLink && id <= mapcmd::kAddBarLink + 3) {
        // The offset plus 1 is the kind: kAddBarLink + 2 adds a link of kind 3, at the bar point
        // where the popup opened.
        ChooseLink(menuPoint_.x, menuPoint_.y, static_cast<int>(id - mapcmd::kAddBarLink) + 1);
        Invalidate(FALSE);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}
