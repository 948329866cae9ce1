// CKelMap: mouse, wheel, scroll bar and size handling, the coordinate popup and the hover tip
// texts.
#include <windows.h>

#include "classlib/cmenu.h"
#include "classlib/cwait_cursor.h"
#include "map/hover_tip_wnd.h"
#include "map/kel_map.h"
#include "map/kel_map_bar.h"
#include "map/lat_long_text.h"
#include "map/map_commands.h"
#include "map/scroll_code.h"
#include "pick/dialog/pick_messages.h"
#include "storage/hostside/word_table.h"
#include "storage/recdb/local_db_copy.h"

namespace {

// Loads a system cursor by id, with no module handle, and shows it at once.
void UseCursor(LPCSTR cursor) { ::SetCursor(::LoadCursorA(nullptr, cursor)); }

}  // namespace

// (-100, -100) is a point outside the window. It is given to the map and to every bar, so none of
// them keeps a mouse point from before.
void CKelMap::ForgetMousePoints() {
    mousePoint_ = {-100, -100};
    for (CKelMapBar* bar : bars_) {
        if (bar) bar->SetMousePoint({-100, -100});
    }
}

void CKelMap::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // A minimised window has no size to scroll or fit to.
    if (type == SIZE_MINIMIZED || cx <= 0 || cy <= 0) return;
    // The scroll ranges follow the new client size before the repaint.
    UpdateScrollBars();
    Invalidate(FALSE);
}

// HandleScrollCode reports whether the position moved; the window repaints only then.
void CKelMap::OnHScroll(UINT code, UINT, HWND) {
    if (HandleScrollCode(this, SB_HORZ, code)) Invalidate(FALSE);
}

void CKelMap::OnVScroll(UINT code, UINT, HWND) {
    if (HandleScrollCode(this, SB_VERT, code)) Invalidate(FALSE);
}

BOOL CKelMap::OnMouseWheel(UINT flags, short delta, CPoint) {
    ScrollByWheel(flags, delta);
    return TRUE;
}

void CKelMap::OnLButtonDown(UINT flags, CPoint point) {
    if (!HasPicture()) {
        CWnd::OnLButtonDown(flags, point);
        return;
    }
    // Capture keeps the button-up coming to this window even outside it. pressedHere_ records that
    // the press began here, so OnLButtonUp releases capture only for its own press.
    SetCapture();
    pressedHere_ = true;
    if (editMode_) UseCursor(IDC_SIZEALL);
    dragOffset_ = {0, 0};
    grabbedPlacement_ = PlacementAt(point.x, point.y);
    if (grabbedPlacement_) {
        if (SelectMarker(grabbedPlacement_->marker, 1)) Invalidate(FALSE);
        // The offset runs from the marker's drawn corner plus 8 pixels to the click, in scrolled
        // picture coordinates. For example, a click at x 100 with scroll 50 and drawX 130 gives
        // 100+50-130-8 = 12. OnMouseMove subtracts it so the marker keeps its place relative to
        // the cursor.
        dragOffset_ = {point.x + ReadBar(SB_HORZ).position - grabbedPlacement_->drawX - 8,
                       point.y + ReadBar(SB_VERT).position - grabbedPlacement_->drawY - 8};
    }
    // A link is grabbed only when no marker lies under the point; markers take precedence.
    grabbedLink_ = grabbedPlacement_ ? nullptr : MapLinkAt(point.x, point.y);
}

void CKelMap::OnLButtonUp(UINT flags, CPoint point) {
    if (!HasPicture()) {
        CWnd::OnLButtonUp(flags, point);
        return;
    }
    if (pressedHere_) {
        pressedHere_ = false;
        // Capture is released only if this window still holds it.
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    }
    UseCursor(IDC_ARROW);
}

