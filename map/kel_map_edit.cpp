// CKelMap: editing. The Tools popup and the edit-mode popup, placing and hiding markers, their
// label positions, links to other maps and the two calibration corners. Every edit asks
// CanEdit first.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "classlib/cmenu.h"
#include "map/kel_map.h"
#include "map/kel_map_bar.h"
#include "map/map_commands.h"
#include "map/map_file_dialog.h"
#include "pick/dialog/pick_messages.h"
#include "storage/hostside/error_box.h"
#include "storage/hostside/word_table.h"

bool CKelMap::CanEdit() const {
    if (!editable_ || !pictureLoaded_ || !HasPicture()) return false;
    return !editGate_ || editGate_();
}

// Any nonzero value is stored as 1, so the `!editMode_` toggle in RunEditCommand always flips
// between 0 and 1. Each bar gets the same value so its edit popup agrees with the map's; null
// entries in bars_ are skipped.
void CKelMap::SetEditMode(int editMode) {
    editMode_ = editMode ? 1 : 0;
    for (CKelMapBar* bar : bars_) {
        if (bar) bar->SetEditMode(editMode_);
    }
}

// With a rect, the menu hangs right-aligned from that rect's bottom-right corner. Without one, it
// opens at the cursor position of the current message. Save appears only while edit mode is on.
void CKelMap::ShowToolsMenu(const RECT* rect) {
    if (!CanEdit() || !m_hWnd) return;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING | (editMode_ ? MF_CHECKED : 0), mapcmd::kEditMode, GetWord(2021));
    if (editMode_) menu.AppendMenu(MF_STRING, mapcmd::kSaveMap, GetWord(2022));
    if (rect) {
        menu.TrackPopupMenu(TPM_RIGHTALIGN, rect->right, rect->bottom, this);
    } else {
        // GetMessagePos packs screen x in the low word and y in the high word; the cast to short
        // keeps coordinates left of or above the primary monitor negative, e.g. 0xFFF6 becomes
        // -10.
        const DWORD at = ::GetMessagePos();
        menu.TrackPopupMenu(TPM_LEFTALIGN, static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at)), this);
    }
}

// Builds one of three item sets. A marker under the right-click gets label positions and Hide. A
// link gets Delete. An empty spot gets placing, linking, the two corners and Save.
void CKelMap::AddEditItems(CMenu& menu) {
    if (MapPlacement* placement = MenuPlacement()) {
        // Label positions 0 to 3 (above, below, left, right) take words 2048 to 2051.
        static constexpr int kFirstPositionWord = 2048;
        const uint8_t position = placement->marker->LabelPosition();
        // A position outside 1 to 3 checks item 0 (above); for example a stored 7 shows "above"
        // checked.
        const UINT checked = position >= 1 && position <= 3 ? position : 0;
        CMenu positions;
        if (!positions.CreatePopupMenu()) return;
        // The four label commands must be consecutive ids, because RunEditCommand turns them back
        // into 0 to 3 by subtracting kLabelAbove.
        for (UINT i = 0; i < 4; ++i) {
            positions.AppendMenu(MF_STRING | (i == checked ? MF_CHECKED : 0), mapcmd::kLabelAbove + i,
                                 GetWord(kFirstPositionWord + static_cast<int>(i)));
        }
        menu.AppendSubMenu(positions, GetWord(2047));
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, mapcmd::kHideMarker, GetWord(2025));
        return;
    }
    // HasLink confirms that menuLink_ still points at an element of links_ before Delete is
    // offered.
    if (HasLink(menuLink_)) {
        menu.AppendMenu(MF_STRING, mapcmd::kDeleteLink, GetWord(2027));
        return;
    }
    // HasRoomForLink greys both link items together. Placing a location stays grey until the map
    // is calibrated, because PlaceLocationAt needs PixelToLonLat.
    const UINT linkState = HasRoomForLink() ? 0 : MF_GRAYED;
    menu.AppendMenu(MF_STRING | (Calibrated() ? 0 : MF_GRAYED), mapcmd::kPlaceLocation, GetWord(2028));
    menu.AppendMenu(MF_STRING | linkState, mapcmd::kLinkMap, GetWord(2030));
    menu.AppendMenu(MF_STRING | linkState, mapcmd::kLinkPicture, GetWord(2031));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | (corner1Set_ ? MF_CHECKED : 0), mapcmd::kCorner1, GetWord(2032));
    menu.AppendMenu(MF_STRING | (corner2Set_ ? MF_CHECKED : 0), mapcmd::kCorner2, GetWord(2033));
    menu.AppendMenu(MF_STRING, mapcmd::kSaveMap, GetWord(2022));
}

