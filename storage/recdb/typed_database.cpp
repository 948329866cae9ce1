/*
 * Open and OpenPlain reset the version pair before replacing the record database, so a pair read
 * from an earlier database never carries over. The ReadHeader overloads forward to the record
 * database's header read and keep the versions it reports.
 */
#include "storage/recdb/typed_database.h"

void TypedDatabase::Open(const char* folder, bool localCopy, const char* name, bool force) {
    storedVersion_ = recdb::kNoDatabaseVersion;
    currentVersion_ = recdb::kCurrentVersion;
    records_ = std::make_unique<CRecordDatabase>();
    records_->Open(folder, name, localCopy, force);
}

void TypedDatabase::OpenPlain(const char* folder, const char* name) {
    storedVersion_ = recdb::kNoDatabaseVersion;
    currentVersion_ = recdb::kCurrentVersion;
    records_ = std::make_unique<CRecordDatabase>(folder, name, false, false);
}

void TypedDatabase::Close() { records_->Close(); }

// The two lengths are read into locals and dropped.
bool TypedDatabase::ReadHeader() {
    int zoneCodeLength = 0;
    int locationNumberLength = 0;
    return ReadHeader(zoneCodeLength, locationNumberLength);
}

bool TypedDatabase::ReadHeader(int& zoneCodeLength, int& locationNumberLength) {
    int stored = 0;
    int current = 0;
    const bool read = records_->ReadHeader(stored, current, zoneCodeLength, locationNumberLength);
    // The pair is set even when the read fails; it then holds whatever was left in stored and
    // current (0 where nothing was written).
    SetVersions(stored, current);
    return read;
}
