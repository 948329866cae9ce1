#include "siblings/standin/standin_site.h"

#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/location_defaults.h"
#include "storage/locations/location_database.h"
#include "storage/locations/zone_database.h"
#include "storage/recdb/record_database.h"

namespace standin {

namespace {

CString FunctionsFolder(const HostDatabase& database) { return database.Settings().FunctionsFolder(); }

}  // namespace

void NewLocationRecord(const HostDatabase* database, LocationRecord& out) {
    // The words lie where the library found its own: the current folder or the host's.
    CWordTable words;
    words.LoadWordTable({kGeneralWordGroup});
    DefaultLocationRecord(
        out, database ? NewLocationSettings::FromHost(*database, &words) : NewLocationSettings::FromWords(&words));
}

bool WriteZone(const HostDatabase& database, const ZoneRecord& zone, bool replace) {
    std::unique_ptr<ZoneDatabase> zones = OpenZoneDatabase(database.DataFolder(), false);
    // A null database from the opener is reported as failure before anything is touched.
    if (!zones) return false;
    // The key and name passed come from the record itself, and only kDatabaseOk counts as success.
    const bool written = zones->WriteZone(zone, zone.Code(), zone.Name(), replace) == kDatabaseOk;
    // Closed before the status is returned; the unique_ptr then frees the object at scope end.
    CloseDatabase(*zones);
    return written;
}

bool ReadZone(const HostDatabase& database, const char* code, ZoneRecord& out) {
    std::unique_ptr<ZoneDatabase> zones = OpenZoneDatabase(database.DataFolder(), false);
    if (!zones) return false;
    const bool found = zones->ReadZone(code, out) == kDatabaseOk;
    CloseDatabase(*zones);
    return found;
}

bool DeleteZone(const HostDatabase& database, const char* code) {
    std::unique_ptr<ZoneDatabase> zones = OpenZoneDatabase(database.DataFolder(), false);
    if (!zones) return false;
    // Deletion goes through the generic record store by code; any status other than kDatabaseOk
    // gives false.
    const bool deleted = zones->Records().Delete(code) == kDatabaseOk;
    CloseDatabase(*zones);
    return deleted;
}

bool WriteLocation(const HostDatabase& database, const LocationRecord& location, bool replace) {
    std::unique_ptr<LocationDatabase> locations = OpenLocationDatabase(database.DataFolder(), false);
    if (!locations) return false;
    const bool written = locations->WriteLocation(location, location.Id(), location.Name(), replace) == kDatabaseOk;
    // Locations close through CloseLocationDatabase rather than CloseDatabase.
    CloseLocationDatabase(*locations);
    return written;
}

bool DeleteLocation(const HostDatabase& database, const char* id) {
    std::unique_ptr<LocationDatabase> locations = OpenLocationDatabase(database.DataFolder(), false);
    if (!locations) return false;
    const bool deleted = locations->Records().Delete(id) == kDatabaseOk;
    CloseLocationDatabase(*locations);
    return deleted;
}

bool WriteFunctionGroup(const HostDatabase& database, const FunctionGroupRecord& group, bool replace) {
    // The functions folder is looked up from the host settings on every call.
    std::unique_ptr<FunctionGroupDatabase> groups = OpenFunctionDatabase(FunctionsFolder(database), false);
    if (!groups) return false;
    // Groups are written as the record's raw bytes of FunctionGroupRecord::kSize through the
    // generic record store, unlike zones and locations.
    const bool written = groups->Records().Write(group.data(), static_cast<int>(FunctionGroupRecord::kSize),
                                                 group.Code(), group.Name(), replace, true) == kDatabaseOk;
    CloseDatabase(*groups);
    return written;
}

bool ReadFunctionGroup(const HostDatabase& database, const char* code, FunctionGroupRecord& out) {
    std::unique_ptr<FunctionGroupDatabase> groups = OpenFunctionDatabase(FunctionsFolder(database), false);
    if (!groups) return false;
    const bool found = groups->ReadFunctionGroup(code, out) == kDatabaseOk;
    CloseDatabase(*groups);
    return found;
}

bool DeleteFunctionGroup(const HostDatabase& database, const char* code) {
    std::unique_ptr<FunctionGroupDatabase> groups = OpenFunctionDatabase(FunctionsFolder(database), false);
    if (!groups) return false;
    const bool deleted = groups->Records().Delete(code) == kDatabaseOk;
    CloseDatabase(*groups);
    return deleted;
}

}  // namespace standin