// Returns true for the map's own ids so OnCommand does not pass them on to CWnd. Edit mode and
// Save are handled outside edit mode, though both still require CanEdit.
bool CKelMap::RunEditCommand(UINT id) {
    switch (id) {
    case mapcmd::kEditMode:
        if (CanEdit()) SetEditMode(!editMode_);
        return true;
    case mapcmd::kSaveMap:
        if (CanEdit()) SaveMap();
        return true;
    default: break;
    }
    // The edit-mode popup's commands.
    if (!editMode_ || !CanEdit()) return id >= mapcmd::kFirstEdit && id <= mapcmd::kLastEdit;
    switch (id) {
    case mapcmd::kPlaceLocation:
        // The map itself places nothing here; it only sends the dialog WM_MAP_PLACELOCATION.
        if (Calibrated() && dialog_ && dialog_->m_hWnd) dialog_->SendMessage(WM_MAP_PLACELOCATION, 0, 0);
        return true;
    case mapcmd::kLinkMap:
    case mapcmd::kLinkPicture:
        // menuPoint_ is the client point of the right-click that opened the popup. "Link map"
        // makes a plus link and "Link picture" a minus link.
        ChooseMapLink(menuPoint_.x, menuPoint_.y, id == mapcmd::kLinkMap ? kPlusLink : kMinusLink);
        Invalidate(FALSE);
        return true;
    case mapcmd::kDeleteLink: DeleteMenuLink(); return true;
    case mapcmd::kHideMarker: HideMenuMarker(); return true;
    case mapcmd::kCorner1: SetCorner1(); return true;
    case mapcmd::kCorner2: SetCorner2(); return true;
    case mapcmd::kLabelAbove:
    case mapcmd::kLabelBelow:
    case mapcmd::kLabelLeft:
    // Subtracting kLabelAbove gives 0 to 3; for example kLabelLeft becomes 2.
    case mapcmd::kLabelRight: SetLabelPosition(static_cast<uint8_t>(id - mapcmd::kLabelAbove)); return true;
    default: return false;
    }
}

// --- markers ---

void CKelMap::PlaceLocationAt(int x, int y, const char* id, const char* name, uint8_t loggerType) {
    // A null or empty id is ignored, and an uncalibrated map cannot turn pixels into coordinates.
    if (!CanEdit() || !Calibrated() || !id || !*id) return;
    const mapmath::LatLon at = PixelToLonLat(x, y);
    // PixelToLonLat returns latitude shifted by +90 and longitude by +180. Removing the shift and
    // multiplying by 3600 gives signed arc seconds: latitude90 150.5 becomes 60.5 degrees, which
    // is 217800 seconds.
    SetMarkerPosition(id, name, loggerType, (at.latitude90 - 90) * 3600, (at.longitude180 - 180) * 3600);
    PlaceMarkers();
    if (m_hWnd) Invalidate(FALSE);
}

void CKelMap::PlaceLocationAtMenuPoint(const char* id, const char* name, uint8_t loggerType) {
    PlaceLocationAt(menuPoint_.x, menuPoint_.y, id, name, loggerType);
}

void CKelMap::SetLabelPosition(uint8_t position) {
    MapPlacement* placement = MenuPlacement();
    // Picking the position already set changes nothing and leaves changed_ untouched.
    if (!placement || placement->marker->LabelPosition() == position) return;
    // Byte 17 of the marker's position record holds the label position. Both the marker and the
    // map are flagged as changed.
    placement->marker->position[17] = position;
    placement->marker->changed = 1;
    changed_ = 1;
    Invalidate(FALSE);
}

void CKelMap::HideMenuMarker() {
    MapPlacement* placement = MenuPlacement();
    if (!placement) return;
    // Clearing byte 16 hides the marker; a later drag in OnMouseMove sets it back to 1.
    // PlaceMarkers then runs again over the changed record.
    placement->marker->position[16] = 0;
    placement->marker->changed = 1;
    changed_ = 1;
    PlaceMarkers();
    Invalidate(FALSE);
}

// --- links ---

bool CKelMap::HasLink(const MapLink* link) const {
    // Compares addresses, not contents, so two links with the same point and path still count as
    // different. A null link gives false.
    return link && std::any_of(links_.begin(), links_.end(), [link](const MapLink& l) { return &l == link; });
}

