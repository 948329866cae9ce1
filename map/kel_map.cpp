// CKelMap: construction, markers and placements, calibration, zoom and scroll bars.
#include "map/kel_map.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "classlib/cclient_dc.h"
#include "map/dib_bitmap.h"
#include "map/hover_tip_wnd.h"
#include "map/icon_list.h"
#include "map/kel_map_bar.h"
#include "map/map_picture.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/location_database.h"
#include "storage/locations/location_record.h"

CKelMap::CKelMap(const char* mapsFolder, CHoverTipWnd* tip, CImageList* loggerImages, CWnd* dialog)
    : dialog_(dialog), mapsFolder_(mapsFolder ? mapsFolder : ""), tip_(tip), loggerImages_(loggerImages) {
    // ResetView sets the zoom state to zero, both scales to 1, and the mouse point to (-100,
    // -100). The mouse point therefore lies outside the window, and no hover hit-test finds
    // anything until the first mouse move.
    ResetView();
    // Callouts with the pointer at the bottom, top, right and left (label positions 0 to 3),
    // then their outlines.
    MakeIconList(calloutImages_, 32, {3095, 3096, 3098, 3097, 3100, 3103, 3101, 3102});
    MakeIconList(linkImages_, 16, {3083, 3084, 3091});
}

CKelMap::~CKelMap() {
    if (m_hWnd) DestroyWindow();
}

void CKelMap::SetBars(CKelMapBar* left, CKelMapBar* right, CKelMapBar* top, CKelMapBar* bottom) {
    bars_[kLeft] = left;
    bars_[kRight] = right;
    bars_[kTop] = top;
    bars_[kBottom] = bottom;
}

// --- markers ---

void CKelMap::FreePlacements() {
    // Clearing the list would leave the grabbed and menu placements pointing at freed nodes, so
    // both are nulled with it.
    placements_.clear();
    grabbedPlacement_ = nullptr;
    menuPlacement_ = nullptr;
}

void CKelMap::FreeLinks() {
    // The grabbed and menu links point into links_, so they are dropped together with the list.
    links_.clear();
    grabbedLink_ = nullptr;
    menuLink_ = nullptr;
}

// Compares addresses only, so a pointer kept from an earlier set of placements gives null once
// that node has left placements_. That is how OpenedPlacement and MenuPlacement report a placement
// that is gone.
MapPlacement* CKelMap::Placed(MapPlacement* placement) const {
    if (!placement) return nullptr;
    for (const MapPlacement& p : placements_) {
        if (&p == placement) return placement;
    }
    return nullptr;
}

bool CKelMap::HasMarker(const MapMarker* marker) const {
    // Identity by address: a different marker with the same ID does not count.
    return std::any_of(markers_.begin(), markers_.end(), [marker](const MapMarker& m) { return &m == marker; });
}

void CKelMap::ClearMarkers() {
    // Placements point at markers that are about to be moved or destroyed, so they go first.
    FreePlacements();
    for (auto it = markers_.begin(); it != markers_.end();) {
        // The successor is taken before the splice: a node spliced into unsaved_ would otherwise
        // be advanced through unsaved_ instead of markers_.
        const auto next = std::next(it);
        if (it->changed) unsaved_.splice(unsaved_.end(), markers_, it);
        it = next;
    }
    // Only unchanged markers are left here; the changed ones already live in unsaved_.
    markers_.clear();
    // Marked loaded so the next PlaceMarkers keeps this refill instead of reloading every location
    // from the database.
    markersLoaded_ = 1;
}

// Moves every kept marker back, in its order, after the current ones. unsaved_ is empty
// afterwards.
void CKelMap::TakeBackUnsavedMarkers() { markers_.splice(markers_.end(), unsaved_); }

void CKelMap::AddLocationMarker(const LocationRecord& record) {
    std::array<uint8_t, 40> block{};
    // The record's 40-byte map block is the position as stored; the same bytes are the shape of
    // MapMarker::position.
    image::GetBytes(record.data(), LocationRecord::kMapBlock, block.data(), block.size());
    const CString id = record.Id();
    // A kept marker matches the record by ID, ignoring case.
    const auto kept = std::find_if(unsaved_.begin(), unsaved_.end(),
                                   [&id](const MapMarker& m) { return m.id.CompareNoCase(id) == 0; });
    if (kept != unsaved_.end()) {
        // The unsaved position stays; the rest is the record's as it is now.
        markers_.splice(markers_.end(), unsaved_, kept);
        MapMarker& marker = markers_.back();
        marker.name = record.Name();
        marker.loggerType = record.LoggerType();
        marker.stored = block;
        return;
    }
    // A location without a kept marker gets one only when its record has the shown byte set.
    if (record.Byte(LocationRecord::kShownOnMap) == 0) return;
    MapMarker& marker = markers_.emplace_back();
    marker.name = record.Name();
    marker.id = id;
    marker.loggerType = record.LoggerType();
    // A fresh marker starts with its position equal to the stored block.
    marker.position = block;
    marker.stored = block;
}

