/*
 * Drives the configuration variant of the pick dialog. Each tab whose switch is set maps, through
 * TabMode, to a view mode. Choosing a tab resets the view, rebuilds the tree in that mode and
 * refills the tabs and caption. Whether the current host database uses zones or function groups
 * decides between the zoned or grouped mode and the flat one. Captions and tooltips come from the
 * mode through CaptionOf and StatusWordOf. Accepting an item checks the records it needs, stores
 * its codes as pick levels and runs the matching edit action.
 */
#include "pick/variants/pick_configuration_dlg.h"

#include "pick/dialog/view_mode.h"
#include "storage/files/format_text.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/location_database.h"
#include "storage/locations/zone_database.h"
#include "storage/recdb/record_database.h"

using namespace view_mode;

namespace {

// The tab icons: image i of the tab image list is icon kTabIcons[i].
constexpr UINT kTabIcons[] = {3014, 3015, 3017, 3016, 282, 283, 3036, 3035, 3018, 3019, 3034, 3033};
// Positions in the tab image list, and so in kTabIcons; for example, kLocationImage 2 shows
// kTabIcons[2].
constexpr int kLocationImage = 2;
constexpr int kDataImage = 4;
constexpr int kFunctionImage = 8;
constexpr int kLookupImage = 10;

constexpr int kWordData = 112;
constexpr int kWordReadOnly = 619;
constexpr int kWordFunctions = 628;
constexpr int kWordLookupTables = 629;
constexpr int kWordZones = 693;
constexpr int kWordLocations = 694;
constexpr int kWordGroups = 808;
constexpr int kWordFunctionGroups = 1845;
constexpr int kWordFunctionsTab = 1652;

// Joins two words with a slash, as in the zones-and-locations tab text.
CString Joined(int first, int second) { return FormatWord("%s/%s", GetWord(first), GetWord(second)); }

// Starts from the current variant settings and turns on editing and sample counting for this
// dialog only.
VariantSettings ConfigurationSettings() {
    VariantSettings settings = CurrentVariantSettings();
    settings.editing = 1;
    settings.countSamples = 1;
    return settings;
}

}  // namespace

// The base gets an empty caption and no folder. Each nonzero switch makes FillTabs insert that
// tab.
CPickConfigurationDlg::CPickConfigurationDlg(CImageList* imageList, COfficeTable* officeTable, int32_t mode,
                                             int locationTab, int dataTab, int functionTab, int lookupTab)
    : CPickVariantDlg(mode, ConfigurationSettings(), "", imageList, officeTable, nullptr),
      m_bLocationTab(locationTab),
      m_bDataTab(dataTab),
      m_bFunctionTab(functionTab),
      m_bLookupTab(lookupTab) {
    m_bMapEditable = 1;
}

CPickConfigurationDlg::~CPickConfigurationDlg() = default;

// Returns false without a host database, so the flat modes are chosen then.
bool CPickConfigurationDlg::ZonesInUse() const {
    const HostDatabase* host = CurrentDatabase();
    return host && host->ZonesInUse();
}

bool CPickConfigurationDlg::GroupsInUse() const {
    const HostDatabase* host = CurrentDatabase();
    return host && host->Settings().FunctionGroupsInUse() != 0;
}

// For example, kDataTab gives kZonesLocationsDataSets with zones and kLocationsDataSets without
// them. The lookup tab has a single mode.
int32_t CPickConfigurationDlg::TabMode(LPARAM tabParam) const {
    switch (tabParam) {
    case kLocationTab: return ZonesInUse() ? kZonesThenLocations : kLocations;
    case kDataTab: return ZonesInUse() ? kZonesLocationsDataSets : kLocationsDataSets;
    case kFunctionTab: return GroupsInUse() ? kGroupsThenFunctions : kFunctions;
    case kLookupTab: return kLookupTables;
    default: return 0;
    }
}

