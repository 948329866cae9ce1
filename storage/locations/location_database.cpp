/*
 * Reads, scans and writes location records of "loggerdb" on top of TypedDatabase, converting
 * records stored by older versions into the current layout. ReadLocation handles single records.
 * FirstLocation and NextLocation share Deliver, which converts or normalises each record and
 * queues in queue_ any record whose ID is not kIdLength long. PurgeQueuedLocations drains queue_
 * when a scan stops and on Close: it deletes each ID here and in the source database when working
 * on a local copy, then removes empty folders.
 */
#include "storage/locations/location_database.h"

#include <cstring>
#include <vector>

#include "storage/files/file_helpers.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/location_rules.h"
#include "storage/locations/record_conversion.h"
#include "storage/locations/zone_database.h"

void LocationDatabase::Open(const char* folder, bool localCopy, const char* name, bool force) {
    // A reopened object starts with an empty delete queue; queues are purged by Close and at the
    // end of a scan, not here.
    queue_.clear();
    TypedDatabase::Open(folder, localCopy, name ? name : kLocationDatabaseName, force);
}

void LocationDatabase::Close() {
    PurgeQueuedLocations();
    TypedDatabase::Close();
}

int LocationDatabase::ReadLocation(const char* id, LocationRecord& out) {
    int stored = 0;
    int current = 0;
    const int result = records_->Read(id, out.data(), static_cast<int>(LocationRecord::kSize), stored, current);
    SetVersions(stored, current);
    // Equal versions mean the record was read in the current layout; only a successful read is
    // normalised, and the read's result is returned as it is.
    if (stored == current) {
        if (result == kDatabaseOk) NormaliseLocationRecord(out);
        return result;
    }
    // A version mismatch means an older layout. An unknown version fails at once; otherwise the
    // record is read again into a buffer of that version's size and converted into out.
    if (!IsKnownRecordVersion(stored)) return kDatabaseFailed;
    size_t size = 0;
    std::vector<uint8_t> buffer = AllocStoredLocation(stored, size);
    if (records_->ReadAnyVersion(id, buffer.data(), static_cast<int>(size)) != kDatabaseOk) {
        return kDatabaseFailed;
    }
    return ConvertOldLocationRecord(buffer, stored, out);
}

int LocationDatabase::Deliver(int walkResult, LocationRecord& out) {
    int result = walkResult;
    // Loops so that a record with a bad ID is replaced by the next one without returning. Each
    // pass either delivers a record as kWalkRecord or leaves the loop with the walk's end or
    // failure code.
    while (result == kWalkRecord) {
        if (IsCurrentVersion()) {
            NormaliseLocationRecord(out);
        } else {
            const size_t size = StoredLocationSize(storedVersion_);
            if (size == 0) return kDatabaseFailed;  // a layout the suite does not know
            // The old-layout bytes are copied out first, because the conversion writes the current
            // layout into the same record.
            const std::vector<uint8_t> stored(out.data(), out.data() + size);
            ConvertOldLocationRecord(stored, storedVersion_, out);
        }
        const CString id = out.Id();
        // An ID of any other length, such as 5 characters, is queued for deletion and the walk
        // reads on; that record is never delivered.
        if (id.GetLength() == LocationRecord::kIdLength) return kWalkRecord;
        QueueLocationDelete(id);
        out.Clear();
        result = records_->Next(out.data(), static_cast<int>(LocationRecord::kSize));
    }
    // Reached only once the walk stops delivering records, so deletes happen after the scan rather
    // than during it.
    PurgeQueuedLocations();
    return result;
}

int LocationDatabase::FirstLocation(LocationRecord& out) {
    // Cleared before every read, since Deliver copies the first StoredLocationSize bytes of out
    // when the stored version is older.
    out.Clear();
    int stored = 0;
    int current = 0;
    const int result = records_->First(out.data(), static_cast<int>(LocationRecord::kSize), stored, current);
    // The versions are taken at the first record; Deliver checks them for every record of the same
    // walk.
    SetVersions(stored, current);
    return Deliver(result, out);
}

