// CPickDlg: a map marker opened (double-click) or right-clicked. The marker's location is
// looked for in the tree, through its zone in the zone-grouping modes; opening accepts it (in
// the data-set modes its data sets are shown instead), the right-click shows its menu.
#include "pick/dialog/pick_dlg.h"

#include "pick/dialog/item_text.h"
#include "pick/dialog/view_mode.h"
#include "pick/dialog/view_mode.h"
#include "storage/hostside/host_database.h"

namespace {

using namespace view_mode;

// The four modes whose trees hold lookup tables or functions rather than locations; FindMarkerItem
// checks the mode of the tree's deepest first-child item against them to decide whether to turn to
// the location tab.
bool IsFunctionMode(int32_t mode) {
    return mode == kLookupTables || mode == kFunctions || mode == kGroupsThenFunctions || mode == kFunctionGroups;
}

}  // namespace

// Puts the marker's name in the name edit and splits its ID at the zone code length, e.g. length 3
// and "ABC1234" give zone "ABC" and number "1234"; without a database or with a length of 0 or
// less, the zone is empty and the whole ID is the number.
void CPickDlg::OnMapMarkerOpen(MapPlacement* marker) {
    CString id, name;
    if (!m_pMapContainer || !m_pMapContainer->MarkerLocation(marker, id, name)) return;
    m_NameEdit.SetWindowText(name);
    const HostDatabase* database = CurrentDatabase();
    const int codeLength = database && database->ZoneCodeLength() > 0 ? database->ZoneCodeLength() : 0;
    FindMarkerItem(id.Left(codeLength), id.Mid(codeLength), id, true);
}

// The pick levels are set and marked valid after the search, so the location menu acts on the
// marker's location even when no tree item matched; the search runs with open false, so it only
// selects.
void CPickDlg::OnMapMarkerMenu(MapPlacement* marker) {
    CString id, name;
    if (!m_pMapContainer || !m_pMapContainer->MarkerLocation(marker, id, name)) return;
    const HostDatabase* database = CurrentDatabase();
    const int codeLength = database && database->ZoneCodeLength() > 0 ? database->ZoneCodeLength() : 0;
    const CString zoneCode = id.Left(codeLength);
    const CString number = id.Mid(codeLength);
    FindMarkerItem(zoneCode, number, id, false);
    SetPickLevel(0, zoneCode);
    SetPickLevel(1, number);
    CurrentPick().valid = 1;
    ShowLocationMenu(nullptr, 0);
}

// Walks the tree in NextTreeItem order, comparing each item's first text part without regard to
// case, and stops at the first item that matches the mode's rule; if none matches, nothing is
// selected or accepted.
void CPickDlg::FindMarkerItem(const CString& zoneCode, const CString& number, const CString& id, bool open) {
    // A dialog showing functions or lookup tables turns to its location tab first.
    HTREEITEM leaf = m_Tree.GetRootItem();
    while (leaf && m_Tree.GetChildItem(leaf)) leaf = m_Tree.GetChildItem(leaf);
    if (leaf && IsFunctionMode(ModePartOf(m_Tree.GetItemData(leaf)))) ShowLocationTab();

    // The code part of an item's label, which is what is compared with the marker's zone code,
    // number or ID.
    auto firstPart = [this](HTREEITEM item) {
        CString first, second;
        SplitItemText(m_Tree.GetItemText(item), first, second);
        return first;
    };
    // In the zone-grouping modes a location number counts only under the zone item with the
    // marker's zone code, since the same number can occur in several zones.
    auto parentIsZone = [&](HTREEITEM item) {
        HTREEITEM parent = m_Tree.GetParentItem(item);
        return parent && firstPart(parent).CompareNoCase(zoneCode) == 0;
    };
    // Expanding in code notifies only the first time and never for an empty item: the
    // filler is run here, then the item is opened.
    auto expand = [this](HTREEITEM item) {
        ExpandNode(item);
        m_Tree.Expand(item, TVE_EXPAND);
    };
    // In the data-set modes an opened marker is not accepted: its location's sets are filled in,
    // the location is selected, and the list switches to the details view.
    auto showDataSets = [&](HTREEITEM item, int mode) {
        FillDataSetNode(item, mode);
        expand(item);
        m_Tree.SelectItem(item);
        ExpandNode(item);
        SwitchView(pick_view::kDetails, 1);
    };

    for (HTREEITEM item = m_Tree.GetRootItem(); item; item = NextTreeItem(m_Tree, item)) {
        const DWORD_PTR data = m_Tree.GetItemData(item);
        const int32_t modePart = ModePartOf(data);
        const int level = LevelOf(data);
        if (level == 0) {
            // The root is inserted with item data 0, so only the mode node is expanded here;
            // expanding fills its children, so the walk then reaches them.
            if (IsLocationFamily(modePart) && data != 0) expand(item);
            continue;
        }
        const CString first = firstPart(item);
        if (modePart == kZones && level == 1 && first.CompareNoCase(zoneCode) == 0) {
            m_Tree.SelectItem(item);
            ExpandNode(item);
            if (open) OnOK();
            return;
        }
        // A matching zone is opened and the walk goes on into its newly filled locations to find
        // the number.
        if ((modePart == kZonesThenLocations || modePart == kZonesLocationsDataSets) && level == 1 &&
            first.CompareNoCase(zoneCode) == 0) {
            expand(item);
            continue;
        }
        if (modePart == kZonesThenLocations && level == 2 && first.CompareNoCase(number) == 0 && parentIsZone(item)) {
            m_Tree.SelectItem(item);
            if (open) OnOK();
            return;
        }
        if (modePart == kLocations && level == 1 && first.CompareNoCase(id) == 0) {
            expand(item);
            m_Tree.SelectItem(item);
            ExpandNode(item);
            if (open) OnOK();
            return;
        }
        if (modePart == kZonesLocationsDataSets && level == 2 && first.CompareNoCase(number) == 0 &&
            parentIsZone(item)) {
            // The same mode value ExpandNode passes when it fills a level-2 item of this mode.
            showDataSets(item, kZonesLocationsDataSets + 3);
            return;
        }
        if (modePart == kLocationsDataSets && level == 1 && first.CompareNoCase(id) == 0) {
            showDataSets(item, kLocationsDataSets + 2);
            return;
        }
    }
}
