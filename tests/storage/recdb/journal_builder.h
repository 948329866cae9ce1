// Test-side builder of the rollback journal that a record database keeps while it replaces a
// record in place, written byte by byte from the journal's layout with a CRC-32 of its own
// (independent of the production encoder): a magic text ending in the version, the journal's
// length, where the record and its entries lie, the entries before and after, (version 2) the
// record header the replacement writes and the data file's volume serial, file index and length,
// (version 3) the CRC-32 of the record's bytes the replacement writes, then the bytes the
// replacement covers and the CRC-32 of everything before it. Version 4 has the record header
// written and the data file's length only, then the bytes covered, then the record's bytes the
// replacement writes.
#pragma once

#include <cstdint>
#include <string>

#include "tests/storage/recdb/database_file_builder.h"

namespace dbtest {

inline std::string Le64(uint64_t v) { return Le32(static_cast<uint32_t>(v)) + Le32(static_cast<uint32_t>(v >> 32)); }

// Which file a journal names (volume serial and file index) and its length then.
struct FileStamp {
    uint32_t volume = 0;
    uint64_t index = 0;
    int64_t length = 0;
};

inline uint32_t Crc32Of(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

struct JournalParts {
    int version = 4;
    int16_t file = 0;
    int32_t headerOffset = 132;
    int32_t indexOffset = 132;
    int32_t nameOffset = 132;
    std::string oldIndex = std::string(24, '\0');
    std::string newIndex = std::string(24, '\0');
    std::string oldName = std::string(68, '\0');
    std::string newName = std::string(68, '\0');
    std::string newHeader = std::string(20, '\0');  // version 2: the header the replacement writes
    FileStamp dataFile;                             // version 2: the data file then (4: its length)
    uint32_t newRecordCrc = 0;                      // version 3: of the record's bytes written
    std::string oldPlace = std::string(20, '\0');   // the record header and the bytes covered
    std::string newRecord;                          // version 4: the record's bytes written
};

// The journal's bytes up to its CRC.
inline std::string JournalBody(const JournalParts& p) {
    const std::string length64 = Le64(static_cast<uint64_t>(p.dataFile.length));
    const std::string second = p.version == 1 ? std::string()
                               : p.version == 4
                                   ? p.newHeader + length64
                                   : p.newHeader + Le32(p.dataFile.volume) + Le64(p.dataFile.index) + length64 +
                                         (p.version == 3 ? Le32(p.newRecordCrc) : std::string());
    const std::string after = p.version == 4 ? p.newRecord : std::string();
    const uint32_t length =
        static_cast<uint32_t>(30 + 24 * 2 + 68 * 2 + second.size() + p.oldPlace.size() + after.size() + 4);
    return std::string("DVRBJNL", 7) + static_cast<char>('0' + p.version) + Le32(length) +
           Le16(static_cast<uint16_t>(p.file)) + Le32(static_cast<uint32_t>(p.headerOffset)) +
           Le32(static_cast<uint32_t>(p.indexOffset)) + Le32(static_cast<uint32_t>(p.nameOffset)) +
           Le32(static_cast<uint32_t>(p.oldPlace.size())) + p.oldIndex + p.newIndex + p.oldName + p.newName + second +
           p.oldPlace + after;
}

inline std::string WithCrc(const std::string& body) { return body + Le32(Crc32Of(body)); }

inline std::string Journal(const JournalParts& p) { return WithCrc(JournalBody(p)); }

}  // namespace dbtest

namespace dbtest {

// The journal of an append that takes over a key's live entry (a supersede journal), byte by byte:
// "DVSUJNL1", its length (175), the old entry's offset and bytes, whether its whole place goes,
// the new index entry's offset and bytes, the new name entry's, the data file number, the record
// header's offset and bytes, the CRC-32 of the record's bytes, and the CRC-32 of all before it.
struct SupersedeParts {
    int32_t oldIndexOffset = 132;
    std::string oldIndex = std::string(24, '\0');
    bool wholePlace = true;
    int32_t newIndexOffset = 156;
    std::string newIndex = std::string(24, '\0');
    int32_t newNameOffset = 200;
    std::string newName = std::string(68, '\0');
    int16_t file = 0;
    int32_t headerOffset = 132;
    std::string newHeader = std::string(20, '\0');
    uint32_t newRecordCrc = 0;
};

inline std::string SupersedeJournal(const SupersedeParts& p) {
    const std::string body =
        std::string("DVSUJNL1", 8) + Le32(175) + Le32(static_cast<uint32_t>(p.oldIndexOffset)) + p.oldIndex +
        std::string(1, p.wholePlace ? '\1' : '\0') + Le32(static_cast<uint32_t>(p.newIndexOffset)) + p.newIndex +
        Le32(static_cast<uint32_t>(p.newNameOffset)) + p.newName + Le16(static_cast<uint16_t>(p.file)) +
        Le32(static_cast<uint32_t>(p.headerOffset)) + p.newHeader + Le32(p.newRecordCrc);
    return WithCrc(body);
}

}  // namespace dbtest
