/*
 * Turns the stored layouts of a record database into plain values and back: each Encode writes
 * fields at fixed offsets through the image helpers, and the matching Decode reads the same
 * offsets. The padding bytes are written as 0 and never read back. A name entry reuses the index
 * entry's encoding for its place. The record checksum is chosen at run time between an SSE2 sum
 * and a portable sum, and both give the same value.
 */
#include "storage/recdb/record_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#include <emmintrin.h>
#endif

#include "storage/recdb/byte_image.h"

namespace recdb {
namespace {

// Positions inside the entries.
constexpr size_t kHeaderZoneLength = 122;
constexpr size_t kHeaderNumberLength = 123;
constexpr size_t kHeaderVersion = 124;
// The float at 124 and the int32 at 128 take 4 bytes each, so the header ends at 132, kHeaderSize.
// The name fills bytes 0 to 121.
constexpr size_t kHeaderUsedLength = 128;

// The index entry holds the key in 0-7, size in 8-11, file number in 12-13 (int16), header offset
// in 14-17, allocated in 18-21, deleted in 22 and one unused byte in 23. That is 24 bytes,
// kIndexEntrySize.
constexpr size_t kEntrySize = 8;
constexpr size_t kEntryFileNumber = 12;
constexpr size_t kEntryHeaderOffset = 14;
constexpr size_t kEntryAllocated = 18;
constexpr size_t kEntryDeleted = 22;
constexpr size_t kEntryUnused = 23;

// The 52-byte description plus those 16 bytes gives 52 + 16 = 68, kNameEntrySize.
constexpr size_t kNamePlace = 52;  // bytes 8-23 of the index entry

// The record header holds four int32 at 0, 4, 8 and 12, deleted at 16, an unused byte at 17 and
// the 16-bit checksum at 18, ending at 20, kRecordHeaderSize.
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
    // The whole index entry is encoded into scratch first; only its bytes 8 to 23 are then copied
    // to offset 52, so the key is not stored.
    uint8_t index[kIndexEntrySize];
    EncodeIndexEntry(entry.place, index);
    image::PutBytes(out, kNamePlace, index + kEntrySize, kIndexEntrySize - kEntrySize);
}

NameEntry DecodeNameEntry(const uint8_t* in) {
    NameEntry entry;
    entry.description = image::GetText(in, 0, kDescriptionWidth);
    // Zeroed, so the key bytes the name entry does not hold are zeros when the scratch entry is
    // decoded.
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

// A byte taken as signed is its value with the top bit flipped, taken as unsigned, less 128. So
// the sum is the unsigned sum of the flipped bytes less 128 for each byte.
uint16_t RecordChecksumPortable(std::span<const uint8_t> bytes) {
    // Four bytes at a time, in 16-bit lanes (even and odd bytes apart), each lane emptied before
    // it can overflow (255 words at most per round).
    constexpr size_t kWordsPerRound = 255;
    const uint8_t* at = bytes.data();
    size_t left = bytes.size();
    uint32_t sum = 0;
    while (left >= 4) {
        // Each 16-bit lane gains at most 255 per word, and 255 words give 255 x 255 = 65025 <
        // 65536, so no lane carries into its neighbour.
        const size_t words = std::min(left / 4, kWordsPerRound);
        uint32_t even = 0;
        uint32_t odd = 0;
        for (size_t i = 0; i < words; ++i, at += 4) {
            uint32_t word;
            // memcpy reads the 4 bytes whatever their alignment. Byte order decides which byte
            // lands in which lane, but all four lanes are added, so the sum does not depend on it.
            std::memcpy(&word, at, 4);
            word ^= 0x80808080u;
            even += word & 0x00FF00FFu;
            odd += (word >> 8) & 0x00FF00FFu;
        }
        left -= words * 4;
        // Each accumulator holds two 16-bit lane sums; both halves go into the 32-bit total.
        sum += (even & 0xFFFFu) + (even >> 16) + (odd & 0xFFFFu) + (odd >> 16);
    }
    for (; left > 0; --left, ++at) sum += *at ^ 0x80u;
    // For the bytes FF 01: flipped they are 7F + 81 = 256, and 256 less 128 x 2 gives 0, the same
    // as -1 + 1. Wrapping modulo 2^32 leaves the low 16 bits unchanged.
    return static_cast<uint16_t>(sum - 128u * static_cast<uint32_t>(bytes.size()));
}

namespace {

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
// Sixteen bytes at a time: the sum of absolute differences from zero adds eight bytes at once.
__attribute__((target("sse2"))) uint16_t RecordChecksumSse2(std::span<const uint8_t> bytes) {
    const uint8_t* at = bytes.data();
    size_t left = bytes.size();
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (; left >= 16; left -= 16, at += 16) {
        const __m128i block = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), flip);
        // Against zero, _mm_sad_epu8 adds each 8-byte half into its own 64-bit lane.
        sums = _mm_add_epi64(sums, _mm_sad_epu8(block, zero));
    }
    // Only the low 32 bits of each lane sum are kept. That does not change the 16-bit result.
    uint32_t sum = static_cast<uint32_t>(_mm_cvtsi128_si32(sums)) +
                   static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    for (; left > 0; --left, ++at) sum += *at ^ 0x80u;
    return static_cast<uint16_t>(sum - 128u * static_cast<uint32_t>(bytes.size()));
}

bool HasSse2() {
    // The processor is asked once; the static keeps the answer for later calls.
    static const bool has = __builtin_cpu_supports("sse2");
    return has;
}
#endif

}  // namespace

// SSE2 is used only on x86 builds with GCC-style builtins and when the processor reports it.
uint16_t RecordChecksum(std::span<const uint8_t> bytes) {
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
    if (HasSse2()) return RecordChecksumSse2(bytes);
#endif
    return RecordChecksumPortable(bytes);
}

int VersionTimes100(float version) {
    const double scaled = static_cast<double>(version) * 100.0;
    // The 1e9 bound keeps the rounded value inside int.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 1e9) return 0;
    // For example, 3.1f widens to about 3.0999999; times 100 that is about 309.99999, and lround
    // gives 310, kCurrentVersion.
    return static_cast<int>(std::lround(scaled));
}

bool IsEntryOffset(int64_t offset, int entrySize, int64_t fileLength) {
    // entrySize must be positive. For example, offset 156 with entrySize 24 and fileLength 180:
    // 156 >= 132, (156 - 132) % 24 = 0 and 156 + 24 <= 180, so the result is true.
    return offset >= kHeaderSize && (offset - kHeaderSize) % entrySize == 0 && offset + entrySize <= fileLength;
}

}  // namespace recdb
