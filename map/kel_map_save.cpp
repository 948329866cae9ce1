// CKelMap: the question about unsaved changes and saving: the map file (links, then the top,
// bottom, left and right bars' links) and the map blocks of the moved markers' location
// records; and putting unsaved changes back as the map file and the records hold them.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "classlib/cwait_cursor.h"
#include "map/kel_map.h"
#include "map/kel_map_bar.h"
#include "storage/hostside/error_box.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/location_database.h"
#include "storage/locations/location_record.h"
#include "storage/locations/location_saver.h"
#include "storage/recdb/local_db_copy.h"

int CKelMap::AskSaveChanges() {
    if (!changed_) return 1;
    const int answer = MessageBox(GetWord(2024), GetWord(2023), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDNO) {
        // Declined here, not when another map replaces this one: a map that then fails to open
        // leaves this one shown, and a later save must not write what the user threw away.
        DiscardChanges();
        return 1;
    }
    // A save that failed counts as Cancel: the changes stay, and so does the map.
    if (answer == IDYES && SaveMap()) return 1;
    SelectMapInCombo(mapPath_);
    return 0;
}

std::vector<MapLinkEntry> CKelMap::AllLinks() const {
    std::vector<MapLinkEntry> all;
    for (const MapLink& link : links_) all.push_back({link.kind, link.path.str(), link.x, link.y});
    for (int bar : {kTop, kBottom, kLeft, kRight}) {
        if (!bars_[bar]) continue;
        for (const MapLink& link : bars_[bar]->Links()) all.push_back({link.kind, link.path.str(), link.x, link.y});
    }
    return all;
}

int CKelMap::SaveMap() {
    CWaitCursor wait;
    if (!CanEdit()) return 0;
    // Without a map there is no file to write, and a map whose picture did not load has not
    // read its links: its file is left as it is.
    int written = 0;
    if (!mapFile_.IsEmpty() && pictureLoaded_) {
        if (mapUnread_ && !ConfirmReplacingUnreadMap()) return 0;
        written = SaveMapFile(mapFile_, calibration_, AllLinks(), picturePath_);
    }
    if (written) {
        mapUnread_ = 0;
        RememberAsSaved();
    }
    std::vector<CString> notSaved;
    const int markersSaved = SaveMovedMarkers(&notSaved);
    if (written && markersSaved) {
        changed_ = 0;
        return 1;
    }
    ReportSaveFailure(written != 0, notSaved);
    return 0;
}

bool CKelMap::ConfirmReplacingUnreadMap() {
    const std::string text =
        "The map file \"" + mapFile_.str() +
        "\" could not be read whole when this map was opened, so its calibration and links may "
        "not all be shown.\n\nSaving replaces that file with the map as it is shown now. Save it anyway?";
    return MessageBox(text.c_str(), GetWord(2022), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void CKelMap::ReportSaveFailure(bool mapWritten, const std::vector<CString>& notSaved) const {
    std::string text;
    if (!mapWritten) text = "The map file \"" + mapFile_.str() + "\" could not be written.";
    if (!notSaved.empty()) {
        if (!text.empty()) text += "\n\n";
        text += "The map positions of these locations could not be saved:";
        for (const CString& id : notSaved) text += " " + id.str();
    }
    text += mapWritten ? "\n\nTHE LOCATION POSITIONS WERE NOT SAVED" : "\n\nTHE MAP WAS NOT SAVED";
    ShowErrorText(m_hWnd, text.c_str());
}

int CKelMap::SaveMovedMarkers(std::vector<CString>* notSaved) {
    TakeBackUnsavedMarkers();
    if (!AnyMarkerChanged()) return 1;
    if (!CanEdit()) return 0;
    // Markers that stay changed are kept for the next save to try again, and named.
    auto nameUnsaved = [&] {
        if (!notSaved) return;
        for (const MapMarker& marker : markers_) {
            if (marker.changed) notSaved->push_back(marker.id);
        }
    };
    const HostDatabase* database = CurrentDatabase();
    std::unique_ptr<LocationDatabase> locations =
        database ? OpenLocationDatabase(database->DataFolder(), true) : nullptr;
    if (!locations) {
        nameUnsaved();
        return 0;
    }
    CLocationSaver saver(this);
    auto record = std::make_unique<LocationRecord>();
    for (MapMarker& marker : markers_) {
        if (!marker.changed) continue;
        if (locations->ReadLocation(marker.id, *record) != kDatabaseOk) continue;
        image::PutBytes(record->data(), LocationRecord::kMapBlock, marker.position.data(), marker.position.size());
        if (saver.SaveLocation(*record, 0)) {
            marker.changed = 0;
            marker.stored = marker.position;
        }
    }
    const bool all = !AnyMarkerChanged();
    nameUnsaved();
    DropLocalCopies("loggerdb");
    CloseLocationDatabase(*locations);
    return all;
}

bool CKelMap::AnyMarkerChanged() const {
    return std::any_of(markers_.begin(), markers_.end(), [](const MapMarker& m) { return m.changed != 0; });
}

void CKelMap::DiscardMarkerChanges() {
    TakeBackUnsavedMarkers();
    if (!AnyMarkerChanged()) return;
    FreePlacements();  // they may point at markers that go
    markers_.remove_if([](const MapMarker& m) { return m.changed && !m.stored; });
    for (MapMarker& marker : markers_) {
        if (!marker.changed) continue;
        marker.position = *marker.stored;
        marker.changed = 0;
    }
}

void CKelMap::RememberAsSaved() { asSaved_ = {calibration_, corner1Set_, corner2Set_, AllLinks()}; }

void CKelMap::DiscardChanges() {
    DiscardMarkerChanges();
    FreePlacements();
    FreeLinks();
    LoadMapLinks(asSaved_.links);
    for (CKelMapBar* bar : bars_) {
        if (!bar) continue;
        bar->LoadLinks(asSaved_.links);
        if (bar->m_hWnd) bar->Invalidate(FALSE);
    }
    calibration_ = asSaved_.calibration;
    corner1Set_ = asSaved_.corner1Set;
    corner2Set_ = asSaved_.corner2Set;
    changed_ = 0;
    ApplyCalibration();  // places the markers again
    if (m_hWnd) Invalidate(FALSE);
}