void CKelMap::DragPicture(int x, int y) {
    // Scrolls opposite to the mouse: dragging 10 pixels right lowers the position by 10.
    // SetScrollPos clamps, so the positions read back can differ from the ones asked for at the
    // edges.
    const int wantX = ReadBar(SB_HORZ).position + (dragPoint_.x - x);
    const int wantY = ReadBar(SB_VERT).position + (dragPoint_.y - y);
    dragPoint_ = {x, y};
    SetScrollPos(SB_HORZ, wantX, TRUE);
    SetScrollPos(SB_VERT, wantY, TRUE);
    if (GetScrollPos(SB_HORZ) != wantX || GetScrollPos(SB_VERT) != wantY) Invalidate(FALSE);
    UpdateScrollBars();
    Invalidate(FALSE);
    UseCursor(IDC_SIZEALL);
}

void CKelMap::OnMouseMove(UINT flags, CPoint point) {
    ForgetMousePoints();
    mousePoint_ = point;
    if (tip_) tip_->AttachToControl(this, point.x, point.y);
    // The button must have been pressed in this window, so a drag that enters from elsewhere with
    // the button down moves nothing.
    const bool held = (flags & MK_LBUTTON) != 0 && pressedHere_;
    // The first held move only records the start point; dragging begins on the next move.
    if (held && !dragging_) {
        dragging_ = 1;
        dragPoint_ = point;
        if (editMode_) UseCursor(IDC_SIZEALL);
    } else if (held) {
        const bool editing = editMode_ && CanEdit();
        if (editing && Placed(grabbedPlacement_)) {
            MapPlacement& placement = *grabbedPlacement_;
            const mapmath::Point p = ClientToPicture(point.x - dragOffset_.x, point.y - dragOffset_.y);
            placement.x = p.x;
            placement.y = p.y;
            const mapmath::LatLon at = PixelToLonLat(point.x - dragOffset_.x, point.y - dragOffset_.y);
            const double latitude = (at.latitude90 - 90) * 3600;
            const double longitude = (at.longitude180 - 180) * 3600;
            MapMarker& marker = *placement.marker;
            // The marker's bytes are rewritten only when something differs. Bytes 0 and 8 hold
            // latitude and longitude as doubles in arc seconds, and byte 16 set to 1 shows a
            // hidden marker again.
            if (latitude != marker.LatitudeSeconds() || longitude != marker.LongitudeSeconds() || marker.Shown() != 1) {
                image::Put<double>(marker.position.data(), 0, latitude);
                image::Put<double>(marker.position.data(), 8, longitude);
                marker.position[16] = 1;
                marker.changed = 1;
            }
            changed_ = 1;
            Invalidate(FALSE);
        } else if (editing && HasLink(grabbedLink_)) {
            const mapmath::Point p = ClientToPicture(point.x - dragOffset_.x, point.y - dragOffset_.y);
            grabbedLink_->x = p.x;
            grabbedLink_->y = p.y;
            changed_ = 1;
            Invalidate(FALSE);
        } else {
            DragPicture(point.x, point.y);
        }
    } else if (!(flags & MK_LBUTTON)) {
        if (dragging_) UseCursor(IDC_ARROW);
        dragging_ = 0;
        grabbedPlacement_ = nullptr;
        if (PlacementAt(point.x, point.y) || MapLinkAt(point.x, point.y)) UseCursor(IDC_CROSS);
    }
}

// A double-click is tried on a marker first, then on a link, and only then zooms.
void CKelMap::OnLButtonDblClk(UINT flags, CPoint point) {
    CWnd::OnLButtonDblClk(flags, point);
    if (!HasPicture()) return;
    if (MapPlacement* placement = PlacementAt(point.x, point.y)) {
        if (SelectMarker(placement->marker, 1)) Invalidate(FALSE);
        grabbedPlacement_ = placement;
        // The dialog may refill the markers meanwhile: the placement is looked up again.
        if (dialog_ && dialog_->m_hWnd) dialog_->SendMessage(WM_MAP_MARKEROPEN, 0, 0);
        return;
    }
    if (MapLink* link = MapLinkAt(point.x, point.y)) {
        // The load frees the links: it works on a copy of the path.
        const CString path = link->path;
        CWaitCursor wait;
        LoadMap(path);
        return;
    }
    // Pretends a drag from the click point to the window centre, which brings the clicked spot to
    // the centre before zooming. In an 800x600 client, a click at (100,100) scrolls by -300 and
    // -200.
    grabbedPlacement_ = nullptr;
    dragging_ = 1;
    dragPoint_ = point;
    const CRect client = GetClientRect();
    DragPicture(client.Width() / 2, client.Height() / 2);
    dragging_ = 0;
    ZoomIn();
}