void CKelMap::LoadAllMarkers() {
    FreePlacements();
    markers_.clear();
    // A full load drops the markers kept by ClearMarkers, so their unsaved changes are lost.
    unsaved_.clear();
    if (const HostDatabase* database = CurrentDatabase()) {
        std::unique_ptr<LocationDatabase> locations = OpenLocationDatabase(database->DataFolder(), true);
        if (locations) {
            auto record = std::make_unique<LocationRecord>();
            // One record object is refilled for each location; the loop runs while the first/next
            // call returns exactly 1.
            for (int more = locations->FirstLocation(*record); more == 1; more = locations->NextLocation(*record)) {
                AddLocationMarker(*record);
            }
            CloseLocationDatabase(*locations);
        }
    }
    // Set even when no database or location file opened, so the empty list is not reloaded on
    // every placing.
    markersLoaded_ = 1;
}

void CKelMap::PlaceMarkers() {
    // The database is read lazily on the first placing unless a refill already set the loaded
    // flag.
    if (!markersLoaded_) LoadAllMarkers();
    FreePlacements();
    TakeBackUnsavedMarkers();
    // Without both corners no placement is made, but the markers themselves stay.
    if (!Calibrated()) return;
    // Markers are placed by the picture's size: a map whose picture did not load has none.
    const CSize size = PictureSize();
    for (MapMarker& marker : markers_) {
        if (marker.Shown() == 0) continue;
        // The marker stores seconds of arc; dividing by 3600 gives degrees (180000 s gives 50°).
        const std::optional<mapmath::Point> p =
            mapmath::LonLatToPixel(marker.LatitudeSeconds() * (1.0 / 3600), marker.LongitudeSeconds() * (1.0 / 3600),
                                   size.cx, size.cy, EdgesOf());
        // A point off the picture (no value) or at a negative pixel is not placed.
        if (!p || p->x < 0 || p->y < 0) continue;
        // The pixel fills both coordinate pairs of the placement.
        placements_.push_back({p->x, p->y, p->x, p->y, &marker});
    }
}

int CKelMap::SelectMarker(MapMarker* marker, int exclusive) {
    // Returns 1 when any flag changed. With `exclusive` every other selected marker is cleared,
    // and a null marker then just clears the selection.
    int changed = 0;
    for (MapMarker& m : markers_) {
        if (&m == marker) {
            if (!m.selected) changed = 1;
            m.selected = 1;
        } else if (exclusive && m.selected) {
            m.selected = 0;
            changed = 1;
        }
    }
    return changed;
}

MapPlacement* CKelMap::PlacementAt(int x, int y) {
    // Placements are in scrolled picture pixels: the client point is moved by both scroll
    // positions before the test.
    const mapmath::ScrollBar h = ReadBar(SB_HORZ);
    const mapmath::ScrollBar v = ReadBar(SB_VERT);
    std::vector<mapmath::MarkerHit> hits;
    // `order` runs parallel to `hits`, so the index HitMarker returns (negative for none) maps
    // back to its placement.
    std::vector<MapPlacement*> order;
    for (MapPlacement& p : placements_) {
        hits.push_back({{p.drawX, p.drawY}, p.marker->LabelPosition(), p.marker->selected != 0});
        order.push_back(&p);
    }
    const int32_t hit = mapmath::HitMarker(hits, {x + h.position, y + v.position});
    return hit < 0 ? nullptr : order[static_cast<size_t>(hit)];
}

MapLink* CKelMap::MapLinkAt(int x, int y) {
    const mapmath::Point p{x + ReadBar(SB_HORZ).position, y + ReadBar(SB_VERT).position};
    MapLink* hit = nullptr;
    for (MapLink& link : links_) {
        // Every link is tested, so where boxes overlap the last one in the list wins.
        if (mapmath::InBox16({link.drawX, link.drawY}, p)) hit = &link;
    }
    return hit;
}

int CKelMap::CentreOnPlace(const char* id) {
    if (!id) return 0;
    for (MapPlacement& p : placements_) {
        if (p.marker->id.CompareNoCase(id) == 0) {
            // Repaints only when the selection actually changed.
            if (SelectMarker(p.marker, 1) && m_hWnd) Invalidate(FALSE);
            return 1;
        }
    }
    for (MapMarker& marker : markers_) {
        if (marker.id.CompareNoCase(id) != 0) continue;
        SelectMarker(&marker, 1);
        // The marker is selected before the map search, so it is shown selected if the opened map
        // places it.
        if (!FindMapFor(marker.LatitudeSeconds(), marker.LongitudeSeconds())) return 0;
        // The map that holds the point may have opened without its picture: then the marker
        // is not shown.
        return std::any_of(placements_.begin(), placements_.end(),
                           [id](const MapPlacement& p) { return p.marker->id.CompareNoCase(id) == 0; })
                   ? 1
                   : 0;
    }
    return 0;
}

