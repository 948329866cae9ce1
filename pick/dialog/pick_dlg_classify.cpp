// CPickDlg: what the chosen item is. The chosen list row is accepted with flag 0 in the
// dialog's mode and, when refused, in the modes above it in the tree (a location's zone, a
// data set's location); without a match the level of the chosen tree node decides. The kind
// chooses the New and Delete actions with their captions and how many ID characters the
// search compares.
#include "pick/dialog/pick_dlg.h"

#include "pick/dialog/view_mode.h"
#include "storage/files/format_text.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"

namespace {

using namespace view_mode;

// One link in a chain of modes tried from the dialog's own mode toward its ancestors.
struct ClassifyStep {
    int32_t mode;
    ItemKind kind;  // when the row is accepted in this mode
    int32_t next;   // the mode tried when it is refused (0: none)
};

// For example, a data-set dialog with zones tries its own mode, then kZonesThenLocations, then
// kZones.
constexpr ClassifyStep kSteps[] = {
    {kLookupTables, ItemKind::LookupTable, 0},
    {kFunctions, ItemKind::Function, 0},
    {kGroupsThenFunctions, ItemKind::Function, kFunctionGroups},
    {kFunctionGroups, ItemKind::FunctionGroup, 0},
    {kZones, ItemKind::Zone, 0},
    {kZonesThenLocations, ItemKind::Location, kZones},
    {kLocations, ItemKind::Location, 0},
    {kZonesLocationsDataSets, ItemKind::DataSet, kZonesThenLocations},
    {kLocationsDataSets, ItemKind::DataSet, kLocations},
};

// Modes not in the table give null, so the classify loop does not run and only the tree level
// decides.
const ClassifyStep* StepOf(int32_t mode) {
    for (const ClassifyStep& step : kSteps) {
        if (step.mode == mode) return &step;
    }
    return nullptr;
}

// The kind of the chosen tree node's level when no row was accepted.
ItemKind KindOfLevel(int32_t mode, int level) {
    switch (mode) {
    case kFunctions: return level == 0 ? ItemKind::Function : ItemKind::None;
    case kLookupTables: return level == 0 ? ItemKind::LookupTable : ItemKind::None;
    case kGroupsThenFunctions:
        if (level == 0) return ItemKind::FunctionGroup;
        return level == 1 ? ItemKind::Function : ItemKind::None;
    case kZones: return level == 0 ? ItemKind::Zone : ItemKind::None;
    case kZonesThenLocations:
    case kZonesLocationsDataSets:
        if (level == 0) return ItemKind::Zone;
        return level == 1 ? ItemKind::Location : ItemKind::None;
    case kLocations:
    case kLocationsDataSets: return level == 0 ? ItemKind::Location : ItemKind::None;
    case kFunctionGroups: return level == 0 ? ItemKind::FunctionGroup : ItemKind::None;
    default: return ItemKind::None;
    }
}

}  // namespace

// With item actions off, the result is None and m_bAccepted is left untouched. Each step puts its
// mode in m_nMode before ValidatePick(0); the dialog's mode and picked level are then restored.
// m_bAccepted is 1 only when the own mode accepted the row. A location row in a data-set dialog is
// refused as a data set but accepted as a location, giving Location with m_bAccepted 0.
ItemKind CPickDlg::ClassifyChosenItem() {
    if (!m_bItemActions) return ItemKind::None;
    const int32_t dialogMode = m_nMode;
    const int pickedLevel = m_nPickedLevel;
    ItemKind kind = ItemKind::None;
    bool ownMode = true;
    for (const ClassifyStep* step = StepOf(dialogMode); step; step = StepOf(step->next)) {
        m_nMode = step->mode;
        if (ValidatePick(0)) {
            kind = step->kind;
            break;
        }
        ownMode = false;
    }
    m_bAccepted = kind != ItemKind::None && ownMode ? 1 : 0;
    m_nMode = dialogMode;
    m_nPickedLevel = pickedLevel;
    if (kind == ItemKind::None) kind = KindOfLevel(dialogMode, pickedLevel);
    return kind;
}