void CKelMap::OnRButtonDown(UINT flags, CPoint point) {
    if (!HasPicture()) {
        CWnd::OnRButtonDown(flags, point);
        return;
    }
    // Outside edit mode, a right-click on a marker is handed to the dialog's menu; everything else
    // gets this window's popup.
    const bool editing = editMode_ && CanEdit();
    menuPlacement_ = PlacementAt(point.x, point.y);
    menuLink_ = menuPlacement_ ? nullptr : MapLinkAt(point.x, point.y);
    if (menuPlacement_ && !editing) {
        if (dialog_ && dialog_->m_hWnd) dialog_->SendMessage(WM_MAP_MARKERMENU, 0, 0);
        return;
    }
    // Stored only when this popup opens, so the dialog's marker menu leaves the previous point
    // unchanged.
    menuPoint_ = point;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    AddCoordinateItems(menu, point.x, point.y);
    if (editing) {
        menu.AppendMenu(MF_SEPARATOR);
        AddEditItems(menu);
    }
    const DWORD at = ::GetMessagePos();
    menu.TrackPopupMenu(TPM_LEFTALIGN, static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at)), this);
}

void CKelMap::AddCoordinateItems(CMenu& menu, int x, int y) {
    if (Calibrated()) {
        const mapmath::LatLon at = PixelToLonLat(x, y);
        LatLongText text;
        // Set takes longitude first, then latitude.
        text.Set(at.longitude180 - 180, at.latitude90 - 90);
        menu.AppendMenu(MF_STRING, mapcmd::kCoordinate, text.LatitudeText());
        menu.AppendMenu(MF_STRING, mapcmd::kCoordinate, text.LongitudeText());
    } else {
        menu.AppendMenu(MF_STRING, mapcmd::kCoordinate, GetWord(2044));
    }
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, mapcmd::kReload, GetWord(2073));
}

BOOL CKelMap::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The command id is in the low word of wParam; the high word is not used here.
    switch (LOWORD(wParam)) {
    case mapcmd::kCoordinate: return TRUE;
    case mapcmd::kReload: Reload(); return TRUE;
    default: return RunEditCommand(LOWORD(wParam)) ? TRUE : CWnd::OnCommand(wParam, lParam);
    }
}

// With unsaved changes, No reloads and throws the changes away; Cancel keeps everything as it is.
void CKelMap::Reload() {
    if (changed_) {
        CString text = GetWord(2024);
        text += "\n";
        text += GetWord(2074);
        const int answer = MessageBox(text, GetWord(2023), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return;
        // A save that failed keeps the moved markers: the reload stops as on Cancel.
        if (answer == IDYES && !SaveMap()) return;
    }
    CWaitCursor wait;
    // The local "loggerdb" copies are dropped before the markers are loaded again.
    DropLocalCopies("loggerdb");
    LoadAllMarkers();
    PlaceMarkers();
    Invalidate(FALSE);
}

// Returns 1 when tip text was set. A marker wins over a link, and the point used is the last one
// OnMouseMove recorded.
int CKelMap::GetTipTexts() {
    if (!tip_) return 0;
    if (MapPlacement* placement = PlacementAt(mousePoint_.x, mousePoint_.y)) {
        tip_->SetTexts(placement->marker->id, placement->marker->name);
        return 1;
    }
    if (MapLink* link = MapLinkAt(mousePoint_.x, mousePoint_.y)) {
        tip_->SetTexts(BaseNameOf(static_cast<const char*>(link->path)).c_str(), "");
        return 1;
    }
    return 0;
}
