// CPickDlg: the filler of the zone and location nodes. The mode node of a location-family mode
// is filled with every location that the variant's filter and the office filter let through,
// under zone nodes in the zone-grouping modes, with their markers placed on the dialog's map;
// zone nodes are filled together with their mode node.
#include "pick/dialog/pick_dlg.h"

#include <memory>
#include <string>
#include <unordered_map>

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

bool GroupsByZone(int32_t mode) {
    return mode == kZones || mode == kZonesThenLocations || mode == kZonesLocationsDataSets;
}
bool HasLocationItems(int32_t mode) { return mode != kZones; }

// Zone codes compare as the database keys do: over the zone-code length, ignoring case.
bool SameZone(const CString& a, const CString& b, int length) {
    return a.Left(length).CompareNoCase(b.Left(length)) == 0;
}

// The zone nodes of one fill, found as SameZone compares (the first zone-code-length characters,
// ASCII case folded) in constant time however many zones there are: the zone list's nodes by the
// code of their zone record, and every zone node made by the beginning of its text. Of several
// with the same beginning, the first added is found, as a search from the front would.
class ZoneNodes {
public:
    explicit ZoneNodes(int length) : length_(length) {}

    void AddListed(const CString& code, HTREEITEM node) { listed_.try_emplace(Key(code), node); }
    void AddMade(const CString& text, HTREEITEM node) {
        if (node) made_.try_emplace(Key(text), node);
    }
    HTREEITEM Listed(const CString& code) const { return Find(listed_, code); }
    HTREEITEM Made(const CString& code) const { return Find(made_, code); }

private:
    using Nodes = std::unordered_map<std::string, HTREEITEM>;

    std::string Key(const CString& text) const {
        std::string key = text.Left(length_).GetString();
        for (char& ch : key) {
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        }
        return key;
    }
    HTREEITEM Find(const Nodes& nodes, const CString& code) const {
        const auto found = nodes.find(Key(code));
        return found == nodes.end() ? nullptr : found->second;
    }

    int length_;
    Nodes listed_;
    Nodes made_;
};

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

    ZoneNodes zoneNodes(codeLength);
    auto insertZone = [&](const ZoneRecord& zone) {
        CString text;
        FormatItemText(text, zone.Code(), zone.Name());
        HTREEITEM node = m_Tree.InsertItem(kItemMask, text, kZoneImage, kZoneImage, 0, 0, mode + 1, item, TVI_LAST);
        zoneNodes.AddMade(text, node);
        return node;
    };

    // The zone list: a node for every zone record, one for records of the same code.
    if (byZone && m_bPreloadZones && level == 0) {
        ZoneRecord zone;
        for (int more = zones->FirstZone(zone); more == 1; more = zones->NextZone(zone)) {
            const CString code = zone.Code();
            HTREEITEM node = zoneNodes.Listed(code);
            if (!node) node = insertZone(zone);
            zoneNodes.AddListed(code, node);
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
                // The zone list's node, else a zone node already made (the item's children are
                // the zone nodes of this fill), else one made from the zone record.
                parent = zoneNodes.Listed(zoneCode);
                if (!parent) parent = zoneNodes.Made(zoneCode);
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
        if (location && IsDataSetMode(mode)) {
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
