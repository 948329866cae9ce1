// CPickDlg: what the item actions share: the rule check at the start of each hook, the chosen
// item's ID and name, the code the current-level bar stands for, renaming and removing the chosen item with its list
// row (found by its item data, never by a remembered row index), the rebuild after a change, and the zone and location
// records read for a call (zeroed when the read fails).
#include "pick/actions/action_rules.h"
#include "pick/actions/sibling_call.h"
#include "pick/dialog/item_text.h"
#include "pick/dialog/pick_dlg.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/location_database.h"
#include "storage/locations/zone_database.h"
#include "storage/recdb/record_database.h"

namespace {

CString DataFolderOfCall() {
    const HostDatabase* database = CurrentDatabase();
    return database ? database->DataFolder() : CString();
}

}  // namespace

bool CPickDlg::MayRun(UINT command) const { return ActionAllowed(command, m_bEditing != 0, m_bReadOnly != 0); }

SiblingCaller CPickDlg::Caller() { return SiblingCaller{this, nullptr}; }

bool CPickDlg::ChosenParts(CString& id, CString& name) const {
    id.Empty();
    name.Empty();
    if (!m_hChosenItem || !m_Tree.m_hWnd) return false;
    SplitItemText(m_Tree.GetItemText(m_hChosenItem), id, name);
    return true;
}

CString CPickDlg::LevelBarCode() const {
    CString code, name;
    if (!m_LevelBar.m_hWnd || m_LevelBar.GetItemCount() <= 0 || !m_Tree.m_hWnd) return code;
    const auto node = reinterpret_cast<HTREEITEM>(m_LevelBar.GetItemData(0));
    if (node) SplitItemText(m_Tree.GetItemText(node), code, name);
    return code;
}

bool CPickDlg::CallUsesZones() {
    const HostDatabase* database = CurrentDatabase();
    return database && database->ZonesInUse();
}

int CPickDlg::RowOfChosenItem() const {
    if (!m_hChosenItem) return -1;
    const int rows = m_List.GetItemCount();
    for (int row = 0; row < rows; ++row) {
        if (reinterpret_cast<HTREEITEM>(m_List.GetItemData(row)) == m_hChosenItem) return row;
    }
    return -1;
}

void CPickDlg::RetextChosen(const char* id, const char* name) {
    if (!m_hChosenItem) return;
    CString text;
    FormatItemText(text, id, name);
    m_Tree.SetItemText(m_hChosenItem, text);
    const int row = RowOfChosenItem();
    if (row >= 0) m_List.SetItemText(row, 1, name ? name : "");
}

void CPickDlg::RemoveChosen() {
    if (!m_hChosenItem) return;
    const int row = RowOfChosenItem();
    if (row >= 0) m_List.DeleteItem(row);
    m_Tree.DeleteItem(m_hChosenItem);  // its deletion notice forgets the chosen item
}

void CPickDlg::RebuildAfterChange() { RebuildTree(m_nMode, 1); }

CString CPickDlg::PickLocationId() const {
    return (CString(CurrentPick().levels[0]) + CurrentPick().levels[1]).Left(LocationRecord::kIdLength);
}

CString CPickDlg::PickZoneCode() const {
    const HostDatabase* database = CurrentDatabase();
    const int length = database ? database->ZoneCodeLength() : 0;
    const CString code = CurrentPick().levels[0];
    return length >= 0 && code.GetLength() > length ? code.Left(length) : code;
}

bool CPickDlg::ReadZoneRecord(const char* code, ZoneRecord& zone) {
    zone.Clear();
    std::unique_ptr<ZoneDatabase> zones = OpenZoneDatabase(DataFolderOfCall(), false);
    if (!zones) return false;
    const bool found = code && zones->ReadZone(code, zone) == kDatabaseOk;
    CloseDatabase(*zones);
    if (!found) zone.Clear();
    return found;
}

bool CPickDlg::ReadLocationRecord(const char* id, LocationRecord& location) {
    location.Clear();
    std::unique_ptr<LocationDatabase> locations = OpenLocationDatabase(DataFolderOfCall(), false);
    if (!locations) return false;
    const bool found = id && locations->ReadLocation(id, location) == kDatabaseOk;
    CloseLocationDatabase(*locations);
    if (!found) location.Clear();
    return found;
}
