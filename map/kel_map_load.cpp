// CKelMap: opening maps by name (with the question about unsaved changes), the map chooser,
// the search for a map that holds a point, and the history of maps.
#include <windows.h>

#include <cmath>

#include "classlib/ccombo_box_ex.h"
#include "classlib/cfile_find.h"
#include "classlib/cwait_cursor.h"
#include "map/dib_bitmap.h"
#include "map/kel_map.h"
#include "map/kel_map_bar.h"
#include "map/last_map.h"
#include "map/map_picture.h"
#include "storage/files/file_helpers.h"
#include "storage/hostside/word_table.h"

void CKelMap::SetMapCombo(CComboBoxEx* combo, const char* mapName) {
    combo_ = combo;
    if (combo_ && comboFiller_) comboFiller_(combo_, mapsFolder_, mapName);
}

void CKelMap::LoadMapLinks(const std::vector<MapLinkEntry>& links) {
    for (const MapLinkEntry& entry : links) {
        if (entry.kind != kPlusLink && entry.kind != kMinusLink) continue;
        links_.push_back({entry.x, entry.y, entry.x, entry.y, entry.kind, CString(entry.path.c_str())});
    }
}

int CKelMap::LoadMap(CString name) {
    // `name` is a copy: a link's path is freed below while the map is switched.
    if (!AskSaveChanges()) return 0;
    const std::optional<MapNames> names = NamesForMap(mapsFolder_.str(), name.str());
    if (!names) return 0;
    if (!FileExists(names->mapPath.c_str()) && !FileExists(names->pictureCandidate.c_str())) return 0;

    MapFileContents contents = ReadMapFile(names->mapPath.c_str());
    // A file there that did not read whole (a broken record hides what follows it) counts as unread.
    const bool unread = !contents.whole && FileExists(names->mapPath.c_str());
    std::string picture = names->pictureCandidate;
    int result = 0;
    if (contents.found) {
        if (contents.calibration) result = 1;
        if (contents.picturePath) {
            if (std::optional<std::string> moved = PictureInMapsFolder(mapsFolder_.str(), *contents.picturePath)) {
                picture = *moved;
            }
        }
    }
    if (!contents.found || !contents.calibration) {
        result = EnsureMapForPicture(mapsFolder_, picture.c_str());
        contents.calibration.reset();
    }
    if (result == 0) return 0;

    // The map file was found or made: from here on this map is the current one.
    RememberLastMap(names->lastMap.c_str());
    // The question saved or threw away every change; nothing unsaved goes over to the new map.
    changed_ = 0;
    DiscardMarkerChanges();
    CWaitCursor wait;
    FreePlacements();
    FreeLinks();
    for (CKelMapBar* bar : bars_) {
        if (!bar) continue;
        bar->ClearLinks();
        if (bar->m_hWnd) bar->Invalidate(FALSE);
    }
    ResetView();
    mapPath_ = names->name.c_str();
    mapFile_ = names->mapPath.c_str();
    mapUnread_ = unread ? 1 : 0;
    picturePath_ = picture.c_str();
    calibration_ = contents.calibration.value_or(MapCalibration{});
    corner1Set_ = corner2Set_ = IsCalibrated(calibration_) ? 1 : 0;
    bitmap_.reset();
    picture_.reset();

    bitmap_ = std::make_unique<CDibBitmap>();
    if (!bitmap_->LoadFile(picturePath_)) {
        bitmap_.reset();
        picture_ = std::make_unique<CMapPicture>();
        if (!picture_->Load(picturePath_)) picture_.reset();
    }
    if (HasPicture()) {
        ApplyCalibration();
        AddToHistory(mapPath_);
        SelectMapInCombo(mapPath_);
        pictureLoaded_ = 1;
        const std::vector<MapLinkEntry> links = DecodeLinks(contents.links);
        for (CKelMapBar* bar : bars_) {
            if (bar) bar->LoadLinks(links);
        }
        LoadMapLinks(links);
        FitToWindow();
    } else {
        pictureLoaded_ = 0;
        FreePlacements();
    }
    RememberAsSaved();
    if (m_hWnd) Invalidate(FALSE);
    return result;
}

void CKelMap::SelectMapInCombo(const char* mapPath) {
    if (!combo_ || !combo_->m_hWnd || !mapPath) return;
    CString name = mapPath;
    const int slash = name.ReverseFind('\\');
    if (slash >= 0) name = name.Mid(slash + 1);
    name.MakeLower();
    if (name.GetLength() >= 4 && name.Right(4) == ".map") name = name.Left(name.GetLength() - 4);
    // A picture opened by its own name ("north.jpg") is listed by its map's base name once the
    // map file exists: the base name is the second choice.
    const int dot = name.ReverseFind('.');
    const CString base = dot > 0 ? name.Left(dot) : name;
    int found = -1;
    int foundByBase = -1;
    const int count = combo_->GetCount();
    for (int i = 0; i < count; ++i) {
        CString entry = combo_->GetItemText(i);
        entry.MakeLower();
        if (entry == name) found = i;
        if (entry == base) foundByBase = i;
    }
    if (found < 0) found = foundByBase;
    if (found >= 0 && found != combo_->GetCurSel()) combo_->SetCurSel(found);
}

int CKelMap::FindMapFor(double latitudeSeconds, double longitudeSeconds) {
    if (mapsFolder_.IsEmpty() || !std::isfinite(latitudeSeconds) || !std::isfinite(longitudeSeconds)) return 0;
    CFileFind finder;
    BOOL more = finder.FindFile(mapsFolder_ + "\\*.map");
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDirectory()) continue;
        const std::optional<std::string> path = JoinMapsPath(mapsFolder_.str(), finder.GetFileName().str());
        if (!path) continue;
        const std::optional<MapCalibration> calibration = ReadMapCalibration(path->c_str());
        if (!calibration || !mapmath::EdgesUsable(calibration->edges)) continue;
        const mapmath::Edges& e = calibration->edges;
        const double top = (e.top - 90) * 3600, bottom = (e.bottom - 90) * 3600;
        const double left = (e.left - 180) * 3600, right = (e.right - 180) * 3600;
        auto between = [](double value, double a, double b) {
            return (value >= a && value <= b) || (value >= b && value <= a);
        };
        if (between(latitudeSeconds, top, bottom) && between(longitudeSeconds, left, right)) {
            return LoadMap(path->c_str());
        }
    }
    return 0;
}

void CKelMap::AddToHistory(const char* mapPath) {
    if (!mapPath) return;
    if (!history_.empty() && history_.back().CompareNoCase(mapPath) == 0) return;
    history_.emplace_back(mapPath);
}

void CKelMap::GoBack() {
    if (history_.size() < 2) return;
    history_.pop_back();
    const CString previous = history_.back();
    LoadMap(previous);
}
