/*
 * Turns a freshly made sample site into a large one by rewriting its zone and location databases.
 * Each database is first read into memory with its sample records, then deleted and recreated
 * through a bulk writer. The sample records are appended again, followed by the generated ones,
 * and the writer is finished. Generated locations are numbered 0 to locations − 1; the index picks
 * both the zone (index / perZone) and the number within that zone (index % perZone + 1). The
 * host's database is current while the files are written.
 */
#include "bench/large_site.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "bench/bulk_database_writer.h"
#include "host/host_files.h"
#include "host/host_objects.h"
#include "host/sample_site.h"
#include "storage/locations/location_database.h"
#include "storage/locations/zone_database.h"

namespace {

// Generated zone codes are three base-36 characters from "A00" to "DZZ", so they never collide
// with the sample's zones (NTH, STH, EST, WST).
constexpr int kFirstZoneNumber = 10 * 36 * 36;
// 5184 zones cover "A00" to "DZZ": zone 5183 gives the value 18143, which is "DZZ".
constexpr int kLargestZoneCount = 4 * 36 * 36;
constexpr uint8_t kLoggerTypes[] = {49, 56, 1, 3, 60, 61};

std::string ZoneCode(int zone) {
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int value = kFirstZoneNumber + zone;
    // Zone 0 gives the value 12960, which is "A00"; zone 3 gives "A03".
    return {digits[value / (36 * 36)], digits[value / 36 % 36], digits[value % 36]};
}

// With perZone 50, location 75 is in zone 1 and has number 26, giving "A010026".
std::string LocationId(int location, int perZone) {
    char number[8];
    std::snprintf(number, sizeof number, "%04d", location % perZone + 1);
    return ZoneCode(location / perZone) + number;
}

// Deletes every file of the database name in the folder.
void DeleteDatabaseFiles(const std::string& folder, const char* name) {
    WIN32_FIND_DATAA found;
    const std::string pattern = JoinPath(folder, std::string(name) + ".*");
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        DeleteFileA(JoinPath(folder, found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

bool Recreate(BulkDatabaseWriter& writer, const std::string& folder, const char* name, std::string& error) {
    // Deleting every file of the name first means the bulk writer never finds records left over
    // from the old database.
    DeleteDatabaseFiles(folder, name);
    if (!writer.Create(folder, name, kSampleZoneCodeLength, kSampleLocationNumberLength)) {
        error = std::string("cannot create the database ") + name;
        return false;
    }
    return true;
}

bool WriteZones(const std::string& folder, const LargeSiteShape& shape, std::string& error) {
    std::vector<ZoneRecord> sample;
    {
        // The reading database is scoped so that it is destroyed before Recreate deletes its
        // files.
        ZoneDatabase zones;
        zones.OpenPlain(folder.c_str(), kZoneDatabaseName);
        ZoneRecord zone;
        for (int more = zones.FirstZone(zone); more == 1; more = zones.NextZone(zone)) sample.push_back(zone);
    }
    BulkDatabaseWriter zones;
    if (!Recreate(zones, folder, kZoneDatabaseName, error)) return false;
    for (const ZoneRecord& zone : sample) {
        if (!zones.Append(zone.data(), static_cast<int>(zone.size()), zone.Code(), zone.Name())) {
            error = "cannot store a sample zone";
            return false;
        }
    }
    // The zone count is the ceiling of locations over perZone: 1000 locations at 300 a zone gives
    // 4 zones.
    const int count = (shape.locations + shape.perZone - 1) / shape.perZone;
    for (int z = 0; z < count; ++z) {
        ZoneRecord zone;
        const std::string code = ZoneCode(z);
        char name[40];
        std::snprintf(name, sizeof name, "District %d", z + 1);
        zone.SetCode(code.c_str());
        zone.SetName(name);
        if (!zones.Append(zone.data(), static_cast<int>(zone.size()), code.c_str(), name)) {
            error = "cannot store the zone " + code;
            return false;
        }
    }
    if (!zones.Finish()) {
        error = "cannot finish the zone database";
        return false;
    }
    return true;
}

void FillGenerated(LocationRecord& record, int i, const LargeSiteShape& shape) {
    const std::string id = LocationId(i, shape.perZone);
    char text[64];
    record.SetId(id.c_str());
    std::snprintf(text, sizeof text, "Station %d of district %d", i % shape.perZone + 1, i / shape.perZone + 1);
    record.SetName(text);
    record.SetLoggerType(kLoggerTypes[i % std::size(kLoggerTypes)]);
    std::snprintf(text, sizeof text, "0790%07d", i);
    record.SetGsmNumber(text);
    std::snprintf(text, sizeof text, "0780%07d", i);
    record.SetMobileNumber(text);
    std::snprintf(text, sizeof text, "G%07d", i);
    record.SetText(LocationRecord::kSerial, LocationRecord::kSerialWidth, text);
    // Exactly one of the three office flags is set, cycling by index: location 4 sets flag 1.
    for (int office = 0; office < 3; ++office) {
        record.SetByte(LocationRecord::kOfficeFlags + static_cast<size_t>(office), office == i % 3 ? 1 : 0);
    }
    // The locations lie on a grid 10 units apart, 997 along the latitude; location 1000 gets
    // 180030 and −8990.
    record.Put<double>(LocationRecord::kLatitude, 180000.0 + (i % 997) * 10.0);
    record.Put<double>(LocationRecord::kLongitude, -9000.0 + (i / 997) * 10.0);
}

bool WriteLocations(const std::string& folder, const LargeSiteShape& shape, std::string& error) {
    std::vector<LocationRecord> sample;
    {
        LocationDatabase locations;
        locations.OpenPlain(folder.c_str(), kLocationDatabaseName);
        LocationRecord record;
        for (int more = locations.FirstLocation(record); more == 1; more = locations.NextLocation(record)) {
            sample.push_back(record);
        }
    }
    // The generated records are copies of a sample record, so a site with none cannot be grown.
    if (sample.empty()) {
        error = "the sample site has no location";
        return false;
    }
    BulkDatabaseWriter locations;
    if (!Recreate(locations, folder, kLocationDatabaseName, error)) return false;
    for (const LocationRecord& record : sample) {
        if (!locations.Append(record.data(), static_cast<int>(record.size()), record.Id(), record.Name())) {
            error = "cannot store a sample location";
            return false;
        }
    }
    // Generated locations start from the sample's first one: channels, setup and map bytes.
    LocationRecord record = sample.front();
    for (int i = 0; i < shape.locations; ++i) {
        FillGenerated(record, i, shape);
        if (!locations.Append(record.data(), static_cast<int>(record.size()), record.Id(), record.Name())) {
            error = "cannot store the location " + std::string(record.Id().GetString());
            return false;
        }
    }
    if (!locations.Finish()) {
        error = "cannot finish the location database";
        return false;
    }
    return true;
}

}  // namespace

// This is the ID of index locations − 1: with 1000 locations at 300 a zone, that is index 999,
// giving "A030100".
std::string LastGeneratedId(const LargeSiteShape& shape) { return LocationId(shape.locations - 1, shape.perZone); }

bool MakeLargeSite(const std::string& folder, std::string_view wordTable, const LargeSiteShape& shape,
                   std::string& error) {
    // The shape is checked before any file is made. The 9999 limit comes from the four-digit
    // location number, and the zone limit from the three-character codes that ZoneCode can make.
    if (shape.locations < 1 || shape.perZone < 1 || shape.perZone > 9999 ||
        (shape.locations + shape.perZone - 1) / shape.perZone > kLargestZoneCount) {
        error = "the site's shape is out of range: 1 to 9999 locations a zone, at most 5184 zones";
        return false;
    }
    if (!MakeSampleSite(folder, wordTable, error)) return false;
    const std::string site = FullPath(folder);
    HostObjects host;
    if (!host.Load(site, error)) return false;
    HostDatabase* previous = CurrentDatabase();
    SetCurrentDatabase(&host.Database());
    const std::string dataFolder = host.Database().DataFolder().str();
    // WriteLocations runs only if WriteZones succeeded, and the previous database is put back in
    // either case.
    const bool made = WriteZones(dataFolder, shape, error) && WriteLocations(dataFolder, shape, error);
    SetCurrentDatabase(previous);
    return made;
}
