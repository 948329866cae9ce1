// BulkDatabaseWriter: writes a new record database of many records in one pass, for the
// benchmark's generated sites. It lays the files out as appending each record with
// CRecordDatabase::Write would (the same headers, entries, checksums and data-file split at the
// used length of 1024000 bytes), but keeps its files open and writes each only forward, so a
// database of 100,000 records is made in seconds instead of an append's per-record look-ups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classlib/cstring.h"
#include "storage/files/retry_file.h"

class BulkDatabaseWriter {
public:
    // Creates "<name>.idx", ".nmx" and ".000" in the folder (replacing any there).
    bool Create(const std::string& folder, const std::string& name, int zoneCodeLength, int locationNumberLength);
    bool Append(const void* record, int size, const char* key, const char* description);
    // Writes the last data file's header, closes everything and makes the ".upd" marker; false
    // when any write failed.
    bool Finish();

private:
    std::vector<uint8_t> DataHeader(int number, int32_t used) const;
    bool StartDataFile(int number);
    bool CloseDataFile();

    std::string folder_;
    std::string name_;
    int zoneCodeLength_ = 0;
    int locationNumberLength_ = 0;
    CRetryFile index_;
    CRetryFile names_;
    CRetryFile data_;
    int dataNumber_ = -1;
    int32_t used_ = 0;  // the open data file's used length
    int64_t indexLength_ = 0;
    int64_t namesLength_ = 0;
    bool failed_ = false;
};
