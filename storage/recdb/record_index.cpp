#include "storage/recdb/record_index.h"

#include <cmath>

#include "storage/recdb/byte_image.h"

namespace recdb {
namespace {

// Positions inside the entries.
constexpr size_t kHeaderZoneLength = 122;
constexpr size_t kHeaderNumberLength = 123;
constexpr size_t kHeaderVersion = 124;
constexpr size_t kHeaderUsedLength = 128;

constexpr size_t kEntrySize = 8;
constexpr size_t kEntryFileNumber = 12;
constexpr size_t kEntryHeaderOffset = 14;
constexpr size_t kEntryAllocated = 18;
constexpr size_t kEntryDeleted = 22;
constexpr size_t kEntryUnused = 23;

constexpr size_t kNamePlace = 52;  // bytes 8-23 of the index entry

constexpr size_t kRecAllocated = 0;
constexpr size_t kRecSize = 4;
constexpr size_t kRecIndexOffset = 8;
constexpr size_t kRecNameOffset = 12;
constexpr size_t kRecDeleted = 16;
constexpr size_t kRecUnused = 17;
constexpr size_t kRecChecksum = 18;

}  // namespace

void EncodeHeader(const FileHeader& header, uint8_t* out) {
    image::PutText(out, 0, kNameWidth, header.name);
    image::Put<uint8_t>(out, kHeaderZoneLength, header.zoneCodeLength);
    image::Put<uint8_t>(out, kHeaderNumberLength, header.locationNumberLength);
    image::Put<float>(out, kHeaderVersion, header.version);
    image::Put<int32_t>(out, kHeaderUsedLength, header.usedLength);
}

FileHeader DecodeHeader(const uint8_t* in) {
    FileHeader header;
    header.name = image::GetText(in, 0, kNameWidth);
    header.zoneCodeLength = image::Get<uint8_t>(in, kHeaderZoneLength);
    header.locationNumberLength = image::Get<uint8_t>(in, kHeaderNumberLength);
    header.version = image::Get<float>(in, kHeaderVersion);
    header.usedLength = image::Get<int32_t>(in, kHeaderUsedLength);
    return header;
}

void EncodeIndexEntry(const IndexEntry& entry, uint8_t* out) {
    image::PutText(out, 0, kKeyWidth, entry.key);
    image::Put<int32_t>(out, kEntrySize, entry.size);
    image::Put<int16_t>(out, kEntryFileNumber, entry.fileNumber);
    image::Put<int32_t>(out, kEntryHeaderOffset, entry.headerOffset);
    image::Put<int32_t>(out, kEntryAllocated, entry.allocated);
    image::Put<uint8_t>(out, kEntryDeleted, entry.deleted);
    image::Put<uint8_t>(out, kEntryUnused, 0);
}

IndexEntry DecodeIndexEntry(const uint8_t* in) {
    IndexEntry entry;
    entry.key = image::GetText(in, 0, kKeyWidth);
    entry.size = image::Get<int32_t>(in, kEntrySize);
    entry.fileNumber = image::Get<int16_t>(in, kEntryFileNumber);
    entry.headerOffset = image::Get<int32_t>(in, kEntryHeaderOffset);
    entry.allocated = image::Get<int32_t>(in, kEntryAllocated);
    entry.deleted = image::Get<uint8_t>(in, kEntryDeleted);
    return entry;
}

void EncodeNameEntry(const NameEntry& entry, uint8_t* out) {
    image::PutText(out, 0, kDescriptionWidth, entry.description);
    uint8_t index[kIndexEntrySize];
    EncodeIndexEntry(entry.place, index);
    image::PutBytes(out, kNamePlace, index + kEntrySize, kIndexEntrySize - kEntrySize);
}

NameEntry DecodeNameEntry(const uint8_t* in) {
    NameEntry entry;
    entry.description = image::GetText(in, 0, kDescriptionWidth);
    uint8_t index[kIndexEntrySize] = {};
    image::GetBytes(in, kNamePlace, index + kEntrySize, kIndexEntrySize - kEntrySize);
    entry.place = DecodeIndexEntry(index);
    return entry;
}

void EncodeRecordHeader(const RecordHeader& header, uint8_t* out) {
    image::Put<int32_t>(out, kRecAllocated, header.allocated);
    image::Put<int32_t>(out, kRecSize, header.size);
    image::Put<int32_t>(out, kRecIndexOffset, header.indexOffset);
    image::Put<int32_t>(out, kRecNameOffset, header.nameOffset);
    image::Put<uint8_t>(out, kRecDeleted, header.deleted);
    image::Put<uint8_t>(out, kRecUnused, 0);
    image::Put<uint16_t>(out, kRecChecksum, header.checksum);
}

RecordHeader DecodeRecordHeader(const uint8_t* in) {
    RecordHeader header;
    header.allocated = image::Get<int32_t>(in, kRecAllocated);
    header.size = image::Get<int32_t>(in, kRecSize);
    header.indexOffset = image::Get<int32_t>(in, kRecIndexOffset);
    header.nameOffset = image::Get<int32_t>(in, kRecNameOffset);
    header.deleted = image::Get<uint8_t>(in, kRecDeleted);
    header.checksum = image::Get<uint16_t>(in, kRecChecksum);
    return header;
}

uint16_t RecordChecksum(std::span<const uint8_t> bytes) {
    uint32_t sum = 0;
    for (uint8_t byte : bytes) sum += static_cast<uint32_t>(static_cast<int8_t>(byte));
    return static_cast<uint16_t>(sum);
}

int VersionTimes100(float version) {
    const double scaled = static_cast<double>(version) * 100.0;
    if (!std::isfinite(scaled) || std::fabs(scaled) > 1e9) return 0;
    return static_cast<int>(std::lround(scaled));
}

bool IsEntryOffset(int64_t offset, int entrySize, int64_t fileLength) {
    return offset >= kHeaderSize && (offset - kHeaderSize) % entrySize == 0 && offset + entrySize <= fileLength;
}

}  // namespace recdb
