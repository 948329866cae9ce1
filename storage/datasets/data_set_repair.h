// Repairing the headers of a damaged data set: each present channel's part 001 header gets the
// sample count that its sample file really holds and the start aligned to the sampling grid,
// and what was written is read back and compared. Only headers that exist are written: a repair
// never makes a header file.
#pragma once

#include <cstdint>
#include <vector>

#include "classlib/cstring.h"
#include "storage/loggerdata/local_seconds.h"

struct ChannelRepair {
    int channel = 0;         // 1-99
    uint8_t sampleType = 0;  // the record id of the channel's samples
    LocalSeconds start = 0;  // the start as it should be stored
};

struct DataSetRepairResult {
    int written = 0;              // headers written and read back as written
    std::vector<CString> failed;  // headers whose write failed or read back otherwise
};

// The part 001 file of a channel: "<folder><setId>001.<cc><letter>"; the folder ends with its
// backslash.
CString FirstPartPath(const char* folderWithBackslash, const char* setId, int channel, char letter);

// Repairs each channel: a sample file holding bytes of the channel's sample type gives the
// count (bytes / the type's width) written as record ('A', 0), with the start as record ('B', 0),
// into the existing header, replacing both; a channel without such bytes or without a header
// is left alone. A set ID that is not a data-set ID repairs nothing.
DataSetRepairResult RepairDataSetHeaders(const char* folderWithBackslash, const char* setId,
                                         const std::vector<ChannelRepair>& channels);
