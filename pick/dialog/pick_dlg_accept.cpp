// CPickDlg: accepting the chosen list row. The row must lie at the mode's pickable level and
// its ID must be a row of the list; the pick is split into codes, names and a data-set ID by
// the mode, handed to the variant (StoreResult), a location's data files are fetched from a
// remote site, and the CurrentPick is stored.
#include "pick/dialog/pick_dlg.h"

#include "pick/dialog/item_text.h"
#include "pick/dialog/view_mode.h"
#include "storage/hostside/host_database.h"

namespace {

using namespace view_mode;

// A data-set ID is the first five characters of the row's ID.
constexpr int kDataSetIdLength = 5;

// The six texts of an accepted pick; absent ones are not passed on (null).
struct SplitPick {
    CString code1, name1, code2, name2, dataSetId, dataSetName;
    // The flags decide which parts StoreResult receives as null; code1 and name1 are always passed
    // as texts.
    bool hasCode2 = false;
    bool hasDataSet = false;

    const char* Code2() const { return hasCode2 ? code2.GetString() : nullptr; }
    const char* Name2() const { return hasCode2 ? name2.GetString() : nullptr; }
    const char* DataSetId() const { return hasDataSet ? dataSetId.GetString() : nullptr; }
    const char* DataSetName() const { return hasDataSet ? dataSetName.GetString() : nullptr; }
};

// Missing or non-positive lengths become 0, so Left gives an empty zone code and Mid the whole ID
// as the location number.
int HostZoneCodeLength() {
    const HostDatabase* database = CurrentDatabase();
    const int length = database ? database->ZoneCodeLength() : 0;
    return length > 0 ? length : 0;
}

}  // namespace

// Refused unless the level is pickable and the ID edit's text is a row of the list. The name edit
// is filled under the fill guard so the change handler knows the dialog wrote it; the earlier
// guard value is restored, not cleared.
int CPickDlg::AcceptItem(int image, CString barText, DWORD_PTR data, HTREEITEM item, int expand) {
    if (!IsPickableLevel(image, data)) return 0;
    const CString id = m_IdEdit.GetWindowText();
    CString name;
    int rowImage = 0;
    if (id.IsEmpty() || !FindListRow(id, name, rowImage)) return 0;
    const int guard = m_bFillGuard;
    m_bFillGuard = 1;
    m_NameEdit.SetWindowText(name);
    m_bFillGuard = guard;

    const int codeLength = HostZoneCodeLength();
    SplitPick pick;
    CString barFirst, barSecond;
    SplitItemText(barText, barFirst, barSecond);
    switch (m_nMode) {
    case kLookupTables:
    case kFunctions:
    case kZones:
    case kFunctionGroups:
        pick.code1 = id;
        pick.name1 = name;
        break;
    // With a zone-code length of 2, ID "AB12345" gives code1 "AB" and code2 "12345".
    case kLocations:
        pick.code1 = id.Left(codeLength);
        pick.code2 = id.Mid(codeLength);
        pick.name2 = name;
        pick.hasCode2 = true;
        break;
    // The location comes from the level bar: "AB12345  :  North" splits into "AB12345" and
    // "North", then by the zone-code length into "AB" and "12345".
    case kLocationsDataSets:
        pick.code1 = barFirst.Left(codeLength);
        pick.code2 = barFirst.Mid(codeLength);
        pick.name2 = barSecond;
        pick.hasCode2 = true;
        pick.dataSetId = id.Left(kDataSetIdLength);
        pick.dataSetName = name;
        pick.hasDataSet = true;
        break;
    // The zone is the chosen item's grandparent; without an item or grandparent, code1 and name1
    // stay empty.
    case kZonesLocationsDataSets: {
        HTREEITEM location = item ? m_Tree.GetParentItem(item) : nullptr;
        HTREEITEM zone = location ? m_Tree.GetParentItem(location) : nullptr;
        if (zone) SplitItemText(m_Tree.GetItemText(zone), pick.code1, pick.name1);
        pick.code2 = barFirst;
        pick.name2 = barSecond;
        pick.hasCode2 = true;
        pick.dataSetId = id.Left(kDataSetIdLength);
        pick.dataSetName = name;
        pick.hasDataSet = true;
        break;
    }
    // The bar names the parent (group or zone) and the row names the child.
    case kGroupsThenFunctions:
    case kZonesThenLocations:
        pick.code1 = barFirst;
        pick.name1 = barSecond;
        pick.code2 = id;
        pick.name2 = name;
        pick.hasCode2 = true;
        break;
    default: break;
    }

    // The expand flag is passed as StoreResult's final flag.
    const int result = StoreResult(pick.code1, pick.name1, pick.Code2(), pick.Name2(), pick.DataSetId(),
                                   pick.DataSetName(), item, expand);
    const bool locationMode = m_nMode == kZonesThenLocations || m_nMode == kLocations ||
                              m_nMode == kZonesLocationsDataSets || m_nMode == kLocationsDataSets;
    if (result && locationMode && pick.hasCode2) FetchLocationDataFiles(pick.code1, pick.code2, pick.DataSetId());
    // The CurrentPick is stored whatever StoreResult answered.
    StoreAcceptedPick(pick.code1, pick.Code2(), pick.DataSetId());
    return result ? 1 : 0;
}

// In the location modes the zone and number are stored joined at level 0. Elsewhere each present
// part takes the next level, so zone, location and data set end at levels 0, 1 and 2, and
// m_nPickedLevel ends at the deepest stored level.
void CPickDlg::StoreAcceptedPick(const char* code1, const char* code2, const char* dataSetId) {
    CurrentPickRecord& record = CurrentPick();
    EmptyPickLevels(1);
    record.valid = 1;
    record.depth = 0;
    m_nPickedLevel = 0;
    if (m_nMode == kLocations || m_nMode == kLocationsDataSets) {
        SetPickLevel(0, CString(code1) + CString(code2));
        if (dataSetId) {
            m_nPickedLevel = 1;
            StorePickLevel(1, dataSetId);
        }
        return;
    }
    SetPickLevel(0, code1);
    if (code2) {
        m_nPickedLevel = 1;
        StorePickLevel(1, code2);
    }
    if (dataSetId) {
        ++m_nPickedLevel;
        StorePickLevel(m_nPickedLevel, dataSetId);
    }
}
