#include "storage/recdb/record_file_journal.h"

#include <algorithm>
#include <cstring>

#include "storage/recdb/byte_image.h"

namespace record_journal {

namespace {

// 8 bytes, no terminator stored.
constexpr char kMagic[] = "DVRFJNL1";
constexpr size_t kMagicSize = 8;

// Positions in the journal.
constexpr size_t kLength = 8;  // uint32: the journal's whole length
constexpr size_t kVolumeSerial = 12;
constexpr size_t kFileIndex = 16;
constexpr size_t kOldLength = 24;
constexpr size_t kNewLength = 32;
constexpr size_t kRangeCount = 40;
constexpr size_t kCutOffLength = 44;
constexpr size_t kRanges = 48;
constexpr size_t kRangeHead = 12;  // uint64 offset, uint32 length; then the old bytes and the new
constexpr size_t kCrcSize = 4;     // at the end: CRC-32 of everything before it

// The journal's bytes from `at`, bounded by `end`; false when they do not lie inside.
bool Inside(size_t at, uint64_t count, size_t end) { return at <= end && count <= end - at; }

}  // namespace

RecordFileJournal JournalOf(const recdb::DataFileStamp& file, const record_image::ImageChange& change) {
    RecordFileJournal journal;
    journal.file = file;
    journal.file.length = static_cast<int64_t>(change.oldLength);
    journal.newLength = change.newLength;
    journal.ranges = change.ranges;
    journal.cutOff = change.cutOff;
    return journal;
}

uint64_t MostJournalBytes() {
    // Each range carries at least one byte, so a journal holds at most one range head per byte.
    return kRanges + 2 * record_image::kLargestImage + record_image::kLargestImage * kRangeHead +
           record_image::kLargestImage + kCrcSize;
}

std::vector<uint8_t> Encode(const RecordFileJournal& journal) {
    size_t size = kRanges + journal.cutOff.size() + kCrcSize;
    for (const record_image::ChangedRange& range : journal.ranges) size += kRangeHead + 2 * range.before.size();
    std::vector<uint8_t> bytes(size);
    uint8_t* out = bytes.data();
    image::PutBytes(out, 0, kMagic, kMagicSize);
    image::Put<uint32_t>(out, kLength, static_cast<uint32_t>(size));
    image::Put<uint32_t>(out, kVolumeSerial, journal.file.volumeSerial);
    image::Put<uint64_t>(out, kFileIndex, journal.file.fileIndex);
    image::Put<uint64_t>(out, kOldLength, static_cast<uint64_t>(journal.file.length));
    image::Put<uint64_t>(out, kNewLength, journal.newLength);
    image::Put<uint32_t>(out, kRangeCount, static_cast<uint32_t>(journal.ranges.size()));
    image::Put<uint32_t>(out, kCutOffLength, static_cast<uint32_t>(journal.cutOff.size()));
    size_t at = kRanges;
    for (const record_image::ChangedRange& range : journal.ranges) {
        image::Put<uint64_t>(out, at, range.offset);
        image::Put<uint32_t>(out, at + 8, static_cast<uint32_t>(range.before.size()));
        at += kRangeHead;
        if (!range.before.empty()) image::PutBytes(out, at, range.before.data(), range.before.size());
        at += range.before.size();
        if (!range.after.empty()) image::PutBytes(out, at, range.after.data(), range.after.size());
        at += range.after.size();
    }
    if (!journal.cutOff.empty()) image::PutBytes(out, at, journal.cutOff.data(), journal.cutOff.size());
    at += journal.cutOff.size();
    image::Put<uint32_t>(out, at, recdb::Crc32(std::span<const uint8_t>(bytes.data(), at)));
    return bytes;
}

JournalBytes Classify(std::span<const uint8_t> bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; })) return JournalBytes::CutShort;
    const size_t magic = std::min(bytes.size(), kMagicSize);
    if (std::memcmp(bytes.data(), kMagic, magic) != 0) return JournalBytes::Damaged;
    uint32_t length = 0;
    if (!image::TryGet(bytes, kLength, length)) return JournalBytes::CutShort;
    if (length > bytes.size()) return JournalBytes::CutShort;
    if (length != bytes.size() || length < kRanges + kCrcSize) return JournalBytes::Damaged;
    const uint32_t crc = image::Get<uint32_t>(bytes.data(), length - kCrcSize);
    return crc == recdb::Crc32(bytes.first(length - kCrcSize)) ? JournalBytes::Whole : JournalBytes::Damaged;
}

