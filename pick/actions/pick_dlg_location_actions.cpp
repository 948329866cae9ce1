// CPickDlg: the actions on zones and locations: create, edit and delete them through
// kestrin.dll, the global location update, the location's functions and power windows, saving
// a location under a new zone and identity, and showing it on the map. A change that the
// library reports rebuilds the tree (or renames the chosen item), and creating a zone or a
// location, or changing a location's logger type, drops the local database copies.
#include <algorithm>

#include "pick/actions/kestrin_calls.h"
#include "pick/dialog/pick_dlg.h"
#include "pick/dialog/pick_messages.h"
#include "pick/entry/call_state.h"
#include "pick/tools/save_location_as_dlg.h"
#include "storage/files/format_text.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/location_record.h"
#include "storage/recdb/local_db_copy.h"

namespace {

using namespace pick_cmd;

// Gives 0 when no database is open. Callers use it both to clip a level-bar code to a zone code
// and to cut the zone part off a location ID.
int ZoneCodeLength() {
    const HostDatabase* database = CurrentDatabase();
    return database ? database->ZoneCodeLength() : 0;
}

// A null handle leaves the message box without an owner window.
HWND ParentWindowOfCall() {
    CWnd* parent = CallParentWindow();
    return parent ? parent->GetSafeHwnd() : nullptr;
}

}  // namespace

void CPickDlg::EditZone() {
    CString id, name;
    if (!MayRun(kEditZone) || !ChosenParts(id, name)) return;
    ZoneRecord zone;
    if (kestrin_call::EditZone(Caller(), id, zone)) RetextChosen(id, zone.Name());
}

// The local zone-database copies are dropped and the pick's zone cleared before
// RebuildAfterChange. The new zone's row is brought into view only after the rebuild, by the code
// the library handed back.
void CPickDlg::NewZone() {
    if (!MayRun(kNewZone)) return;
    CString code;
    if (!kestrin_call::CreateNewZone(Caller(), code)) return;
    DropLocalCopies(HostDatabase::ZoneDbName());
    StorePickLevel(0, "");
    RebuildAfterChange();
    ShowListRowOf(code);
}

// The deleted zone is cleared from level 0 so the rebuilt tree does not try to keep it chosen.
void CPickDlg::DeleteZone() {
    CString id, name;
    if (!MayRun(kDeleteZone) || !ChosenParts(id, name)) return;
    if (!kestrin_call::DeleteZone(Caller(), id)) return;
    StorePickLevel(0, "");
    RebuildAfterChange();
}

void CPickDlg::NewLocation() {
    CString id, name;
    if (!MayRun(kNewLocation) || !ChosenParts(id, name)) return;
    StorePickLevel(0, id);
    CreateLocation();
}

void CPickDlg::NewLocationInGroup() {
    if (!MayRun(kNewLocationInGroup)) return;
    if (CallUsesZones()) {
        const CString code = LevelBarCode();
        const int length = ZoneCodeLength();
        // A level-bar code longer than a zone code is cut to its zone part. For example, with
        // length 3, "AB1007" becomes "AB1". With no database the length is 0, so any non-empty
        // code becomes empty.
        StorePickLevel(0, length >= 0 && code.GetLength() > length ? code.Left(length) : code);
    }
    CreateLocation();
}

// The read's result is ignored, so the library gets a default zone when level 0 names none.
void CPickDlg::CreateLocation() {
    ZoneRecord zone;
    ReadZoneRecord(CurrentPick().levels[0], zone);  // a zone that cannot be read is passed zeroed
    LocationRecord location;
    if (!kestrin_call::CreateNewLocation(Caller(), m_pImageList, zone, location)) return;
    AfterLocationCreated(location);
}

// Shared by creation and by a logger-type change. With zones only level 1 is cleared, so the pick
// stays on its zone; without zones the whole pick is dropped.
void CPickDlg::AfterLocationCreated(const LocationRecord& location) {
    DropLocalCopies(HostDatabase::LocationDbName());
    if (CallUsesZones()) {
        StorePickLevel(1, "");
    } else {
        CurrentPick().valid = 0;
    }
    RebuildAfterChange();
    const CString id = location.Id();
    // The row is found by the ID without its zone prefix. With zone length 3, "ABC0042" is shown
    // as "0042"; the clamp keeps the start inside the ID field.
    ShowListRowOf(id, id.Mid(std::clamp(ZoneCodeLength(), 0, LocationRecord::kIdLength)));
}

