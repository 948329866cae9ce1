// TypedDatabase: the common part of the location, zone and function-group databases, a keyed
// record database (CRecordDatabase) together with the version pair that its last header read,
// record read or walk start left behind. The pair belongs to this object, so reads of two
// databases may interleave without converting one's records by the other's version.
#pragma once

#include <memory>

#include "classlib/cstring.h"
#include "storage/recdb/record_database.h"
#include "storage/recdb/record_index.h"

class TypedDatabase {
public:
    TypedDatabase() = default;
    virtual ~TypedDatabase() = default;
    TypedDatabase(const TypedDatabase&) = delete;
    TypedDatabase& operator=(const TypedDatabase&) = delete;

    // Opens `name` in the folder as the record database's Open does (remote fetch when the
    // folder is a remote site's data folder, else a local copy when asked).
    void Open(const char* folder, bool localCopy, const char* name, bool force = false);
    // Opens without any fetch or local copy: the database in the folder as it is.
    void OpenPlain(const char* folder, const char* name);
    virtual void Close();

    // Reads the ".idx" header into the version pair; true when it was read.
    bool ReadHeader();
    bool ReadHeader(int& zoneCodeLength, int& locationNumberLength);

    // The version pair: the stored version x 100 (-100 when there is no database) and 310.
    int StoredVersion() const { return storedVersion_; }
    int CurrentVersion() const { return currentVersion_; }
    bool IsCurrentVersion() const { return storedVersion_ == currentVersion_; }

    CRecordDatabase& Records() { return *records_; }
    const CString& Name() const { return records_->Name(); }
    const CString& WorkingFolder() const { return records_->WorkingFolder(); }
    const CString& SourceFolder() const { return records_->SourceFolder(); }

protected:
    void SetVersions(int stored, int current) {
        storedVersion_ = stored;
        currentVersion_ = current;
    }

    std::unique_ptr<CRecordDatabase> records_ = std::make_unique<CRecordDatabase>();
    int storedVersion_ = recdb::kNoDatabaseVersion;
    int currentVersion_ = recdb::kCurrentVersion;
};
