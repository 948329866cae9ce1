// The rollback journal of a record database's in-place replacement, as bytes: where the
// replacement writes (the record's place in its data file, its index and name entries), what
// those bytes held before it and what it writes, and which data file it was written for, guarded
// by a CRC-32. Encoding and decoding are pure functions over byte spans; journal_binding.h
// decides whether a decoded journal belongs to the files beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/recdb/record_index.h"

namespace recdb {

// A record larger than this is never replaced in place: its journal would be too large to read
// back whole, so it is appended instead (callers store records of a few kilobytes).
inline constexpr int kMostJournaledRecord = 16 * 1024 * 1024;

// The journals this program writes (the third); earlier builds wrote the first, which names neither
// the record header the replacement writes nor the data file, and the second, which does not tell
// the new record's bytes.
inline constexpr int kJournalVersion = 3;
inline constexpr int kSecondJournalVersion = 2;
inline constexpr int kFirstJournalVersion = 1;

// Which data file a journal was written for: the volume's serial number and the file's index
// on it (together they name one file for as long as it exists), and its length then.
struct DataFileStamp {
    uint32_t volumeSerial = 0;
    uint64_t fileIndex = 0;
    int64_t length = 0;
};

struct RollbackJournal {
    int version = kJournalVersion;
    int16_t fileNumber = 0;    // the data file of the record
    int32_t headerOffset = 0;  // its record header in that file
    int32_t indexOffset = 0;   // its entry in ".idx"
    int32_t nameOffset = 0;    // its entry in ".nmx"
    uint8_t oldIndexEntry[kIndexEntrySize] = {};
    uint8_t newIndexEntry[kIndexEntrySize] = {};
    uint8_t oldNameEntry[kNameEntrySize] = {};
    uint8_t newNameEntry[kNameEntrySize] = {};
    // Version 2 on: the record header the replacement writes, and the data file as it was.
    uint8_t newRecordHeader[kRecordHeaderSize] = {};
    DataFileStamp dataFile;
    // Version 3 on: the CRC-32 of the record's bytes the replacement writes, so that a replacement
    // that ended is told from one cut short whose bytes happen to sum as the old ones did.
    uint32_t newRecordCrc = 0;
    // The bytes the replacement covers, as they were: the record header and as many record
    // bytes as the new record has.
    std::vector<uint8_t> oldPlace;
};

// The journal's bytes, in the layout of its version.
std::vector<uint8_t> EncodeRollbackJournal(const RollbackJournal& journal);
// The journal in `bytes` (any version), or none when they are not a whole journal (cut
// short, damaged, not a journal, places no database file can have).
std::optional<RollbackJournal> DecodeRollbackJournal(std::span<const uint8_t> bytes);
// The largest journal EncodeRollbackJournal writes.
size_t MostJournalBytes();

// The journal's name beside the files of database `database`: "<database>-journal".
std::string JournalName(std::string_view database);
// The most journals that are kept set aside beside one database, and the name of the `n`th
// (from 1) of journal `journal` (a name or a path): "<journal>-not-applied", then
// "<journal>-not-applied-<n>".
inline constexpr int kMostSetAsideJournals = 99;
std::string SetAsideJournalName(std::string_view journal, int n);
// True when `name` is one of the names a journal `journal` is set aside under (in any case).
bool IsSetAsideJournalName(std::string_view journal, std::string_view name);

// CRC-32 (the polynomial of zlib and PNG, reflected, initial and final value 0xFFFFFFFF).
uint32_t Crc32(std::span<const uint8_t> bytes);

}  // namespace recdb
