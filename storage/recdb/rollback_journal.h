// The rollback journal of a record database's in-place replacement, as bytes: where the
// replacement writes (the record's place in its data file, its index and name entries) and what
// those bytes held before it, with the entries it writes, guarded by a CRC-32. Encoding and
// decoding are pure functions over byte spans; journal_recovery.h acts on a decoded journal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "storage/recdb/record_index.h"

namespace recdb {

// A record larger than this is never replaced in place: its journal would be too large to read
// back whole, so it is appended instead (callers store records of a few kilobytes).
inline constexpr int kMostJournaledRecord = 16 * 1024 * 1024;

struct RollbackJournal {
    int16_t fileNumber = 0;    // the data file of the record
    int32_t headerOffset = 0;  // its record header in that file
    int32_t indexOffset = 0;   // its entry in ".idx"
    int32_t nameOffset = 0;    // its entry in ".nmx"
    uint8_t oldIndexEntry[kIndexEntrySize] = {};
    uint8_t newIndexEntry[kIndexEntrySize] = {};
    uint8_t oldNameEntry[kNameEntrySize] = {};
    uint8_t newNameEntry[kNameEntrySize] = {};
    // The bytes the replacement covers, as they were: the record header and as many record
    // bytes as the new record has.
    std::vector<uint8_t> oldPlace;
};

// The journal's bytes.
std::vector<uint8_t> EncodeRollbackJournal(const RollbackJournal& journal);
// The journal in `bytes`, or none when they are not a whole journal (cut short, damaged, not a
// journal, places no database file can have).
std::optional<RollbackJournal> DecodeRollbackJournal(std::span<const uint8_t> bytes);
// The largest journal EncodeRollbackJournal writes.
size_t MostJournalBytes();

// CRC-32 (the polynomial of zlib and PNG, reflected, initial and final value 0xFFFFFFFF).
uint32_t Crc32(std::span<const uint8_t> bytes);

}  // namespace recdb
