// CPickDlg: the filler of the zone and location nodes. The mode node of a location-family mode
// is filled with every location that the variant's filter and the office filter let through,
// under zone nodes in the zone-grouping modes, with their markers placed on the dialog's map;
// zone nodes are filled together with their mode node.
#include "pick/dialog/pick_dlg.h"

#include <memory>
#include <vector>

#include "pick/dialog/item_text.h"
#include "pick/dialog/view_mode.h"
#include "storage/locations/location_database.h"
#include "storage/locations/location_record.h"
#include "storage/locations/location_rules.h"
#include "storage/loggerdata/logger_types.h"
#include "storage/locations/zone_database.h"

namespace {

using namespace view_mode;

constexpr int kZoneImage = 18;
constexpr int kLocationPlaceholderImage = 19;
constexpr UINT kItemMask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;

struct ZoneEntry {
    HTREEITEM node;
    CString code;
};

bool GroupsByZone(int32_t mode) {
    return mode == kZones || mode == kZonesThenLocations || mode == kZonesLocationsDataSets;
}
bool HasLocationItems(int32_t mode) { return mode != kZones; }
bool HasDataSets(int32_t mode) { return mode == kZonesLocationsDataSets || mode == kLocationsDataSets; }

// Zone codes compare as the database keys do: over the zone-code length, ignoring case.
bool SameZone(const CString& a, const CString& b, int length) {
    return a.Left(length).CompareNoCase(b.Left(length)) == 0;
}

HTREEITEM FindZoneEntry(const std::vector<ZoneEntry>& zones, const CString& code, int length) {
    for (const ZoneEntry& entry : zones) {
        if (SameZone(entry.code, code, length)) return entry.node;
    }
    return nullptr;
}

}  // namespace

void CPickDlg::FillZonesAndLocations(HTREEITEM item, int level) {
    const int32_t mode = m_nMode;
    const bool byZone = GroupsByZone(mode);
    // Zone nodes are filled together with their mode node.
    if (byZone && level == 1) return;
    if (!BeginFill(item)) return;
    SuspendTreeRedraw(0);
    ++m_nTreeDatabaseOpens;
    std::unique_ptr<LocationDatabase> locations = OpenLocationDatabase(m_pszFolder, true);
    std::unique_ptr<ZoneDatabase> zones = OpenZoneDatabase(m_pszFolder, true);
    const int codeLength = m_nZoneCodeLength > 0 ? m_nZoneCodeLength : 0;
    const int locationLevel = byZone ? 2 : 1;

    auto insertZone = [&](const ZoneRecord& zone) {
        CString text;
        FormatItemText(text, zone.Code(), zone.Name());
        return m_Tree.InsertItem(kItemMask, text, kZoneImage, kZoneImage, 0, 0, mode + 1, item, TVI_LAST);
    };

    std::vector<ZoneEntry> zoneList;
    if (byZone && m_bPreloadZones && level == 0) {
        ZoneRecord zone;
        for (int more = zones->FirstZone(zone); more == 1; more = zones->NextZone(zone)) {
            const CString code = zone.Code();
            HTREEITEM node = FindZoneEntry(zoneList, code, codeLength);
            if (!node) node = insertZone(zone);
            zoneList.push_back({node, code});
        }
    }

    if (m_pMapContainer) m_pMapContainer->ClearMarkers();
    auto record = std::make_unique<LocationRecord>();
    CString previousZone;
    HTREEITEM previousNode = nullptr;
    bool havePrevious = false;
    for (int more = locations->FirstLocation(*record); more == 1; more = locations->NextLocation(*record)) {
        int iconFlag = 1;
        if (!FilterLocation(*record, &iconFlag) || !PassesOfficeFilter(*record, m_pOfficeTable)) continue;
        const CString id = record->Id();
        HTREEITEM parent = item;
        if (byZone) {
            const CString zoneCode = id.Left(codeLength);
            if (havePrevious && SameZone(zoneCode, previousZone, codeLength)) {
                parent = previousNode;
            } else {
                parent = FindZoneEntry(zoneList, zoneCode, codeLength);
                for (HTREEITEM child = m_Tree.GetChildItem(item); !parent && child;
                     child = m_Tree.GetNextSiblingItem(child)) {
                    if (SameZone(m_Tree.GetItemText(child), zoneCode, codeLength)) parent = child;
                }
                ZoneRecord zone;
                if (!parent && zones->ReadZone(zoneCode, zone) == 0) parent = insertZone(zone);
                previousZone = zoneCode;
                previousNode = parent;
                havePrevious = true;
            }
            // A location whose zone is not in the zone database is not shown.
            if (!parent) continue;
        }
        if (m_pMapContainer) m_pMapContainer->AddLocationMarker(*record);
        if (!HasLocationItems(mode)) continue;
        CString text;
        FormatItemText(text, byZone ? id.Mid(codeLength) : id, record->Name());
        const int image = LoggerTypeIcon(record->LoggerType(), iconFlag);
        HTREEITEM location =
            m_Tree.InsertItem(kItemMask, text, image, image, 0, 0, mode + locationLevel, parent, TVI_LAST);
        if (location && HasDataSets(mode)) {
            m_Tree.InsertItem(kItemMask, kPlaceholderText, kLocationPlaceholderImage, kLocationPlaceholderImage, 0, 0,
                              0, location, TVI_LAST);
        }
    }

    if (byZone) {
        for (HTREEITEM child = m_Tree.GetChildItem(item); child; child = m_Tree.GetNextSiblingItem(child)) {
            SortChildrenOf(child);
        }
    }
    SortChildrenOf(item);
    if (m_pMapContainer) m_pMapContainer->UpdateMarkers();
    CloseLocationDatabase(*locations);
    CloseDatabase(*zones);
    SuspendTreeRedraw(1);
}
