// CPickDlg: the actions on the chosen data sets of a location: their properties (with repair),
// their comment, deleting and copying their files, and swapping the data of channels 1 and 2.
// Each first checks its own rule (action_rules.h), so a button or a command reaches no more than
// the item menu would offer: editing on and right 1/4 to change data files, and
// CPickDlg::CanDeleteData as well to delete them.
#include <memory>
#include <utility>
#include <vector>

#include "classlib/cwait_cursor.h"
#include "pick/dialog/pick_dlg.h"
#include "pick/actions/welvor_calls.h"
#include "pick/dialog/pick_messages.h"
#include "pick/dialog/view_mode.h"
#include "pick/entry/call_state.h"
#include "pick/tools/copy_data_dlg.h"
#include "pick/tools/data_file_properties_input.h"
#include "pick/tools/delete_data_dlg.h"
#include "pick/tools/swap_channels_dlg.h"
#include "pick/tools/update_name_dlg.h"
#include "storage/datasets/data_set_comment.h"
#include "storage/datasets/data_set_entry.h"
#include "storage/datasets/data_set_files.h"
#include "storage/hostside/error_box.h"
#include "storage/hostside/host_database.h"
#include "storage/loggerdata/channel_swap.h"
#include "storage/loggerdata/data_file_name.h"
#include "storage/locations/location_database.h"
#include "storage/locations/location_rules.h"
#include "storage/locations/zone_database.h"

namespace {

constexpr int kLocationIdLength = 7;
constexpr char kCommentNotWrittenText[] =
    "Unable to write the comment into the header file:\n\n%s\n\nTHE COMMENT WAS NOT SAVED IN EVERY HEADER";

}  // namespace

CString CPickDlg::DataSetLocationIdOfPick() const {
    return (CString(CurrentPick().levels[0]) + CurrentPick().levels[1]).Left(kLocationIdLength);
}

DataSetLocation CPickDlg::DataSetLocationOfPick() const {
    const CurrentPickRecord& pick = CurrentPick();
    const HostDatabase* host = CurrentDatabase();
    const int zoneLength = host ? host->ZoneCodeLength() : 0;
    const int numberLength = host ? host->LocationNumberLength() : 0;
    DataSetLocation location;
    if (m_nMode == view_mode::kLocationsDataSets) {
        const CString id = CString(pick.levels[0]).Left(kLocationIdLength);
        location.zoneCode = id.Left(zoneLength);
        location.locationNumber = id.Mid(zoneLength);
    } else {
        location.zoneCode = CString(pick.levels[0]).Left(zoneLength);
        location.locationNumber = CString(pick.levels[1]).Left(numberLength);
    }
    return location;
}

bool CPickDlg::ChosenDataSet(CString& head, CString& comment, CString& setId) const {
    head.Empty();
    comment.Empty();
    setId.Empty();
    if (!m_hChosenItem || !m_Tree.m_hWnd) return false;
    const int32_t mode = ModePartOf(m_Tree.GetItemData(m_hChosenItem));
    if (!IsDataSetMode(mode) || LevelOf(m_Tree.GetItemData(m_hChosenItem)) != PickableLevelOf(mode)) return false;
    SplitItemText(m_Tree.GetItemText(m_hChosenItem), head, comment);
    const int blank = head.Find(' ');
    setId = blank >= 0 ? head.Left(blank) : head;
    return IsDataSetId(setId);
}

HTREEITEM CPickDlg::ChosenDataSetLocation() const {
    if (!m_hChosenItem || !m_Tree.m_hWnd) return nullptr;
    const DWORD_PTR data = m_Tree.GetItemData(m_hChosenItem);
    const int32_t mode = ModePartOf(data);
    if (!IsDataSetMode(mode)) return nullptr;
    const int level = LevelOf(data);
    if (level == PickableLevelOf(mode)) return m_Tree.GetParentItem(m_hChosenItem);
    return level == PickableLevelOf(mode) - 1 ? m_hChosenItem : nullptr;
}

void CPickDlg::ShowDataFileProperties() {
    CString head;
    CString comment;
    CString setId;
    if (!ChosenDataSet(head, comment, setId)) return;

    const CString locationId = DataSetLocationIdOfPick();
    CString folder;
    if (!DataLocationFolderPath(nullptr, nullptr, locationId, folder)) return;
    folder += "\\";
    std::unique_ptr<DataSetEntry> entry;
    {
        CWaitCursor wait;
        entry = ReadDataSetForProperties(folder, setId);
    }
    if (!entry) return;
    SetDataSetImage(m_hChosenItem, entry->icon);
    const bool repairable = IsRepairableDataSet(*entry, folder);
    DataFilePropertiesInput input = MakeDataFilePropertiesInput(*entry, folder, locationId, repairable, m_pImageList);
    // Logger Parameters: the logger-parameter library shows the header's parameters, the
    // properties dialog its parent.
    input.showParameters = [](CWnd* parent, CImageList* images, const char* headerPath) {
        welvor_call::DisplayParamsFromDataHeaderFile(SiblingCaller{parent, parent}, images, CString(headerPath));
    };
    CDataFilePropertiesDlg dialog(std::move(input));
    ConnectParameters(dialog);
    // A repair that failed part-way has still been checked again: its icon stands either way.
    dialog.DoModal();
    SetDataSetImage(m_hChosenItem, dialog.ResultIcon());
}

