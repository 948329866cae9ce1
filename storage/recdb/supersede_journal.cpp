/*
 * Encodes and decodes the fixed-size supersede journal: a magic, its own length, the old index
 * entry and whether its whole place goes with it, the new record's index and name entries with
 * their offsets, its data file number, header offset, header and CRC, and last a CRC-32 of
 * everything before. Encoding puts each field at a fixed position and then seals the bytes with
 * the CRC. Decoding takes only bytes of exactly that size whose magic, length and CRC match, and
 * whose offsets and cross-references are ones a database file could hold.
 */
#include "storage/recdb/supersede_journal.h"

#include <algorithm>
#include <cstring>

#include "storage/recdb/byte_image.h"
#include "storage/recdb/rollback_journal.h"

namespace recdb {
namespace {

// 8 bytes, no terminator stored.
constexpr char kMagic[] = "DVSUJNL1";
constexpr size_t kMagicSize = 8;

// Positions in the journal.
constexpr size_t kLength = 8;  // uint32: the journal's whole length
// Each position follows the end of the field before it: the magic takes bytes 0 to 7 and the
// length field 8 to 11.
constexpr size_t kOldIndexOffset = 12;
constexpr size_t kOldIndexEntry = 16;
constexpr size_t kWholePlace = kOldIndexEntry + kIndexEntrySize;  // byte: 0 or 1
constexpr size_t kNewIndexOffset = kWholePlace + 1;
constexpr size_t kNewIndexEntry = kNewIndexOffset + 4;
constexpr size_t kNewNameOffset = kNewIndexEntry + kIndexEntrySize;
constexpr size_t kNewNameEntry = kNewNameOffset + 4;
constexpr size_t kFileNumber = kNewNameEntry + kNameEntrySize;  // int16
constexpr size_t kHeaderOffset = kFileNumber + 2;
constexpr size_t kNewRecordHeader = kHeaderOffset + 4;
constexpr size_t kNewRecordCrc = kNewRecordHeader + kRecordHeaderSize;
constexpr size_t kCrc = kNewRecordCrc + 4;  // CRC-32 of everything before it
// The length field always holds this value, so a decoder can check it against the bytes it was
// given.
constexpr size_t kSize = kCrc + 4;

// An offset of exactly kHeaderSize (the first entry) passes; one inside the file header, or
// partway into an entry, fails.
bool OnBoundary(int32_t offset, int entrySize) {
    return offset >= kHeaderSize && (offset - kHeaderSize) % entrySize == 0;
}

}  // namespace

size_t SupersedeJournalBytes() { return kSize; }

// The CRC covers bytes [0, kCrc), so it is computed only after every other field is in place.
std::vector<uint8_t> EncodeSupersedeJournal(const SupersedeJournal& journal) {
    std::vector<uint8_t> bytes(kSize);
    uint8_t* out = bytes.data();
    image::PutBytes(out, 0, kMagic, kMagicSize);
    image::Put<uint32_t>(out, kLength, static_cast<uint32_t>(kSize));
    image::Put<int32_t>(out, kOldIndexOffset, journal.oldIndexOffset);
    image::PutBytes(out, kOldIndexEntry, journal.oldIndexEntry, kIndexEntrySize);
    image::Put<uint8_t>(out, kWholePlace, journal.wholePlace ? 1 : 0);
    image::Put<int32_t>(out, kNewIndexOffset, journal.newIndexOffset);
    image::PutBytes(out, kNewIndexEntry, journal.newIndexEntry, kIndexEntrySize);
    image::Put<int32_t>(out, kNewNameOffset, journal.newNameOffset);
    image::PutBytes(out, kNewNameEntry, journal.newNameEntry, kNameEntrySize);
    image::Put<int16_t>(out, kFileNumber, journal.fileNumber);
    image::Put<int32_t>(out, kHeaderOffset, journal.headerOffset);
    image::PutBytes(out, kNewRecordHeader, journal.newRecordHeader, kRecordHeaderSize);
    image::Put<uint32_t>(out, kNewRecordCrc, journal.newRecordCrc);
    image::Put<uint32_t>(out, kCrc, Crc32(std::span<const uint8_t>(bytes.data(), kCrc)));
    return bytes;
}

// An empty span is no match. A span shorter than the magic matches when it is a prefix of it, so a
// journal cut off inside its magic is still told from a rollback journal. Only the first eight
// bytes of a longer span are compared.
bool LooksLikeSupersedeJournal(std::span<const uint8_t> bytes) {
    const size_t compared = std::min(bytes.size(), kMagicSize);
    return compared > 0 && std::memcmp(bytes.data(), kMagic, compared) == 0;
}

std::optional<SupersedeJournal> DecodeSupersedeJournal(std::span<const uint8_t> bytes) {
    // Exactly kSize bytes: a journal cut short, or with bytes after its CRC, is rejected before
    // any field is read.
    if (bytes.size() != kSize || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) return std::nullopt;
    const uint8_t* in = bytes.data();
    if (image::Get<uint32_t>(in, kLength) != kSize || image::Get<uint32_t>(in, kCrc) != Crc32(bytes.first(kCrc))) {
        return std::nullopt;
    }
    SupersedeJournal journal;
    journal.oldIndexOffset = image::Get<int32_t>(in, kOldIndexOffset);
    image::GetBytes(in, kOldIndexEntry, journal.oldIndexEntry, kIndexEntrySize);
    // Kept as the raw byte so that values above 1 are rejected below rather than read as true.
    const uint8_t wholePlace = image::Get<uint8_t>(in, kWholePlace);
    journal.wholePlace = wholePlace == 1;
    journal.newIndexOffset = image::Get<int32_t>(in, kNewIndexOffset);
    image::GetBytes(in, kNewIndexEntry, journal.newIndexEntry, kIndexEntrySize);
    journal.newNameOffset = image::Get<int32_t>(in, kNewNameOffset);
    image::GetBytes(in, kNewNameEntry, journal.newNameEntry, kNameEntrySize);
    journal.fileNumber = image::Get<int16_t>(in, kFileNumber);
    journal.headerOffset = image::Get<int32_t>(in, kHeaderOffset);
    image::GetBytes(in, kNewRecordHeader, journal.newRecordHeader, kRecordHeaderSize);
    journal.newRecordCrc = image::Get<uint32_t>(in, kNewRecordCrc);
    // The new index entry must lie after the old one, the file number must be within 0 to
    // kLastDataFile, and the header must lie past the file header.
    if (wholePlace > 1 || !OnBoundary(journal.oldIndexOffset, kIndexEntrySize) ||
        !OnBoundary(journal.newIndexOffset, kIndexEntrySize) || journal.newIndexOffset <= journal.oldIndexOffset ||
        !OnBoundary(journal.newNameOffset, kNameEntrySize) || journal.fileNumber < 0 ||
        journal.fileNumber > kLastDataFile || journal.headerOffset < kHeaderSize) {
        return std::nullopt;
    }
    // The new entries point at the new record, whose header points back at them.
    const IndexEntry entry = DecodeIndexEntry(journal.newIndexEntry);
    const RecordHeader header = DecodeRecordHeader(journal.newRecordHeader);
    if (entry.fileNumber != journal.fileNumber || entry.headerOffset != journal.headerOffset ||
        header.indexOffset != journal.newIndexOffset || header.nameOffset != journal.newNameOffset || header.size < 0 ||
        int64_t{journal.headerOffset} + kRecordHeaderSize + header.size > INT32_MAX) {
        return std::nullopt;
    }
    return journal;
}

}  // namespace recdb