// The caller's records are used only when both are given; otherwise both are read from the pick
// and a failed read ends the action. Only the location is written back to the caller.
void CPickDlg::EditLocation(ZoneRecord* givenZone, LocationRecord* givenLocation) {
    if (!MayRun(kEditLocation)) return;
    ZoneRecord zone;
    LocationRecord location;
    if (givenZone && givenLocation) {
        zone = *givenZone;
        location = *givenLocation;
    } else if (!ReadZoneRecord(PickZoneCode(), zone) || !ReadLocationRecord(PickLocationId(), location)) {
        return;
    }
    // Taken before the call, because the call rewrites the location.
    const uint8_t typeBefore = location.LoggerType();
    if (!kestrin_call::EditLocation(Caller(), m_pImageList, zone, location)) return;
    if (givenLocation) *givenLocation = location;
    // An unchanged logger type only renames the chosen item; a changed one is handled like a new
    // location.
    if (location.LoggerType() == typeBefore) {
        CString id, name;
        if (ChosenParts(id, name)) RetextChosen(id, location.Name());
        return;
    }
    AfterLocationCreated(location);
}

void CPickDlg::DeleteLocation() {
    const CString id = PickLocationId();
    if (!MayRun(kDeleteLocation) || !CurrentPick().valid || id.IsEmpty()) return;
    if (!kestrin_call::DeleteLocation(Caller(), id, m_pImageList)) return;
    // When a location number was picked, the pick falls back to its zone. Otherwise level 0 is
    // cleared.
    if (CurrentPick().levels[1][0]) {
        StorePickLevel(0, CString(CurrentPick().levels[0]));
    } else {
        StorePickLevel(0, "");
    }
    RebuildAfterChange();
}

void CPickDlg::GlobalLocationUpdate(int wholeZone) {
    if (!MayRun(kGlobalLocationUpdate)) return;
    ZoneRecord zone;
    ReadZoneRecord(CurrentPick().levels[0], zone);  // zeroed when it cannot be read
    LocationRecord location;
    // A location that cannot be read turns the update into a whole-zone update, passing a default
    // record.
    if (!wholeZone && !ReadLocationRecord(PickLocationId(), location)) wholeZone = 1;
    kestrin_call::GlobalLocationUpdate(Caller(), m_pImageList, zone, location, wholeZone);
}

void CPickDlg::SaveLocationAs() {
    if (!MayRun(kSaveLocationAs) || !CurrentPick().valid) return;
    if (RunSaveLocationAs(CurrentPick().levels[0], CurrentPick().levels[1]) != IDOK) return;
    // Only without zones is the pick dropped; with zones it stays for the rebuild.
    if (!CallUsesZones()) CurrentPick().valid = 0;
    RebuildAfterChange();
}

INT_PTR CPickDlg::RunSaveLocationAs(const CString& zoneCode, const CString& number) {
    // Maps the dialog's bool result to IDOK or IDCANCEL for SaveLocationAs.
    return RunSaveLocationAsDialog(zoneCode, number, m_pImageList, m_pOfficeTable, nullptr) ? IDOK : IDCANCEL;
}

void CPickDlg::SearchFunctionsForLocation() {
    const CString id = PickLocationId();
    if (!MayRun(kSearchFunctionsForLocation) || !CurrentPick().valid || id.IsEmpty()) return;
    kestrin_call::SearchFunctionsForLocation(Caller(), id, m_pImageList);
}

void CPickDlg::LocationPowerWindows() {
    const CString id = PickLocationId();
    if (!MayRun(kLocationPowerWindows) || !CurrentPick().valid || id.IsEmpty()) return;
    kestrin_call::LocationPowerWindows(Caller(), m_pImageList, id);
}

void CPickDlg::ShowLocationOnMap() {
    const CString id = PickLocationId();
    if (!MayRun(kShowLocationOnMap) || !CurrentPick().valid || id.IsEmpty()) return;
    // When the map can centre on the place, the map view is switched on through a synchronous
    // WM_COMMAND. Otherwise an error box names the ID.
    if (m_pMapContainer && m_pMapContainer->CentreOnPlace(id)) {
        SendMessage(WM_COMMAND, MAKEWPARAM(kMapView, 0), 0);
        return;
    }
    ::MessageBoxA(ParentWindowOfCall(), FormatWord(GetWord(2072), id), GetWord(2071), MB_OK | MB_ICONSTOP);
}
