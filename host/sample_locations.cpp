/*
 * Builds the sample site's zone and location databases from two constant tables, with a folder for
 * each zone and location and, for each location with a GSM number, a logger setup file.
 * WriteSampleLocations takes the data folder from the host database and runs WriteZones, then
 * WriteLocations only if the zones succeeded. Both databases are created through CreateDatabase
 * with the host's zone-code and location-number key lengths. WriteLocations also uses the
 * zone-code length to split each location ID into its zone and number. Any failure stops at the
 * first record, folder or file that cannot be made, and leaves a message in the shared error
 * string.
 */
#include "host/sample_locations.h"

#include <algorithm>
#include <cstring>

#include "storage/files/file_helpers.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/location_database.h"
#include "storage/locations/location_defaults.h"
#include "storage/locations/location_rules.h"
#include "storage/loggerdata/logger_setup.h"
#include "storage/recdb/record_file.h"
#include "storage/locations/zone_database.h"

namespace {

// The code keys the zone's record and is handed to ZoneFolderPath to place the zone's folder.
struct SampleZone {
    const char* code;
    const char* name;
};

// The West zone has no location: zone picks still list it.
constexpr SampleZone kZones[] = {
    {"NTH", "North District"},
    {"STH", "South District"},
    {"EST", "East District"},
    {"WST", "West District"},
};

// One location row. Its ID begins with a zone code as long as the host's zone-code length, which
// WriteLocations splits off. An empty gsmNumber means no setup file is written.
struct SampleLocation {
    const char* id;  // zone code and location number
    const char* name;
    uint8_t loggerType;
    const char* gsmNumber;
    const char* serial;
    int office;       // index into officena.mes
    double latitude;  // seconds of arc
    double longitude;
    const char* channels[2];  // names of channels 1 and 2 (null: none)
    // channelTypes[i] is applied only when channels[i] is not null.
    int channelTypes[2];
};

// With a 3-character zone code, "NTH0015" splits into zone "NTH" and number "0015". The office
// value picks the flag byte FillLocation sets.
constexpr SampleLocation kLocations[] = {
    {"NTH0001",
     "Reservoir Inlet",
     49,
     "07700900101",
     "A4915001",
     1,
     187200.0,
     -7560.0,
     {"Inlet flow", "Inlet pressure"},
     {2, 0}},
    {"NTH0002",
     "Hill Top Pump Station",
     56,
     "07700900102",
     "A5602114",
     1,
     187560.0,
     -7920.0,
     {"Discharge pressure", "Pump current"},
     {0, 0}},
    {"NTH0015", "River Gauge", 1, "", "R0100873", 1, 188100.0, -7200.0, {"River level", nullptr}, {0, 0}},
    {"STH0001",
     "Treatment Works Outlet",
     3,
     "07700900201",
     "T0300342",
     2,
     185400.0,
     -8280.0,
     {"Outlet flow", "Chlorine"},
     {2, 0}},
    {"STH0007",
     "Hospital Supply",
     60,
     "07700900207",
     "S6000019",
     2,
     185040.0,
     -8640.0,
     {"Supply pressure", nullptr},
     {0, 0}},
    {"EST0003",
     "Booster Station",
     61,
     "07700900303",
     "B6100551",
     0,
     186300.0,
     -6840.0,
     {"Suction pressure", "Delivery pressure"},
     {0, 0}},
    // Loggers of two more families, so the pick tree shows their icons too.
    {"EST0004", "Weir Gauge", 146, "", "W1460210", 0, 186120.0, -7020.0, {"Weir level", nullptr}, {0, 0}},
    {"EST0008", "Rain Gauge", 9, "", "G0900087", 0, 185880.0, -7200.0, {"Rainfall", nullptr}, {0, 0}},
};

// Opens the named database in the folder and creates its record store with the host's two key
// lengths. Only Create's result is checked, and its failure names the database in error.
bool CreateDatabase(TypedDatabase& database, const char* folder, const char* name, const HostDatabase& host,
                    std::string& error) {
    database.OpenPlain(folder, name);
    if (database.Records().Create(host.ZoneCodeLength(), host.LocationNumberLength()) != kDatabaseOk) {
        error = std::string("cannot create the database ") + name;
        return false;
    }
    return true;
}

// Writes each zone in table order and makes its folder right after. A failure returns at once, so
// the zones and folders already made stay on disk.
bool WriteZones(const char* folder, const HostDatabase& host, std::string& error) {
    ZoneDatabase zones;
    if (!CreateDatabase(zones, folder, kZoneDatabaseName, host, error)) return false;
    for (const SampleZone& zone : kZones) {
        ZoneRecord record;
        record.SetCode(zone.code);
        record.SetName(zone.name);
        if (zones.WriteZone(record, zone.code, zone.name, true) != kDatabaseOk) {
            error = std::string("cannot store the zone ") + zone.code;
            return false;
        }
        CString code(zone.code);
        CString path;
        // Failure is either ZoneFolderPath not producing a path, or MakeDirectoryPath returning
        // anything other than kFolderMade.
        if (!ZoneFolderPath(folder, code, path) || MakeDirectoryPath(path) != kFolderMade) {
            error = std::string("cannot make the folder of the zone ") + zone.code;
            return false;
        }
    }
    return true;
}

// Starts from the site's new-location defaults, then overwrites the fields the table gives. The
// office sets a single flag byte at its index past kOfficeFlags; for example, office 2 sets byte
// kOfficeFlags + 2 to 1.
void FillLocation(LocationRecord& record, const SampleLocation& location, const NewLocationSettings& defaults) {
    DefaultLocationRecord(record, defaults);
    record.SetLoggerType(location.loggerType);
    record.SetId(location.id);
    record.SetName(location.name);
    record.SetGsmNumber(location.gsmNumber);
    record.SetText(LocationRecord::kSerial, LocationRecord::kSerialWidth, location.serial);
    record.SetByte(LocationRecord::kOfficeFlags + static_cast<size_t>(location.office), 1);
    record.Put<double>(LocationRecord::kLatitude, location.latitude);
    record.Put<double>(LocationRecord::kLongitude, location.longitude);
    record.SetByte(LocationRecord::kShownOnMap, 1);
    // The Reservoir Inlet generates data: the data-generation pick shows it with its type's
    // normal icon, the others with the alternative one.
    if (std::strcmp(location.id, "NTH0001") == 0) record.SetByte(LocationRecord::kDataFilterBlock, 1);
    // A channel is filled only where a name is given, so a null second channel keeps its defaults,
    // type included.
    for (int channel = 0; channel < 2; ++channel) {
        if (!location.channels[channel]) continue;
        record.SetText(LocationRecord::ChannelNameOffset(channel), LocationRecord::kChannelNameWidth,
                       location.channels[channel]);
        SetChannelType(record.Channel(channel), location.channelTypes[channel]);
    }
}

// The location's setup file: its GSM number as the first dial string, the setup head and one
// power window from 06:00 to 18:00.
bool WriteSetupFile(const SampleLocation& location, std::string& error) {
    // The buffer holds kDialNumberCount zeroed strings of kDialStringSize bytes. Only the first
    // gets "ATD", the number and a carriage return, cut to one string's size. For "07700900101"
    // that is 15 bytes.
    uint8_t dial[kDialStringSize * LoggerSetupRecord::kDialNumberCount] = {};
    const std::string dialString = std::string("ATD") + location.gsmNumber + "\r";
    std::memcpy(dial, dialString.data(), std::min(dialString.size(), kDialStringSize));
    uint8_t head[LoggerSetupRecord::kHeadSize] = {1};
    uint8_t window[LoggerSetupRecord::kPowerWindowSize] = {1, 0, 0, 6, 0, 18};
    // The descriptors are built back to front because each points to the next, so the list starts
    // at dialItem, then head, then window. They refer to stack buffers that live until the write
    // returns.
    RecordDescriptor windowItem{kSetupTag, kSetupPowerWindow0, window, 1, sizeof window};
    RecordDescriptor headItem{kSetupTag, kSetupHead, head, 1, sizeof head, 0, &windowItem};
    RecordDescriptor dialItem{kSetupTag, kSetupDialStrings, dial, 1, sizeof dial, 0, &headItem};
    const CString path = LoggerSetupFilePath(location.id);
    // An empty path, or any result from WriteRecordList other than 1, is a failure.
    if (path.IsEmpty() || CRecordFile::WriteRecordList(path, &dialItem, true) != 1) {
        error = std::string("cannot write the setup file of ") + location.id;
        return false;
    }
    return true;
}

// Creates the location database. For each row it stores the record, makes the location's folder
// and, if there is a GSM number, the setup file, stopping at the first failure.
bool WriteLocations(const char* folder, const HostDatabase& host, std::string& error) {
    LocationDatabase locations;
    if (!CreateDatabase(locations, folder, kLocationDatabaseName, host, error)) return false;
    // Read once from the host and applied to every record through FillLocation.
    const NewLocationSettings defaults = NewLocationSettings::FromHost(host);
    const int zoneLength = host.ZoneCodeLength();
    for (const SampleLocation& location : kLocations) {
        LocationRecord record;
        FillLocation(record, location, defaults);
        if (locations.WriteLocation(record, location.id, location.name, true) != kDatabaseOk) {
            error = std::string("cannot store the location ") + location.id;
            return false;
        }
        // With zoneLength 3, "STH0007" gives zone "STH" and number "0007".
        CString zone = CString(location.id).Left(zoneLength);
        CString number = CString(location.id).Mid(zoneLength);
        CString path;
        if (!LocationFolderPath(folder, &zone, &number, location.id, path) || MakeDirectoryPath(path) != kFolderMade) {
            error = std::string("cannot make the folder of the location ") + location.id;
            return false;
        }
        // The river, weir and rain gauges have empty GSM numbers, so they get no setup file.
        if (*location.gsmNumber && !WriteSetupFile(location, error)) return false;
    }
    return true;
}

}  // namespace

// Both writers use the host's data folder. The && runs them in order and stops at the first one
// that fails.
bool WriteSampleLocations(HostDatabase& host, std::string& error) {
    const CString folder = host.DataFolder();
    return WriteZones(folder, host, error) && WriteLocations(folder, host, error);
}
