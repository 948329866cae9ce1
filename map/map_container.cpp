/*
 * Builds the map window and the four bars in the constructor, before any of them has a window, and
 * wires the bars into the map. Create makes their windows once the dialog's frame has one. Create
 * and Layout both split the frame's client area with mapmath::LayoutContainer and give each bar
 * the rectangle at its own index. The tip window is made in Create and handed to the map and to
 * every bar, which keep pointing at it. Most other members pass the pick dialog's call straight to
 * the map.
 */
#include "map/map_container.h"

#include "classlib/ccombo_box_ex.h"
#include "classlib/cstatic.h"
#include "map/hover_tip_wnd.h"
#include "map/kel_map.h"
#include "map/kel_map_bar.h"
#include "map/last_map.h"
#include "map/map_geometry.h"
#include "storage/hostside/host_database.h"

namespace {

CRect ToRect(const mapmath::Rect& r) { return CRect(r.left, r.top, r.right, r.bottom); }

}  // namespace

std::unique_ptr<PickMapContainer> MakeMapViewContainer(const PickMapContainerArgs& args) {
    return std::make_unique<CMapContainer>(args);
}

CMapContainer::CMapContainer(const PickMapContainerArgs& args)
    : frame_(args.mapFrame),
      dialog_(args.dialog),
      mapsFolder_(args.mapsFolder),
      chooser_(args.mapChooser),
      loggerImages_(args.imageList),
      fillCombo_(args.fillMapCombo) {
    map_ = std::make_unique<CKelMap>(mapsFolder_, nullptr, loggerImages_, dialog_);
    map_->SetComboFiller(fillCombo_);
    map_->SetEditGate(args.mayEdit);
    map_->SetCornerConfirm(args.confirmCorner);
    // CKelMapBar is given a number from 1 while the array counts from 0, and SetBars receives the
    // bars in array order: left, right, top, bottom.
    for (int i = 0; i < 4; ++i) bars_[i] = std::make_unique<CKelMapBar>(i + 1, map_.get(), mapsFolder_, nullptr);
    map_->SetBars(bars_[0].get(), bars_[1].get(), bars_[2].get(), bars_[3].get());
}

CMapContainer::~CMapContainer() {
    // The windows go before the tip they point at.
    map_.reset();
    for (auto& bar : bars_) bar.reset();
    tip_.reset();
}

void CMapContainer::SetEditable(bool editable) { map_->SetEditable(editable ? 1 : 0); }

void CMapContainer::Create() {
    if (!frame_ || !frame_->m_hWnd) return;
    const mapmath::ContainerLayout layout =
        mapmath::LayoutContainer({frame_->GetClientRect().left, frame_->GetClientRect().top,
                                  frame_->GetClientRect().right, frame_->GetClientRect().bottom});
    // Listed in the order of bars_, so bar i gets its own side's rectangle.
    const mapmath::Rect barRects[4] = {layout.left, layout.right, layout.top, layout.bottom};
    for (int i = 0; i < 4; ++i) {
        bars_[i]->CreateEx(WS_EX_WINDOWEDGE, nullptr, "", WS_CHILD | WS_VISIBLE, ToRect(barRects[i]), frame_, 0);
    }
    map_->CreateEx(WS_EX_WINDOWEDGE, nullptr, "", WS_CHILD | WS_VISIBLE, ToRect(layout.map), frame_, 0);

    // The tip lies over the frame: the frame and the windows in it leave the tip's area alone.
    frame_->ModifyStyle(0, WS_CLIPSIBLINGS);
    // The tip must exist before the loop below, which hands its pointer to every bar and then to
    // the map.
    tip_ = std::make_unique<CHoverTipWnd>(dialog_, 0);
    tip_->SetVisibleLines(1);
    for (auto& bar : bars_) bar->SetTipWindow(tip_.get());
    map_->SetTipWindow(tip_.get());

    // A map opened earlier in this process wins over the database's default map; with neither, the
    // name stays empty and LoadMap gets the maps folder followed by a backslash.
    CString name;
    if (GetLastMap().valid) {
        name = GetLastMap().name;
    } else if (const HostDatabase* database = CurrentDatabase()) {
        name = database->Settings().DefaultMap();
    }
    map_->SetMapCombo(chooser_, name);
    map_->LoadMap(mapsFolder_ + "\\" + name);
}

