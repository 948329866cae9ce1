// The rollback journal of a record database's in-place replacement, as bytes: where the
// replacement writes (the record's place in its data file, its index and name entries), what
// those bytes held before it and what it writes, and how long the data file was, guarded by a
// CRC-32. It names no file by where it lies: it is bound to the bytes it protects, so that any
// copy of the database's folder carries it along. Encoding and decoding are pure functions over
// byte spans; journal_binding.h decides whether a decoded journal belongs to the files beside it.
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

// The journals this program writes (the fourth: every byte the replacement covers, before and
// after it). Earlier builds wrote the first, which names neither the record header the
// replacement writes nor the data file's length, the second, which does not tell the new record's
// bytes, and the third, which tells them by a CRC-32 only; the second and third also name the data
// file by its volume's serial number and its index there, which is read past.
inline constexpr int kJournalVersion = 4;
inline constexpr int kThirdJournalVersion = 3;
inline constexpr int kSecondJournalVersion = 2;
inline constexpr int kFirstJournalVersion = 1;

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
    // Version 2 on: the record header the replacement writes, and the data file's length then
    // (a data file only grows at its end).
    uint8_t newRecordHeader[kRecordHeaderSize] = {};
    int64_t dataLength = 0;
    // Version 3: the CRC-32 of the record's bytes the replacement writes.
    uint32_t newRecordCrc = 0;
    // The bytes the replacement covers, as they were: the record header and as many record
    // bytes as the new record has.
    std::vector<uint8_t> oldPlace;
    // Version 4: the record's bytes the replacement writes (as many as the old place has behind
    // its header).
    std::vector<uint8_t> newRecord;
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
