#include "storage/recdb/record_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    // A byte taken as signed is its unsigned value less 256 when its top bit is set, so the sum
    // is the unsigned sum less 256 for every such byte. Both are summed four bytes at a time:
    // the unsigned values in 16-bit lanes (even and odd bytes apart), the top bits in 8-bit
    // lanes, emptied before a lane can overflow (255 words at most per round).
    constexpr size_t kWordsPerRound = 255;
    const uint8_t* at = bytes.data();
    size_t left = bytes.size();
    uint32_t sum = 0;
    uint32_t topBits = 0;
    while (left >= 4) {
        const size_t words = std::min(left / 4, kWordsPerRound);
        uint32_t even = 0;
        uint32_t odd = 0;
        uint32_t tops = 0;
        for (size_t i = 0; i < words; ++i, at += 4) {
            uint32_t word;
            std::memcpy(&word, at, 4);
            even += word & 0x00FF00FFu;
            odd += (word >> 8) & 0x00FF00FFu;
            tops += (word >> 7) & 0x01010101u;
        }
        left -= words * 4;
        sum += (even & 0xFFFFu) + (even >> 16) + (odd & 0xFFFFu) + (odd >> 16);
        topBits += (tops & 0xFFu) + ((tops >> 8) & 0xFFu) + ((tops >> 16) & 0xFFu) + (tops >> 24);
    }
    for (; left > 0; --left, ++at) {
        sum += *at;
        topBits += *at >> 7;
    }
    return static_cast<uint16_t>(sum - 256u * topBits);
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