void CMapContainer::Show(int command) {
    // Hiding blanks and disables the tip before the windows go; showing enables it only after they
    // are back. Any other command is passed to the windows without touching the tip.
    if (command == SW_HIDE && tip_) {
        tip_->SetTexts("", "");
        tip_->Disable();
    }
    if (map_->m_hWnd) map_->ShowWindow(command);
    for (auto& bar : bars_) {
        if (bar->m_hWnd) bar->ShowWindow(command);
    }
    if (command == SW_SHOW && tip_) {
        tip_->Enable();
        tip_->SetTexts("", "");
    }
}

void CMapContainer::Layout() {
    const CRect frame = frame_->GetClientRect();
    const mapmath::ContainerLayout layout =
        mapmath::LayoutContainer({frame.left, frame.top, frame.right, frame.bottom});
    const mapmath::Rect barRects[4] = {layout.left, layout.right, layout.top, layout.bottom};
    for (int i = 0; i < 4; ++i) {
        if (bars_[i]->m_hWnd) bars_[i]->MoveWindow(ToRect(barRects[i]), TRUE);
    }
    // The map's window is not checked here, since Resize, the only caller, returns early without
    // it.
    map_->MoveWindow(ToRect(layout.map), TRUE);
    // Erasing the whole frame repaints the gaps between the moved windows.
    frame_->Invalidate(TRUE);
}

void CMapContainer::Resize(UINT type, int, int) {
    // A minimised dialog keeps its map as it was: there is no size to fit to.
    if (!map_->m_hWnd || !frame_ || !frame_->m_hWnd || type == SIZE_MINIMIZED) return;
    Layout();
    map_->CalcFitZoom();
    // If the zoom on either axis is below the new fit zoom, the picture is fitted again. A fit
    // zoom of 2 against a zoom of 1.5 does this even when Fit() is off.
    const bool belowFit =
        static_cast<float>(map_->FitZoomX()) > map_->ZoomX() || static_cast<float>(map_->FitZoomY()) > map_->ZoomY();
    if ((belowFit || map_->Fit()) && map_->HasPicture()) map_->FitToWindow();
}

void CMapContainer::OnHoverTip(WPARAM, LPARAM) {
    if (!tip_) return;
    // The map is asked first, then each bar in order; the first to supply texts ends the search,
    // and if none does, the tip is emptied.
    if (map_->GetTipTexts()) return;
    for (auto& bar : bars_) {
        if (bar->GetTipTexts()) return;
    }
    tip_->SetTexts("", "");
}

void CMapContainer::PlaceLocation(const char* id, const char* name, int loggerType) {
    if (!map_->m_hWnd) return;
    // The logger type is narrowed to uint8_t, so a value above 255 wraps, as 257 becomes 1.
    map_->PlaceLocationAtMenuPoint(id, name, static_cast<uint8_t>(loggerType));
    map_->Invalidate(FALSE);
}

void CMapContainer::PreviousMap() { map_->GoBack(); }
void CMapContainer::ZoomIn() { map_->ZoomIn(); }
void CMapContainer::ZoomOut() { map_->ZoomOut(); }

void CMapContainer::LoadChosenMap(const char* entryText) {
    // A null entry text loads the maps folder followed by a backslash.
    map_->LoadMap(mapsFolder_ + "\\" + (entryText ? entryText : ""));
}

int CMapContainer::AskSaveChanges() { return map_->AskSaveChanges(); }

void CMapContainer::ScrollByWheel(UINT keyFlags, short delta, POINT) { map_->ScrollByWheel(keyFlags, delta); }

void CMapContainer::ShowToolsMenu(const RECT& buttonRect) { map_->ShowToolsMenu(&buttonRect); }

MapPlacement* CMapContainer::LastOpenedMarker() { return map_->OpenedPlacement(); }
MapPlacement* CMapContainer::LastMenuMarker() { return map_->MenuPlacement(); }

bool CMapContainer::MarkerLocation(const MapPlacement* placement, CString& id, CString& name) {
    for (const MapPlacement& p : map_->Placements()) {
        // Matched by address, not by contents: only a pointer into this map's current placements,
        // such as the one LastOpenedMarker returns, is found. Any other pointer gives false and
        // leaves id and name untouched.
        if (&p != placement) continue;
        id = p.marker->id;
        name = p.marker->name;
        return true;
    }
    return false;
}

int CMapContainer::CentreOnPlace(const char* id) { return map_->CentreOnPlace(id); }

int CMapContainer::LocationMarkerCount() { return map_ ? static_cast<int>(map_->Markers().size()) : 0; }
void CMapContainer::ClearMarkers() { map_->ClearMarkers(); }
void CMapContainer::AddLocationMarker(const LocationRecord& record) { map_->AddLocationMarker(record); }
void CMapContainer::UpdateMarkers() { map_->UpdateMarkers(); }
