/*
 * Gives typed access to the zone and function-group record databases, and loads a zone together
 * with its folder. A zone read checks the version the record was stored with. A current record is
 * returned as read, while an older one is read again at its stored size and passed through
 * ConvertOldZoneRecord. In a scan, FirstZone records the stored and current versions with
 * SetVersions, and Deliver converts by them for both FirstZone and NextZone, so NextZone needs
 * FirstZone first. Function-group records are read at full record size with ReadAnyVersion,
 * without conversion.
 */
#include "storage/locations/zone_database.h"

#include <cstring>
#include <vector>

#include "storage/files/file_helpers.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/location_rules.h"
#include "storage/locations/record_conversion.h"

void ZoneDatabase::Open(const char* folder, bool localCopy, const char* name, bool force) {
    TypedDatabase::Open(folder, localCopy, name ? name : kZoneDatabaseName, force);
}

// The first read fills out at the current size. When the stored and current versions differ, an
// unknown stored version fails. A known one is read again at its stored size and converted, and
// that result replaces the first read's result.
int ZoneDatabase::ReadZone(const char* code, ZoneRecord& out) {
    int stored = 0;
    int current = 0;
    const int result = records_->Read(code, out.data(), static_cast<int>(ZoneRecord::kSize), stored, current);
    SetVersions(stored, current);
    if (stored == current) return result;
    if (!IsKnownRecordVersion(stored)) return kDatabaseFailed;
    size_t size = 0;
    std::vector<uint8_t> buffer = AllocStoredZone(stored, size);
    if (records_->ReadAnyVersion(code, buffer.data(), static_cast<int>(size)) != kDatabaseOk) {
        return kDatabaseFailed;
    }
    return ConvertOldZoneRecord(buffer, stored, out);
}

// Results other than kWalkRecord pass straight through.
int ZoneDatabase::Deliver(int walkResult, const uint8_t* stored, ZoneRecord& out) {
    if (walkResult != kWalkRecord) return walkResult;
    if (IsCurrentVersion()) {
        std::memcpy(out.data(), stored, ZoneRecord::kSize);
        return kWalkRecord;
    }
    if (ConvertOldZoneRecord(std::span<const uint8_t>(stored, StoredZoneSize(storedVersion_)), storedVersion_, out) !=
        kDatabaseOk) {
        return kDatabaseFailed;  // a layout the suite does not know: the scan ends here
    }
    return kWalkRecord;
}

int ZoneDatabase::FirstZone(ZoneRecord& out) {
    uint8_t stored[ZoneRecord::kSize] = {};
    int storedVersion = 0;
    int currentVersion = 0;
    const int result = records_->First(stored, static_cast<int>(sizeof stored), storedVersion, currentVersion);
    SetVersions(storedVersion, currentVersion);
    return Deliver(result, stored, out);
}

int ZoneDatabase::NextZone(ZoneRecord& out) {
    uint8_t stored[ZoneRecord::kSize] = {};
    return Deliver(records_->Next(stored, static_cast<int>(sizeof stored)), stored, out);
}

int ZoneDatabase::WriteZone(const ZoneRecord& record, const char* code, const char* name, bool replace) {
    return records_->Write(record.data(), static_cast<int>(ZoneRecord::kSize), code, name, replace, true);
}

void FunctionGroupDatabase::Open(const char* folder, bool localCopy, const char* name, bool force) {
    TypedDatabase::Open(folder, localCopy, name ? name : kFunctionDatabaseName, force);
}

int FunctionGroupDatabase::ReadFunctionGroup(const char* code, FunctionGroupRecord& out) {
    return records_->ReadAnyVersion(code, out.data(), static_cast<int>(FunctionGroupRecord::kSize));
}

std::unique_ptr<ZoneDatabase> OpenZoneDatabase(const char* folder, bool localCopy, const char* name) {
    auto database = std::make_unique<ZoneDatabase>();
    database->Open(folder, localCopy, name);
    return database;
}

std::unique_ptr<FunctionGroupDatabase> OpenFunctionDatabase(const char* folder, bool localCopy, const char* name) {
    auto database = std::make_unique<FunctionGroupDatabase>();
    database->Open(folder, localCopy, name);
    return database;
}

void CloseDatabase(TypedDatabase& database) { database.Close(); }

// An empty code fails at once. With no folder, the host's data folder is used, or an empty text
// when there is no database; dataFolder holds that text while folder points at it.
int LoadZone(CString& code, ZoneRecord* out, const char* folder) {
    if (code.IsEmpty()) return kDatabaseFailed;
    CString dataFolder;
    if (!folder) {
        const HostDatabase* host = CurrentDatabase();
        dataFolder = host ? host->DataFolder() : CString();
        folder = dataFolder;
    }
    CString path;
    if (!ZoneFolderPath(folder, code, path)) return kDatabaseFailed;

    // scratch takes the record when out is null, so a missing zone still fails the call.
    ZoneRecord scratch;
    ZoneDatabase zones;
    zones.Open(folder, false);
    const int read = zones.ReadZone(code, out ? *out : scratch);
    // The database is closed before the folder is checked. The folder counts as present when
    // FindsAny finds path + "."; otherwise it is made.
    zones.Close();
    if (read != kDatabaseOk) return kDatabaseFailed;

    if (FindsAny(path + ".")) return kDatabaseOk;
    return MakeDirectoryPath(path) == kFolderMade ? kDatabaseOk : kDatabaseFailed;
}