MapMarker* CKelMap::FindMarker(const char* id) {
    for (MapMarker& marker : markers_) {
        // A null ID matches nothing; the first match, ignoring case, wins.
        if (id && marker.id.CompareNoCase(id) == 0) return &marker;
    }
    return nullptr;
}

MapMarker* CKelMap::SetMarkerPosition(const char* id, const char* name, uint8_t loggerType, double latitudeSeconds,
                                      double longitudeSeconds) {
    // The edit gate comes first; an empty or null ID is refused as well.
    if (!CanEdit() || !id || !*id) return nullptr;
    MapMarker* marker = FindMarker(id);
    if (!marker) {
        marker = &markers_.emplace_back();
        marker->id = id;
        marker->name = name ? name : "";
        marker->loggerType = loggerType;
        marker->changed = 1;
    }
    // The block is rewritten only when the latitude, longitude or shown flag differ from the
    // requested point. Position bytes 0 to 7 hold the latitude, bytes 8 to 15 the longitude, and
    // byte 16 the shown flag.
    if (marker->LatitudeSeconds() != latitudeSeconds || marker->LongitudeSeconds() != longitudeSeconds ||
        marker->Shown() != 1) {
        image::Put<double>(marker->position.data(), 0, latitudeSeconds);
        image::Put<double>(marker->position.data(), 8, longitudeSeconds);
        marker->position[16] = 1;
        marker->changed = 1;
    }
    // The map counts as changed even when the marker already stood at that point.
    changed_ = 1;
    return marker;
}

// --- calibration and coordinates ---

void CKelMap::ApplyCalibration() {
    const CSize size = PictureSize();
    // The edges are extrapolated to the picture's size: without a picture they stay as read.
    if (size.cx <= 0 || size.cy <= 0) {
        PlaceMarkers();
        return;
    }
    const MapCalibration& c = calibration_;
    // Each axis is extended from the two corner pixels to the picture's edges: x follows
    // longitude, y follows latitude.
    const mapmath::AxisEdges x = mapmath::ExtrapolateAxis(c.corner1X, c.corner1Lon, c.corner2X, c.corner2Lon, size.cx);
    const mapmath::AxisEdges y = mapmath::ExtrapolateAxis(c.corner1Y, c.corner1Lat, c.corner2Y, c.corner2Lat, size.cy);
    // The edges are stored as x low, y low, x high, y high.
    calibration_.edges = {x.low, y.low, x.high, y.high};
    PlaceMarkers();
}

mapmath::Point CKelMap::ClientToPicture(int x, int y) const {
    // Adds the scroll positions and then undoes the zoom scales.
    return mapmath::ClientToPicture(x, y, ReadBar(SB_HORZ).position, ReadBar(SB_VERT).position, scaleX_, scaleY_);
}

mapmath::LatLon CKelMap::PixelToLonLat(int x, int y) const {
    const CSize size = PictureSize();
    return mapmath::PixelToLonLat(ClientToPicture(x, y), size.cx, size.cy, EdgesOf());
}

std::optional<mapmath::Point> CKelMap::LonLatToPixel(double latitude, double longitude) const {
    const CSize size = PictureSize();
    return mapmath::LonLatToPixel(latitude, longitude, size.cx, size.cy, EdgesOf());
}

// --- zoom and scroll ---

bool CKelMap::HasPicture() const { return bitmap_ || picture_; }

CSize CKelMap::PictureSize() const {
    // A bitmap takes precedence over a picture.
    if (bitmap_) return {bitmap_->Width(), bitmap_->Height()};
    if (picture_) {
        // The picture's size in pixels needs this window's device context; const_cast is needed
        // because CClientDC takes a non-const window.
        CClientDC dc(const_cast<CKelMap*>(this));
        return picture_->SizeInPixels(&dc);
    }
    return {};
}

void CKelMap::ResetView() {
    zoom_ = {};
    scaleX_ = scaleY_ = 1.0f;
    // With zoomSet_ cleared, UpdateScrollBars does nothing until SetZoom runs again.
    zoomSet_ = fit_ = pictureLoaded_ = dragging_ = 0;
    grabbedPlacement_ = nullptr;
    grabbedLink_ = nullptr;
    mousePoint_ = {-100, -100};
}