void CPickDlg::EditFileComment() {
    if (!MayRun(pick_cmd::kEditFileComment)) return;
    CString head;
    CString comment;
    CString setId;
    if (!ChosenDataSet(head, comment, setId)) return;
    CString folder;
    if (!DataLocationFolderPath(nullptr, nullptr, DataSetLocationIdOfPick(), folder)) return;
    CString edited;
    if (!RunCommentDialog(comment, edited, nullptr)) return;
    // The label shows what the headers hold: the comment within its field.
    edited = edited.Left(static_cast<int>(kDataSetCommentSize) - 1);
    CString failed;
    if (!WriteDataSetComment(folder, setId, edited, &failed)) {
        // The label keeps the old comment; a set without headers names its files' pattern.
        ErrorBox(this, kCommentNotWrittenText, failed.IsEmpty() ? folder + "\\" + setId + "???.??H" : failed);
        return;
    }
    RetextChosen(head, edited);
    OnListRowChosen();  // the name edit shows the chosen row's new comment
}

void CPickDlg::SwapChannels() {
    if (!MayRun(pick_cmd::kSwapChannels)) return;
    const CString locationId = DataSetLocationIdOfPick();
    CString folder;
    if (!IsValidLocationId(locationId) || !DataLocationFolderPath(nullptr, nullptr, locationId, folder)) return;
    CString head;
    CString comment;
    CString setId;
    ChosenDataSet(head, comment, setId);
    // The location item shown for the chosen set, when it is the one whose files are swapped.
    HTREEITEM location = ChosenDataSetLocation();
    if (location && DataSetLocationId(location, static_cast<int>(m_Tree.GetItemData(location))) != locationId) {
        location = nullptr;
    }
    const std::vector<CString> before = SwapDataFileNames(folder);
    // A swap that stopped part-way and could not undo every rename has changed names too.
    const bool swapped = RunSwapChannelsDialog(locationId, nullptr);
    if (!swapped && SwapDataFileNames(folder) == before) return;
    if (location) RefillDataSetNode(location, setId);
}

void CPickDlg::SetDataSetImage(HTREEITEM item, int icon) {
    if (!item) return;
    m_Tree.SetItemImage(item, icon, icon);
    // The set's row, wherever the list shows it.
    LVFINDINFOA find{};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(item);
    const int row = m_List.FindItem(&find);
    if (row < 0) return;
    LVITEMA image{};
    image.mask = LVIF_IMAGE;
    image.iItem = row;
    image.iImage = icon;
    m_List.SetItem(&image);
}

DataSetListItems CPickDlg::ChosenDataSets() {
    DataSetListItems sets;
    for (int row = m_List.GetNextSelectedItem(-1); row >= 0; row = m_List.GetNextSelectedItem(row)) {
        DataSetListItem set;
        set.icon = m_List.GetItemImage(row);
        set.treeItem = reinterpret_cast<HTREEITEM>(m_List.GetItemData(row));
        if (set.treeItem) SplitItemText(m_Tree.GetItemText(set.treeItem), set.labelHead, set.comment);
        sets.push_back(set);
    }
    return sets;
}

bool CPickDlg::ReadDataSetLocation(DataSetLocation& location) {
    const CString id = location.zoneCode + location.locationNumber;
    std::unique_ptr<ZoneDatabase> zones = OpenZoneDatabase(m_pszFolder, false);
    std::unique_ptr<LocationDatabase> locations = OpenLocationDatabase(m_pszFolder, false);
    ZoneRecord zone;
    LocationRecord record;
    const bool found =
        zones->ReadZone(location.zoneCode, zone) == kDatabaseOk && locations->ReadLocation(id, record) == kDatabaseOk;
    CloseDatabase(*zones);
    CloseLocationDatabase(*locations);
    if (!found) return false;
    location.zoneName = zone.Name();
    location.locationName = record.Name();
    return true;
}

void CPickDlg::DeleteDataFiles() {
    if (!MayRun(pick_cmd::kDeleteDataFiles) || !CanDeleteData()) return;
    DataSetListItems sets = ChosenDataSets();
    if (sets.empty()) return;
    DataSetLocation location = DataSetLocationOfPick();
    if (!ReadDataSetLocation(location)) return;
    CDeleteDataDlg dialog(location, sets, m_pImageList, nullptr);
    if (dialog.DoModal() != IDOK) return;

    const HTREEITEM locationItem = sets.front().treeItem ? m_Tree.GetParentItem(sets.front().treeItem) : nullptr;
    m_List.DeleteAllItems();
    for (const DataSetListItem& set : sets) {
        if (set.treeItem) m_Tree.DeleteItem(set.treeItem);
    }
    m_hChosenItem = nullptr;
    if (!locationItem) return;
    int image = 0;
    int selected = 0;
    m_Tree.GetItemImage(locationItem, image, selected);
    ShowNodeInList(m_Tree.GetItemText(locationItem), image, locationItem, m_Tree.GetItemData(locationItem));
}

void CPickDlg::CopyDataFiles() {
    if (!MayRun(pick_cmd::kCopyDataFiles)) return;
    DataSetListItems sets = ChosenDataSets();
    if (sets.empty()) return;
    DataSetLocation location = DataSetLocationOfPick();
    if (!ReadDataSetLocation(location)) return;
    CCopyDataDlg dialog(location, sets, m_pImageList, nullptr);
    dialog.DoModal();
}