int LocationDatabase::NextLocation(LocationRecord& out) {
    out.Clear();
    return Deliver(records_->Next(out.data(), static_cast<int>(LocationRecord::kSize)), out);
}

int LocationDatabase::WriteLocation(const LocationRecord& record, const char* id, const char* name, bool replace) {
    return records_->Write(record.data(), static_cast<int>(LocationRecord::kSize), id, name, replace, true);
}

// A null ID is queued as an empty text.
void LocationDatabase::QueueLocationDelete(const char* id) { queue_.emplace_back(id ? id : ""); }

void LocationDatabase::DeleteWhenCurrent(TypedDatabase& database, const char* id) {
    // A database whose header cannot be read, or whose version is not current, is left untouched.
    if (database.ReadHeader() && database.IsCurrentVersion()) database.Records().Delete(id);
}

void LocationDatabase::PurgeQueuedLocations() {
    if (queue_.empty()) return;
    std::vector<CString> queue;
    // Swapped out so that queue_ is empty from here on, whatever the loop below does.
    queue.swap(queue_);
    const CString source = SourceFolder();
    const CString name = Name();
    // A working folder that differs from the source folder means this is a local copy, so each ID
    // is also deleted from the source's database of the same name.
    const bool localCopy = WorkingFolder().Compare(source) != 0;
    for (CString& id : queue) {
        DeleteWhenCurrent(*this, id);
        if (localCopy) {
            TypedDatabase original;
            original.OpenPlain(source, name);
            DeleteWhenCurrent(original, id);
            original.Close();
        }
        // Only an ID that is a plain ID text names folders; folders are removed when empty.
        CString folder;
        if (LocationFolderPath(source, nullptr, nullptr, id, folder)) RemoveDirectoryPath(folder);
        CString zoneCode = id;
        // The zone folder is removed only when no zone of that code loads; zoneCode is reset to
        // the ID before the path is built.
        if (LoadZone(zoneCode, nullptr, source) != kDatabaseOk) {
            zoneCode = id;
            if (ZoneFolderPath(source, zoneCode, folder)) RemoveDirectoryPath(folder);
        }
    }
}

std::unique_ptr<LocationDatabase> OpenLocationDatabase(const char* folder, bool localCopy, const char* name,
                                                       bool force) {
    auto database = std::make_unique<LocationDatabase>();
    database->Open(folder, localCopy, name, force);
    return database;
}

void CloseLocationDatabase(LocationDatabase& database) { database.Close(); }

bool DatabaseNeedsConversion(const char* folder) {
    LocationDatabase database;
    database.OpenPlain(folder, kLocationDatabaseName);
    database.ReadHeader();
    const int version = database.StoredVersion();
    database.Close();
    // Only a known version that differs from the current one counts; an unknown version yields
    // false.
    return IsKnownRecordVersion(version) && version != kCurrentRecordVersion;
}

std::unique_ptr<LocationRecord> FindDuplicateNumber(const LocationRecord& record, const char* folder) {
    const HostDatabase* host = CurrentDatabase();
    // Without a current host database, 0 digits are compared. The setting is read as a signed
    // byte, so 0xFF gives -1.
    const int digits = host ? static_cast<int8_t>(host->Settings().PhoneDigitsCompared()) : 0;
    const CString id = record.Id();
    const CString gsm = record.GsmNumber();
    const CString mobile = record.MobileNumber();

    LocationDatabase database;
    database.Open(folder, true);
    auto other = std::make_unique<LocationRecord>();
    std::unique_ptr<LocationRecord> found;
    for (int r = database.FirstLocation(*other); r == kWalkRecord; r = database.NextLocation(*other)) {
        // The record's own ID, compared without regard to case, is skipped so a location never
        // matches itself.
        if (other->Id().CompareNoCase(id) == 0) continue;
        bool flags[4];
        if (NumbersMatch(digits, gsm, mobile, other->GsmNumber(), other->MobileNumber(), flags)) {
            // The first match ends the scan; no later location is checked.
            found = std::move(other);
            break;
        }
    }
    database.Close();
    return found;
}