// kZones and kFunctionGroups have words here although no tab's TabMode returns them.
int CPickConfigurationDlg::StatusWordOf(int32_t mode) {
    switch (mode) {
    case kLookupTables: return 1840;
    case kFunctions: return 1834;
    case kGroupsThenFunctions: return 1835;
    case kZones: return 1841;
    case kZonesThenLocations: return 1837;
    case kLocations: return 1836;
    case kZonesLocationsDataSets: return 1839;
    case kLocationsDataSets: return 1838;
    case kFunctionGroups: return 1842;
    default: return 0;
    }
}

CString CPickConfigurationDlg::CaptionOf(int32_t mode) const {
    switch (mode) {
    case kLookupTables: return GetWord(kWordLookupTables);
    case kFunctions: return GetWord(kWordFunctions);
    case kGroupsThenFunctions: return Joined(kWordGroups, kWordFunctions);
    case kZones: return GetWord(kWordZones);
    case kZonesThenLocations:
    case kLocations: {
        CString caption = GetWord(kWordLocations);
        // Both location modes get the same caption, with the read-only word in parentheses while
        // m_bReadOnly is set.
        if (m_bReadOnly) caption += CString(" (") + GetWord(kWordReadOnly) + ")";
        return caption;
    }
    case kZonesLocationsDataSets:
    case kLocationsDataSets: return GetWord(kWordData);
    case kFunctionGroups: return GetWord(kWordGroups);
    default: return CString();
    }
}

void CPickConfigurationDlg::BuildTabs() {
    // The image list is held in m_pTabImages, so it lives as long as the dialog that the tab
    // control belongs to.
    m_pTabImages = MakeTabImageList(kTabIcons);
    m_Tabs.SetImageList(m_pTabImages.get());
    FillTabs();
}

void CPickConfigurationDlg::FillTabs() {
    m_Tabs.DeleteAllItems();
    const bool zones = ZonesInUse();
    const bool groups = GroupsInUse();
    struct Tab {
        int on;
        CString text;
        int image;
        LPARAM param;
        bool current;
    };
    // The tab order is fixed: locations, functions, lookup tables, data. Each current flag
    // compares the dialog's mode with the modes that tab can choose.
    const Tab tabs[] = {
        {m_bLocationTab, zones ? Joined(kWordZones, kWordLocations) : CString(GetWord(kWordLocations)), kLocationImage,
         kLocationTab, m_nMode == kZonesThenLocations || m_nMode == kLocations},
        {m_bFunctionTab, groups ? Joined(kWordFunctionGroups, kWordFunctionsTab) : CString(GetWord(kWordFunctionsTab)),
         kFunctionImage, kFunctionTab, m_nMode == kFunctions || m_nMode == kGroupsThenFunctions},
        {m_bLookupTab, GetWord(kWordLookupTables), kLookupImage, kLookupTab, m_nMode == kLookupTables},
        {m_bDataTab, GetWord(kWordData), kDataImage, kDataTab,
         m_nMode == kZonesLocationsDataSets || m_nMode == kLocationsDataSets},
    };
    int index = 0;
    int current = -1;
    for (const Tab& tab : tabs) {
        // Indexes count only inserted tabs; for example, with the location tab switched off, the
        // function tab sits at index 0.
        if (!tab.on) continue;
        m_Tabs.InsertItem(TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM, index, tab.text, tab.image, tab.param);
        if (tab.current) current = index;
        ++index;
    }
    // The control makes its first tab current by itself: in the modes without a tab none is.
    m_Tabs.SetCurSel(current);
    m_Tabs.Invalidate();
    SetWindowText(CaptionOf(m_nMode));
}

void CPickConfigurationDlg::OnTabSelected(LPARAM tabParam) {
    const HostDatabase* host = CurrentDatabase();
    // Each tab change resets both the current and the previous view to the host's initial view
    // before the rebuild.
    if (host) m_nView = m_nPrevView = host->Settings().InitialView();
    const int32_t mode = TabMode(tabParam);
    // An unknown parameter gives mode 0, which leaves the tree as it is, but the tabs and caption
    // are still refilled.
    if (mode) RebuildTree(mode, 0);
    FillTabs();
}