void CKelMap::DeleteMenuLink() {
    if (!HasLink(menuLink_)) return;
    // grabbedLink_ is cleared first so that a drag in progress never writes through a pointer to
    // the removed element.
    if (grabbedLink_ == menuLink_) grabbedLink_ = nullptr;
    // Removing by address erases only that one element. Pointers to the other elements of the
    // std::list stay valid.
    links_.remove_if([this](const MapLink& l) { return &l == menuLink_; });
    menuLink_ = nullptr;
    changed_ = 1;
    Invalidate(FALSE);
}

void CKelMap::ChooseMapLink(int x, int y, int kind) {
    if (!CanEdit() || !HasRoomForLink()) return;
    CString chosen;
    // A cancelled file choice adds nothing.
    if (!ChooseMapFile(this, mapsFolder_, chosen)) return;
    AddMapLink(x, y, kind, chosen);
}

bool CKelMap::AddMapLink(int x, int y, int kind, const char* path) {
    // A kind other than plus or minus, a null or unusable path, or no room for another link
    // returns false and leaves the list unchanged.
    if ((kind != kPlusLink && kind != kMinusLink) || !path || !IsUsablePath(path) || !HasRoomForLink()) return false;
    const mapmath::Point p = ClientToPicture(x, y);
    // The point is kept in picture coordinates so it stays with the picture under zoom and
    // scrolling. It is written twice into the record, the same way LoadMapLinks stores loaded
    // entries.
    links_.push_back({p.x, p.y, p.x, p.y, kind, CString(path)});
    changed_ = 1;
    return true;
}

// --- calibration ---

int CKelMap::CalibrateCorner(double* longitude, double* latitude) {
    // Returns 0 and leaves both values untouched if either pointer is null or no confirm callback
    // is set.
    if (!longitude || !latitude || !cornerConfirm_) return 0;
    // The callback works in arc seconds, for example 12.5 degrees becomes 45000; the values are
    // turned back into degrees only when it confirms.
    double longitudeSeconds = *longitude * 3600;
    double latitudeSeconds = *latitude * 3600;
    if (!cornerConfirm_(this, &longitudeSeconds, &latitudeSeconds)) return 0;
    *longitude = longitudeSeconds * (1.0 / 3600);
    *latitude = latitudeSeconds * (1.0 / 3600);
    return 1;
}

// Converts the right-clicked point to degrees and lets the user confirm or change them. The result
// is stored in the same +180/+90 shifted form that PixelToLonLat returns.
void CKelMap::SetCorner(int corner) {
    if (!CanEdit()) return;
    const mapmath::LatLon at = PixelToLonLat(menuPoint_.x, menuPoint_.y);
    double longitude = at.longitude180 - 180;
    double latitude = at.latitude90 - 90;
    if (!CalibrateCorner(&longitude, &latitude)) return;
    // A value the library could not give counts as cancelled.
    if (!std::isfinite(longitude) || !std::isfinite(latitude)) return;
    // For example, latitude -33.9 is stored as 56.1.
    const double lon180 = longitude + 180;
    const double lat90 = latitude + 90;
    const mapmath::Point pixel = ClientToPicture(menuPoint_.x, menuPoint_.y);

    MapCalibration& c = calibration_;
    const bool first = corner == 1;
    // Reads the opposite corner so that one code path serves both corners. Any corner value other
    // than 1 is treated as corner 2.
    const int otherSet = first ? corner2Set_ : corner1Set_;
    const double otherLon = first ? c.corner2Lon : c.corner1Lon;
    const double otherLat = first ? c.corner2Lat : c.corner1Lat;
    const int32_t otherX = first ? c.corner2X : c.corner1X;
    const int32_t otherY = first ? c.corner2Y : c.corner1Y;
    // Checked before anything is stored: a corner that shares a longitude, a latitude or a
    // pixel row or column with the other leaves no span to place markers by.
    if (otherSet && (lon180 == otherLon || lat90 == otherLat || pixel.x == otherX || pixel.y == otherY)) {
        ShowErrorText(ErrorBoxOwner(this), GetWord(2045));
        return;
    }
    (first ? c.corner1Lon : c.corner2Lon) = lon180;
    (first ? c.corner1Lat : c.corner2Lat) = lat90;
    (first ? c.corner1X : c.corner2X) = pixel.x;
    (first ? c.corner1Y : c.corner2Y) = pixel.y;
    (first ? corner1Set_ : corner2Set_) = 1;
    // ApplyCalibration runs only after both the coordinates and the pixel of this corner are
    // stored.
    changed_ = 1;
    ApplyCalibration();
    Invalidate(FALSE);
}
