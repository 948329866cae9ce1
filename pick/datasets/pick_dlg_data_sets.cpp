// CPickDlg: the data sets under a location item of the data-set modes. The location's header
// files are fetched from the remote site first when the settings name one with FTP on; then
// every data set of the location folder becomes an item with its icon and label. A location
// is filled once, also when it has no data set.
#include "pick/dialog/pick_dlg.h"

#include "pick/dialog/item_text.h"
#include "pick/dialog/view_mode.h"
#include "storage/datasets/data_set_label.h"
#include "storage/datasets/data_set_listing.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/location_rules.h"

namespace {

constexpr UINT kItemMask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;

int DateStyleOfCall() {
    const HostDatabase* database = CurrentDatabase();
    return database ? database->Settings().DateStyle() : 0;
}

}  // namespace

CString CPickDlg::DataSetLocationId(HTREEITEM item, int mode) const {
    CString first, second;
    SplitItemText(m_Tree.GetItemText(item), first, second);
    if (ModePartOf(static_cast<uintptr_t>(mode)) != view_mode::kZonesLocationsDataSets) return first;
    HTREEITEM zone = m_Tree.GetParentItem(item);
    if (!zone) return CString();
    CString zoneCode, zoneName;
    SplitItemText(m_Tree.GetItemText(zone), zoneCode, zoneName);
    return zoneCode + first;
}

void CPickDlg::FillDataSetNode(HTREEITEM item, int mode) {
    if (!item || !m_Tree.m_hWnd) return;
    SuspendTreeRedraw(0);
    SetDataSetColumns();
    HTREEITEM child = m_Tree.GetChildItem(item);
    if (child && m_Tree.GetItemText(child) == kPlaceholderText) m_Tree.DeleteItem(child);
    // Filled before (with or without data sets): nothing more.
    if (m_Tree.GetChildItem(item) || !m_FilledItems.insert(item).second) {
        SuspendTreeRedraw(1);
        return;
    }
    const CString id = DataSetLocationId(item, mode);
    CString folder;
    if (IsValidLocationId(id) && DataLocationFolderPath(nullptr, nullptr, id, folder)) {
        const HostDatabase* database = CurrentDatabase();
        if (database && database->UseFtp()) FetchLocationHeaders(id, folder);
        DataSetReadOptions options;
        options.countSamplesFromData = m_bCountSamplesFromData != 0;
        const int style = DateStyleOfCall();
        for (const std::unique_ptr<DataSetEntry>& entry : ListDataSets(folder, options)) {
            m_Tree.InsertItem(kItemMask, DataSetLabel(*entry, style), entry->icon, entry->icon, 0, 0,
                              static_cast<LPARAM>(mode), item, TVI_LAST);
        }
    }
    SuspendTreeRedraw(1);
}

void CPickDlg::RefillDataSetNode(HTREEITEM location, const char* setId) {
    if (!location || !m_Tree.m_hWnd) return;
    const DWORD_PTR data = m_Tree.GetItemData(location);
    const int32_t mode = ModePartOf(data);
    if (!IsDataSetMode(mode)) return;
    const HTREEITEM selected = m_Tree.GetSelectedItem();
    const bool setSelected = selected && m_Tree.GetParentItem(selected) == location;
    // A chosen set gives its selection to the location first, so deleting the sets moves no
    // selection through them; the list lets go of their items before they go.
    if (setSelected) m_Tree.SelectItem(location);
    const bool listed =
        m_LevelBar.GetItemCount() > 0 && reinterpret_cast<HTREEITEM>(m_LevelBar.GetItemData(0)) == location;
    if (listed) m_List.DeleteAllItems();
    DeleteChildItems(location);
    m_FilledItems.erase(location);
    FillDataSetNode(location, mode + PickableLevelOf(mode));

    HTREEITEM again = nullptr;
    const CString id = setId ? setId : "";
    for (HTREEITEM child = m_Tree.GetChildItem(location); child && !id.IsEmpty() && !again;
         child = m_Tree.GetNextSiblingItem(child)) {
        if (m_Tree.GetItemText(child).Left(id.GetLength()) == id) again = child;
    }
    if (setSelected && again) {
        m_Tree.SelectItem(again);  // its selection notice lists the location with the set's row chosen
        m_hChosenItem = again;
    } else if (listed) {
        int image = 0;
        int selectedImage = 0;
        m_Tree.GetItemImage(location, image, selectedImage);
        ShowNodeInList(m_Tree.GetItemText(location), image, location, data);
    }
}