// The tip is looked up through the tab's stored lParam rather than its position, because
// switched-off tabs shift positions. A negative index or an unreadable item leaves the tip empty.
void CPickConfigurationDlg::GetTabTipText(int tab, CString& out) {
    out.Empty();
    if (tab < 0) return;
    TCITEMA item{};
    item.mask = TCIF_PARAM;
    if (!m_Tabs.GetItem(tab, &item)) return;
    const int word = StatusWordOf(TabMode(item.lParam));
    if (word) out = GetWord(word);
}

int CPickConfigurationDlg::StoreResult(const char* code1, const char* /*name1*/, const char* code2,
                                       const char* /*name2*/, const char* /*dataSetId*/, const char* /*dataSetName*/,
                                       HTREEITEM /*item*/, int final) {
    // A classification is answered from the mode alone: opening the databases would fetch them
    // from a remote site on every row click and tooltip.
    if (!final) return FindPickMode(m_nMode) ? 1 : 0;

    const HostDatabase* host = CurrentDatabase();
    if (!host) return 0;
    // Null codes become empty strings. code1 is the item's first tree level and code2 its second.
    const CString zoneCode = code1 ? code1 : "";
    const CString number = code2 ? code2 : "";
    // All three databases are opened for every accepted item and closed at the end, even in modes
    // that read none of them.
    auto zones = OpenZoneDatabase(host->DataFolder(), false);
    auto locations = OpenLocationDatabase(host->DataFolder(), false);
    auto groups = OpenFunctionDatabase(host->Settings().FunctionsFolder(), false);
    switch (m_nMode) {
    case kLookupTables:
        StorePickLevel(0, zoneCode);
        EditLookupTable();
        break;
    case kFunctions:
        StorePickLevel(0, zoneCode);
        EditFunction();
        break;
    case kGroupsThenFunctions:
        StorePickLevel(0, zoneCode);
        StorePickLevel(1, number);
        EditFunction();
        break;
    case kZones: {
        ZoneRecord zone;
        if (zones->ReadZone(zoneCode, zone) != kDatabaseOk) break;
        StorePickLevel(0, zoneCode);
        EditZone();
        break;
    }
    case kZonesThenLocations:
    case kLocations: {
        // The zone and the location must both exist. A missing record skips the edit and stores no
        // pick levels.
        ZoneRecord zone;
        auto location = std::make_unique<LocationRecord>();
        if (zones->ReadZone(zoneCode, zone) != kDatabaseOk ||
            locations->ReadLocation(zoneCode + number, *location) != kDatabaseOk) {
            break;
        }
        StorePickLevel(0, zoneCode);
        StorePickLevel(1, number);
        EditLocation(&zone, location.get());
        break;
    }
    case kZonesLocationsDataSets:
    case kLocationsDataSets:
        StorePickLevel(0, zoneCode);
        StorePickLevel(1, number);
        ShowDataFileProperties();
        break;
    case kFunctionGroups: {
        FunctionGroupRecord group;
        if (groups->ReadFunctionGroup(zoneCode, group) != kDatabaseOk) break;
        StorePickLevel(0, zoneCode);
        EditFunctionGroup();
        break;
    }
    default: break;
    }
    CloseDatabase(*groups);
    locations->Close();
    CloseDatabase(*zones);
    return 0;
}

// configurationSwitches must hold four values, in the order location, data, function, lookup.
std::unique_ptr<PickCallDialog> MakePickConfigurationDlg(const PickDialogArgs& args) {
    const int32_t* tabs = args.configurationSwitches;
    return std::make_unique<CPickConfigurationDlg>(args.imageList, args.officeTable, args.mode, tabs[0], tabs[1],
                                                   tabs[2], tabs[3]);
}
