// Shared fixture of the tool dialog tests: the pick dialog fixture (a temporary data folder with
// key lengths 4 and 3, the standard image list, a fake clock) with the words the tool dialogs
// show, a site writer that stores whole location records, and readers of the stored records.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "storage/locations/location_database.h"
#include "storage/locations/zone_database.h"
#include "storage/recdb/record_database.h"
#include "tests/pick/pick_dlg_test_support.h"

namespace tooltest {

inline constexpr picktest::Word kToolWords[] = {
    {0, "Okay"},
    {1, "Abandon"},
    {119, "ID"},
    {121, "Zone"},
    {220, "Name"},
    {461, "Save"},
    {846, "Identity"},
    {890, "Save Location As"},
    {891, "Replace the existing location"},
    {914, "Save As"},
    {1062, "New Location"},
    {1187, "The folder cannot be made"},
    {1194, "Change stamps are not used by this logger"},
    {1296, "Location %s has the same number"},
    {1324, "Location name"},
    {1466, "File Comment"},
    {1672, "Comment"},
    {1759, "Locations..."},
    {1760, "Existing Locations"},
    {1824, "Enter the number and name of the new location."},
    {1827, "The comment is written into every header file."},
    {1844, "A location number must have exactly %d characters."},
    {2046, "Location %s belongs to an office that is not shown."},
};

inline std::string Bytes(const LocationRecord& record) {
    return std::string(reinterpret_cast<const char*>(record.data()), LocationRecord::kSize);
}

// The rows of a list control: the text of a column and the image of each row, in row order.
struct ListRow {
    std::string text;
    int image = -1;
};
inline std::vector<ListRow> ListRows(HWND list, int column) {
    std::vector<ListRow> rows;
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[80] = {};
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = i;
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        rows.push_back({text, item.iImage});
    }
    return rows;
}

class ToolDlgFixture : public picktest::PickDlgFixture {
protected:
    void SetUp() override {
        PickDlgFixture::SetUp();
        words_.With(kToolWords);
    }

    void UseZones(bool on) { SetByte(HostSettings::kZonesNotInUse, on ? 0 : 1); }

    // "zonedb" and "loggerdb" of the data folder with these zones and whole location records.
    void WriteSite(const std::vector<picktest::ZoneRow>& zones, const std::vector<LocationRecord>& locations) {
        BuildSite(zones, {});
        LocationDatabase database;
        database.OpenPlain(Dir().c_str(), kLocationDatabaseName);
        for (const LocationRecord& record : locations) {
            ASSERT_EQ(database.WriteLocation(record, record.Id(), record.Name(), false), kDatabaseOk);
        }
        database.Close();
    }
    // The stored record of an ID (empty when there is none).
    std::string Stored(const char* id) const {
        auto database = OpenLocationDatabase(Dir().c_str(), false);
        auto record = std::make_unique<LocationRecord>();
        if (database->ReadLocation(id, *record) != kDatabaseOk) return std::string();
        return Bytes(*record);
    }
    // The stored zone of a code, as "code|name" (empty when there is none).
    std::string StoredZone(const char* code) const {
        auto database = OpenZoneDatabase(Dir().c_str(), false);
        ZoneRecord zone;
        if (database->ReadZone(code, zone) != kDatabaseOk) return std::string();
        return std::string(zone.Code()) + "|" + std::string(zone.Name());
    }
};

}  // namespace tooltest