std::optional<RecordFileJournal> Decode(std::span<const uint8_t> bytes) {
    if (Classify(bytes) != JournalBytes::Whole) return std::nullopt;
    const uint8_t* in = bytes.data();
    const size_t end = bytes.size() - kCrcSize;
    RecordFileJournal journal;
    journal.file.volumeSerial = image::Get<uint32_t>(in, kVolumeSerial);
    journal.file.fileIndex = image::Get<uint64_t>(in, kFileIndex);
    const uint64_t oldLength = image::Get<uint64_t>(in, kOldLength);
    journal.newLength = image::Get<uint64_t>(in, kNewLength);
    if (oldLength > record_image::kLargestImage || journal.newLength > record_image::kLargestImage) return std::nullopt;
    journal.file.length = static_cast<int64_t>(oldLength);
    const uint64_t common = std::min(oldLength, journal.newLength);
    const uint32_t count = image::Get<uint32_t>(in, kRangeCount);
    const uint32_t cutOff = image::Get<uint32_t>(in, kCutOffLength);
    size_t at = kRanges;
    uint64_t lastEnd = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!Inside(at, kRangeHead, end)) return std::nullopt;
        const uint64_t offset = image::Get<uint64_t>(in, at);
        const uint32_t length = image::Get<uint32_t>(in, at + 8);
        at += kRangeHead;
        // Ranges are not empty, ascend without overlapping, and lie inside both lengths.
        if (length == 0 || offset < lastEnd || offset > common || length > common - offset ||
            !Inside(at, 2 * uint64_t{length}, end)) {
            return std::nullopt;
        }
        record_image::ChangedRange range;
        range.offset = offset;
        range.before.assign(in + at, in + at + length);
        range.after.assign(in + at + length, in + at + 2 * size_t{length});
        at += 2 * size_t{length};
        lastEnd = offset + length;
        journal.ranges.push_back(std::move(range));
    }
    const uint64_t cutLength = oldLength > journal.newLength ? oldLength - journal.newLength : 0;
    if (cutOff != cutLength || !Inside(at, cutOff, end) || at + cutOff != end) return std::nullopt;
    journal.cutOff.assign(in + at, in + at + cutOff);
    return journal;
}

bool Fits(const RecordFileJournal& journal, const recdb::DataFileStamp& now, std::span<const uint8_t> image) {
    if (now.volumeSerial != journal.file.volumeSerial || now.fileIndex != journal.file.fileIndex) return false;
    const uint64_t oldLength = static_cast<uint64_t>(journal.file.length);
    const uint64_t length = image.size();
    if (length < std::min(oldLength, journal.newLength) || length > std::max(oldLength, journal.newLength)) {
        return false;
    }
    for (const record_image::ChangedRange& range : journal.ranges) {
        for (size_t i = 0; i < range.before.size() && range.offset + i < length; ++i) {
            const uint8_t byte = image[static_cast<size_t>(range.offset + i)];
            if (byte != range.before[i] && byte != range.after[i]) return false;
        }
    }
    // Bytes the write cuts off and the file still holds are as they were: the write never
    // writes there.
    for (uint64_t at = journal.newLength; at < length && at < oldLength; ++at) {
        if (image[static_cast<size_t>(at)] != journal.cutOff[static_cast<size_t>(at - journal.newLength)]) return false;
    }
    return true;
}

std::vector<uint8_t> ImageBefore(const RecordFileJournal& journal, std::span<const uint8_t> image) {
    const uint64_t oldLength = static_cast<uint64_t>(journal.file.length);
    std::vector<uint8_t> before(image.begin(),
                                image.begin() + static_cast<ptrdiff_t>(std::min<uint64_t>(image.size(), oldLength)));
    if (before.size() < oldLength) {
        // What the write cut off (the file is at least as long as its new length).
        before.insert(before.end(), journal.cutOff.begin() + static_cast<ptrdiff_t>(before.size() - journal.newLength),
                      journal.cutOff.end());
    }
    for (const record_image::ChangedRange& range : journal.ranges) {
        std::copy(range.before.begin(), range.before.end(), before.begin() + static_cast<ptrdiff_t>(range.offset));
    }
    return before;
}

}  // namespace record_journal
