#include "storage/recdb/rollback_journal.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "classlib/cstring.h"
#include "storage/recdb/byte_image.h"

namespace recdb {
namespace {

// 8 bytes, no terminator stored; the last one is the version.
constexpr char kMagic[] = "DVRBJNL4";
constexpr char kThirdMagic[] = "DVRBJNL3";
constexpr char kSecondMagic[] = "DVRBJNL2";
constexpr char kFirstMagic[] = "DVRBJNL1";
constexpr size_t kMagicSize = 8;

// Positions in the journal.
constexpr size_t kLength = 8;  // int32: the journal's whole length
constexpr size_t kFileNumber = 12;
constexpr size_t kHeaderOffset = 14;
constexpr size_t kIndexOffset = 18;
constexpr size_t kNameOffset = 22;
constexpr size_t kPlaceLength = 26;
constexpr size_t kOldIndex = 30;
constexpr size_t kNewIndex = kOldIndex + kIndexEntrySize;
constexpr size_t kOldName = kNewIndex + kIndexEntrySize;
constexpr size_t kNewName = kOldName + kNameEntrySize;
// Version 1 has the old place here; the others first the new record header.
constexpr size_t kFirstOldPlace = kNewName + kNameEntrySize;
constexpr size_t kNewRecordHeader = kNewName + kNameEntrySize;
// Version 4: the data file's length, then the old place and the new record's bytes.
constexpr size_t kFourthDataLength = kNewRecordHeader + kRecordHeaderSize;  // int64
constexpr size_t kOldPlace = kFourthDataLength + 8;
// Versions 2 and 3: the data file's volume serial number and index (read past), its length, then
// (version 3) the CRC-32 of the new record's bytes, then the old place.
constexpr size_t kDataLength = kNewRecordHeader + kRecordHeaderSize + 4 + 8;  // int64
constexpr size_t kSecondOldPlace = kDataLength + 8;
constexpr size_t kNewRecordCrc = kDataLength + 8;  // uint32
constexpr size_t kThirdOldPlace = kNewRecordCrc + 4;
constexpr size_t kCrcSize = 4;  // at the end: CRC-32 of everything before it

size_t OldPlaceAt(int version) {
    switch (version) {
    case kFirstJournalVersion: return kFirstOldPlace;
    case kSecondJournalVersion: return kSecondOldPlace;
    case kThirdJournalVersion: return kThirdOldPlace;
    default: return kOldPlace;
    }
}

const char* MagicOf(int version) {
    switch (version) {
    case kFirstJournalVersion: return kFirstMagic;
    case kSecondJournalVersion: return kSecondMagic;
    case kThirdJournalVersion: return kThirdMagic;
    default: return kMagic;
    }
}

// The bytes behind the old place: the new record's (version 4), as many as the place has behind its
// record header.
size_t NewRecordBytes(int version, size_t placeLength) {
    return version >= kJournalVersion ? placeLength - kRecordHeaderSize : 0;
}

// The CRC tables of slicing by eight: table 0 the byte-at-a-time one, table k the CRC of a byte
// followed by k zero bytes.
constexpr std::array<std::array<uint32_t, 256>, 8> MakeCrcTables() {
    std::array<std::array<uint32_t, 256>, 8> tables{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (size_t k = 1; k < 8; ++k) {
        for (uint32_t n = 0; n < 256; ++n) tables[k][n] = tables[0][tables[k - 1][n] & 0xFF] ^ (tables[k - 1][n] >> 8);
    }
    return tables;
}
constexpr std::array<std::array<uint32_t, 256>, 8> kCrcTables = MakeCrcTables();

constexpr size_t kMostPlace = kRecordHeaderSize + static_cast<size_t>(kMostJournaledRecord);

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    const uint8_t* at = bytes.data();
    size_t left = bytes.size();
    // Eight bytes a step (slicing by eight), then the rest a byte at a time.
    for (; left >= 8; left -= 8, at += 8) {
        const uint32_t low = crc ^ image::Get<uint32_t>(at, 0);
        const uint32_t high = image::Get<uint32_t>(at, 4);
        crc = kCrcTables[7][low & 0xFF] ^ kCrcTables[6][(low >> 8) & 0xFF] ^ kCrcTables[5][(low >> 16) & 0xFF] ^
              kCrcTables[4][low >> 24] ^ kCrcTables[3][high & 0xFF] ^ kCrcTables[2][(high >> 8) & 0xFF] ^
              kCrcTables[1][(high >> 16) & 0xFF] ^ kCrcTables[0][high >> 24];
    }
    for (; left > 0; --left, ++at) crc = kCrcTables[0][(crc ^ *at) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

size_t MostJournalBytes() { return kOldPlace + 2 * kMostPlace - kRecordHeaderSize + kCrcSize; }

std::vector<uint8_t> EncodeRollbackJournal(const RollbackJournal& journal) {
    const int version = journal.version;
    const size_t placeAt = OldPlaceAt(version);
    const size_t newBytes = NewRecordBytes(version, journal.oldPlace.size());
    std::vector<uint8_t> bytes(placeAt + journal.oldPlace.size() + newBytes + kCrcSize);
    uint8_t* out = bytes.data();
    image::PutBytes(out, 0, MagicOf(version), kMagicSize);
    image::Put<int32_t>(out, kLength, static_cast<int32_t>(bytes.size()));
    image::Put<int16_t>(out, kFileNumber, journal.fileNumber);
    image::Put<int32_t>(out, kHeaderOffset, journal.headerOffset);
    image::Put<int32_t>(out, kIndexOffset, journal.indexOffset);
    image::Put<int32_t>(out, kNameOffset, journal.nameOffset);
    image::Put<int32_t>(out, kPlaceLength, static_cast<int32_t>(journal.oldPlace.size()));
    image::PutBytes(out, kOldIndex, journal.oldIndexEntry, kIndexEntrySize);
    image::PutBytes(out, kNewIndex, journal.newIndexEntry, kIndexEntrySize);
    image::PutBytes(out, kOldName, journal.oldNameEntry, kNameEntrySize);
    image::PutBytes(out, kNewName, journal.newNameEntry, kNameEntrySize);
    if (version != kFirstJournalVersion)
        image::PutBytes(out, kNewRecordHeader, journal.newRecordHeader, kRecordHeaderSize);
    if (version >= kJournalVersion) {
        image::Put<int64_t>(out, kFourthDataLength, journal.dataLength);
    } else if (version != kFirstJournalVersion) {
        image::Put<int64_t>(out, kDataLength, journal.dataLength);  // no volume serial nor file index
    }
    if (version == kThirdJournalVersion) image::Put<uint32_t>(out, kNewRecordCrc, journal.newRecordCrc);
    if (!journal.oldPlace.empty()) image::PutBytes(out, placeAt, journal.oldPlace.data(), journal.oldPlace.size());
    if (newBytes > 0) {
        // The new record's bytes, as many as the old place covers (zeros where the journal lacks them).
        const size_t have = std::min(newBytes, journal.newRecord.size());
        if (have > 0) image::PutBytes(out, placeAt + journal.oldPlace.size(), journal.newRecord.data(), have);
    }
    const size_t crcAt = bytes.size() - kCrcSize;
    image::Put<uint32_t>(out, crcAt, Crc32(std::span<const uint8_t>(bytes.data(), crcAt)));
    return bytes;
}

std::optional<RollbackJournal> DecodeRollbackJournal(std::span<const uint8_t> bytes) {
    if (bytes.size() < kFirstOldPlace + kRecordHeaderSize + kCrcSize || bytes.size() > MostJournalBytes()) {
        return std::nullopt;
    }
    const uint8_t* in = bytes.data();
    int version = 0;
    for (const int candidate : {kJournalVersion, kThirdJournalVersion, kSecondJournalVersion, kFirstJournalVersion}) {
        if (std::memcmp(in, MagicOf(candidate), kMagicSize) == 0) version = candidate;
    }
    if (version == 0) return std::nullopt;
    const size_t placeAt = OldPlaceAt(version);
    if (bytes.size() < placeAt + kRecordHeaderSize + kCrcSize) return std::nullopt;
    if (image::Get<int32_t>(in, kLength) != static_cast<int64_t>(bytes.size())) return std::nullopt;
    const int32_t placeLength = image::Get<int32_t>(in, kPlaceLength);
    if (placeLength < kRecordHeaderSize || static_cast<size_t>(placeLength) > kMostPlace ||
        static_cast<size_t>(placeLength) + NewRecordBytes(version, static_cast<size_t>(placeLength)) !=
            bytes.size() - placeAt - kCrcSize) {
        return std::nullopt;
    }
    const size_t crcAt = bytes.size() - kCrcSize;
    if (image::Get<uint32_t>(in, crcAt) != Crc32(bytes.first(crcAt))) return std::nullopt;

    RollbackJournal journal;
    journal.version = version;
    journal.fileNumber = image::Get<int16_t>(in, kFileNumber);
    journal.headerOffset = image::Get<int32_t>(in, kHeaderOffset);
    journal.indexOffset = image::Get<int32_t>(in, kIndexOffset);
    journal.nameOffset = image::Get<int32_t>(in, kNameOffset);
    const auto onBoundary = [](int32_t offset, int entrySize) {
        return offset >= kHeaderSize && (offset - kHeaderSize) % entrySize == 0;
    };
    if (journal.fileNumber < 0 || journal.fileNumber > kLastDataFile || journal.headerOffset < kHeaderSize ||
        int64_t{journal.headerOffset} + placeLength > INT32_MAX || !onBoundary(journal.indexOffset, kIndexEntrySize) ||
        !onBoundary(journal.nameOffset, kNameEntrySize)) {
        return std::nullopt;
    }
    image::GetBytes(in, kOldIndex, journal.oldIndexEntry, kIndexEntrySize);
    image::GetBytes(in, kNewIndex, journal.newIndexEntry, kIndexEntrySize);
    image::GetBytes(in, kOldName, journal.oldNameEntry, kNameEntrySize);
    image::GetBytes(in, kNewName, journal.newNameEntry, kNameEntrySize);
    if (version != kFirstJournalVersion) {
        image::GetBytes(in, kNewRecordHeader, journal.newRecordHeader, kRecordHeaderSize);
        journal.dataLength = image::Get<int64_t>(in, version >= kJournalVersion ? kFourthDataLength : kDataLength);
        // The place lay inside the data file when the journal was written.
        if (journal.dataLength < int64_t{journal.headerOffset} + placeLength) return std::nullopt;
    }
    if (version == kThirdJournalVersion) journal.newRecordCrc = image::Get<uint32_t>(in, kNewRecordCrc);
    const size_t placeEnd = placeAt + static_cast<size_t>(placeLength);
    journal.oldPlace.assign(in + placeAt, in + placeEnd);
    if (version >= kJournalVersion) {
        journal.newRecord.assign(in + placeEnd, in + crcAt);
        // The record header written names the new record's size: the bytes the journal carries.
        if (DecodeRecordHeader(journal.newRecordHeader).size != placeLength - kRecordHeaderSize) return std::nullopt;
        journal.newRecordCrc = Crc32(journal.newRecord);
    }
    return journal;
}

std::string JournalName(std::string_view database) { return std::string(database) + "-journal"; }

std::string SetAsideJournalName(std::string_view journal, int n) {
    std::string aside = std::string(journal) + "-not-applied";
    if (n > 1) aside += "-" + std::to_string(n);
    return aside;
}

bool IsSetAsideJournalName(std::string_view journal, std::string_view name) {
    for (int n = 1; n <= kMostSetAsideJournals; ++n) {
        if (CompareTextNoCase(SetAsideJournalName(journal, n), name) == 0) return true;
    }
    return false;
}

}  // namespace recdb