void CKelMap::SetZoom(int zoomX, int zoomY, int repaint) {
    // Zoom is a percentage: 150 gives a scale of 1.5.
    zoom_.zoomX = static_cast<float>(zoomX);
    zoom_.zoomY = static_cast<float>(zoomY);
    zoomSet_ = 1;
    const CSize size = PictureSize();
    if (HasPicture() && size.cx > 0 && size.cy > 0) {
        scaleX_ = static_cast<float>(zoomX) * 0.01f;
        scaleY_ = static_cast<float>(zoomY) * 0.01f;
        scaledWidth_ = mapmath::ScaledSize(size.cx, scaleX_);
        scaledHeight_ = mapmath::ScaledSize(size.cy, scaleY_);
    } else {
        // Without a usable picture the scrolled area is a fixed 2200 by 2000.
        scaledWidth_ = 2200;
        scaledHeight_ = 2000;
    }
    // With repaint 0 only the zoom and sizes change; the bars and window wait for a later call.
    if (repaint) {
        UpdateScrollBars();
        if (m_hWnd) Invalidate(FALSE);
    }
}

void CKelMap::CalcFitZoom() {
    const CSize size = PictureSize();
    // Leaves the last fit zoom as it was when there is no picture or no window.
    if (!HasPicture() || size.cx <= 0 || size.cy <= 0 || !m_hWnd) return;
    const CRect client = GetClientRect();
    // One zoom for both axes keeps the picture's proportions.
    fitZoomX_ = fitZoomY_ = mapmath::FitZoom(client.Width(), client.Height(), size.cx, size.cy);
}

void CKelMap::FitToWindow() {
    if (!HasPicture()) return;
    // Set before SetZoom so the fit state holds during the repaint.
    fit_ = 1;
    CalcFitZoom();
    SetZoom(fitZoomX_, fitZoomY_, 1);
}

int CKelMap::ZoomIn() {
    if (!HasPicture()) return 1;
    // Returns 1 in every case; a step that makes no change leaves the zoom alone.
    if (!mapmath::ZoomInStep(zoom_)) return 1;
    fit_ = 0;
    SetZoom(mapmath::TruncToInt(zoom_.zoomX), mapmath::TruncToInt(zoom_.zoomY), 1);
    return 1;
}

int CKelMap::ZoomOut() {
    if (!HasPicture()) return 1;
    fit_ = 0;
    // The fit zoom is recomputed first because ZoomOutStep compares against it; reaching fit
    // switches to FitToWindow, which turns fit_ back on.
    CalcFitZoom();
    if (mapmath::ZoomOutStep(zoom_, fitZoomX_, fitZoomY_)) {
        FitToWindow();
    } else {
        SetZoom(mapmath::TruncToInt(zoom_.zoomX), mapmath::TruncToInt(zoom_.zoomY), 1);
    }
    return 1;
}

mapmath::ScrollBar CKelMap::ReadBar(int bar) const {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // Gives a zeroed bar when there is no window or the read fails.
    if (!m_hWnd || !GetScrollInfo(bar, &info, SIF_ALL)) return {};
    return {info.nMin, info.nMax, static_cast<int32_t>(info.nPage), info.nPos};
}

void CKelMap::UpdateScrollBars() {
    if (!zoomSet_ || !m_hWnd) return;
    const CRect client = GetClientRect();
    // The horizontal bar is updated first, then the vertical one, each from its scaled size and
    // its client extent.
    const std::pair<int, int> bars[] = {{SB_HORZ, scaledWidth_}, {SB_VERT, scaledHeight_}};
    for (const auto& [bar, scaled] : bars) {
        const int clientSize = bar == SB_HORZ ? client.Width() : client.Height();
        const mapmath::ScrollBar next = mapmath::UpdatedScrollBar(ReadBar(bar), scaled, clientSize);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = next.minimum;
        info.nMax = next.maximum;
        // A negative page would wrap as UINT, so it is clamped to 0.
        info.nPage = static_cast<UINT>(next.page < 0 ? 0 : next.page);
        info.nPos = next.position;
        SetScrollInfo(bar, &info, TRUE);
    }
}

void CKelMap::ScrollByWheel(UINT keyFlags, short delta) {
    if (!m_hWnd) return;
    // With the left button held the wheel scrolls sideways.
    const int bar = (keyFlags & MK_LBUTTON) ? SB_HORZ : SB_VERT;
    const int32_t position = mapmath::WheelPosition(ReadBar(bar), delta);
    SetScrollPos(bar, position, TRUE);
    // The bar clamps the position to its range, so the position read back can differ from the one
    // asked for.
    if (GetScrollPos(bar) != position) Invalidate(FALSE);
    UpdateScrollBars();
    Invalidate(FALSE);
}