// Without a database every kind gives 0. With zone codes of 2 and location numbers of 5, a
// location compares 5 characters when zones are in use and 7 when they are not.
int CPickDlg::IdLength(ItemKind kind) {
    const HostDatabase* database = CurrentDatabase();
    if (!database) return 0;
    switch (kind) {
    case ItemKind::Zone: return database->ZoneCodeLength();
    case ItemKind::Location:
        return database->ZonesInUse() ? database->LocationNumberLength()
                                      : database->ZoneCodeLength() + database->LocationNumberLength();
    case ItemKind::DataSet: return 5;
    case ItemKind::FunctionGroup: return 7;
    case ItemKind::Function: return database->Settings().FunctionIdFill() ? 7 : 4;
    case ItemKind::LookupTable: return 4;
    case ItemKind::None: return 0;
    }
    return 0;
}

// Returns null when editing is off, and for data sets or items of no kind. A call through a
// pointer to a virtual member reaches this class's override. With textOnly set, only the caption
// is returned.
const char* CPickDlg::NewItem(int textOnly) {
    if (!m_bEditing) return nullptr;
    const ItemKind kind = ClassifyChosenItem();
    int word = 0;
    void (CPickViewDlg::*action)() = nullptr;
    switch (kind) {
    case ItemKind::Zone: word = 1741, action = &CPickViewDlg::NewZone; break;
    case ItemKind::Location: word = 1737, action = &CPickViewDlg::NewLocationInGroup; break;
    case ItemKind::FunctionGroup: word = 1747, action = &CPickViewDlg::NewFunctionGroup; break;
    case ItemKind::Function: word = 1744, action = &CPickViewDlg::NewFunctionInGroup; break;
    case ItemKind::LookupTable: word = 1750, action = &CPickViewDlg::NewLookupTable; break;
    case ItemKind::DataSet:
    case ItemKind::None: return nullptr;
    }
    if (!textOnly && action) (this->*action)();
    return GetWord(word);
}

// With textOnly set, only the caption is produced. Otherwise the action runs and out is returned
// empty.
CString& CPickDlg::DeleteItem(CString& out, int textOnly) {
    out.Empty();
    const ItemKind kind = ClassifyChosenItem();
    CString (CPickDlg::*caption)() = nullptr;
    void (CPickViewDlg::*action)() = nullptr;
    switch (kind) {
    case ItemKind::Zone: caption = &CPickDlg::DeleteZoneText, action = &CPickViewDlg::DeleteZone; break;
    case ItemKind::Location: caption = &CPickDlg::DeleteLocationText, action = &CPickViewDlg::DeleteLocation; break;
    case ItemKind::DataSet: caption = &CPickDlg::DeleteDataFilesText, action = &CPickViewDlg::DeleteDataFiles; break;
    case ItemKind::FunctionGroup:
        caption = &CPickDlg::DeleteFunctionGroupText, action = &CPickViewDlg::DeleteFunctionGroup;
        break;
    case ItemKind::Function: caption = &CPickDlg::DeleteFunctionText, action = &CPickViewDlg::DeleteFunction; break;
    case ItemKind::LookupTable:
        caption = &CPickDlg::DeleteLookupTableText, action = &CPickViewDlg::DeleteLookupTable;
        break;
    case ItemKind::None: return out;
    }
    if (textOnly) {
        out = (this->*caption)();
    } else {
        (this->*action)();
    }
    return out;
}

// --- the delete captions, from the CurrentPick ---

CString CPickDlg::DeleteDataFilesText() { return CanDeleteData() ? CString(GetWord(1731)) : CString(); }

// The captions fill the word's format with parts of the CurrentPick.
CString CPickDlg::DeleteZoneText() { return FormatWord(GetWord(1740), CurrentPick().levels[0]); }

// Zone "AB" and number "12345" give "AB12345"; anything past seven characters is cut.
CString CPickDlg::DeleteLocationText() {
    const CString id = (CString(CurrentPick().levels[0]) + CurrentPick().levels[1]).Left(7);
    return FormatWord(GetWord(1734), id);
}

CString CPickDlg::DeleteFunctionGroupText() { return FormatWord(GetWord(1746), CurrentPick().levels[0]); }

// When function groups are in use, level 0 holds the group, so the function is at level 1.
CString CPickDlg::DeleteFunctionText() {
    const HostDatabase* database = CurrentDatabase();
    const bool groups = database && database->Settings().FunctionGroupsInUse();
    return FormatWord(GetWord(1743), CurrentPick().levels[groups ? 1 : 0]);
}

CString CPickDlg::DeleteLookupTableText() { return FormatWord(GetWord(1749), CurrentPick().levels[0]); }
