// LocationDatabase: the typed layer over "loggerdb". Every record it hands out is in the
// current layout and normalised, whatever version stored it. Scans never deliver a record whose
// ID is not 7 characters long: such IDs are queued and, when the scan ends or the database is
// closed, deleted from the database (and from its source when working on a local copy) with
// their folders. Also the look-ups built on it: FindDuplicateNumber, DatabaseNeedsConversion.
#pragma once

#include <memory>
#include <vector>

#include "classlib/cstring.h"
#include "storage/locations/location_record.h"
#include "storage/recdb/typed_database.h"

inline constexpr char kLocationDatabaseName[] = "loggerdb";

class LocationDatabase : public TypedDatabase {
public:
    LocationDatabase() = default;
    ~LocationDatabase() override { Close(); }

    // Opens "loggerdb" (or `name`) in the folder; the delete queue starts empty.
    void Open(const char* folder, bool localCopy, const char* name = nullptr, bool force = false);
    // Purges the queued IDs, then closes.
    void Close() override;

    // The record of an ID, converted when the database is of an older version. 0, or 0xFF when
    // it is missing, damaged, or stored by a version the suite does not know.
    int ReadLocation(const char* id, LocationRecord& out);
    // The scan over all live locations in storage order: 1 while a record is delivered; any
    // other value at the end (after the queue is purged) or on failure. Records with a damaged
    // ID are skipped and queued; a version the suite does not know ends the scan.
    int FirstLocation(LocationRecord& out);
    int NextLocation(LocationRecord& out);
    // Stores a whole record under its key and name; only into a database of version 3.10.
    int WriteLocation(const LocationRecord& record, const char* id, const char* name, bool replace);

    void QueueLocationDelete(const char* id);
    // For each queued ID: delete it here (and in the source folder when working on a local
    // copy) when the database is of the current version, remove its (empty) location folder,
    // and its (empty) zone folder when no zone of that code exists. Empties the queue.
    void PurgeQueuedLocations();
    const std::vector<CString>& QueuedDeletes() const { return queue_; }

private:
    int Deliver(int walkResult, LocationRecord& out);
    static void DeleteWhenCurrent(TypedDatabase& database, const char* id);

    std::vector<CString> queue_;
};

// A location database opened as LocationDatabase::Open does.
std::unique_ptr<LocationDatabase> OpenLocationDatabase(const char* folder, bool localCopy, const char* name = nullptr,
                                                       bool force = false);
void CloseLocationDatabase(LocationDatabase& database);

// True when the folder's "loggerdb" was stored by an older version (1.00 to 3.00).
bool DatabaseNeedsConversion(const char* folder);

// Another location of the folder's database (scanned from a local copy) whose GSM data or
// mobile number matches one of the record's in their last n digits (n from settings byte
// 24320); null when none does. IDs compare without regard to case.
std::unique_ptr<LocationRecord> FindDuplicateNumber(const LocationRecord& record, const char* folder);
