#include "storage/recdb/record_file_journal.h"

#include <algorithm>
#include <cstring>

#include "storage/recdb/byte_image.h"
#include "storage/recdb/record_write_check.h"
#include "storage/recdb/rollback_journal.h"

namespace record_journal {

namespace {

// 8 bytes, no terminator stored.
constexpr const char* kMagic = record_image::kWriteJournalMagic;
constexpr size_t kMagicSize = 8;

// Positions in the journal.
constexpr size_t kLength = 8;  // uint32: the journal's whole length
constexpr size_t kFileIndex = 12;
constexpr size_t kOldLength = 20;
constexpr size_t kNewLength = 28;
constexpr size_t kRangeCount = 36;
constexpr size_t kCutOffLength = 40;
constexpr size_t kRanges = 44;
constexpr size_t kRangeHead = 12;  // uint64 offset, uint32 length; then the old bytes and the new
constexpr size_t kCrcSize = 4;     // at the end: CRC-32 of everything before it
// The footer of the journal in a file: its whole length (uint32), then this text.
constexpr char kFooterMagic[] = "DVRFJEND";
constexpr size_t kFooterSize = 4 + kMagicSize;

// The journal's bytes from `at`, bounded by `end`; false when they do not lie inside.
bool Inside(size_t at, uint64_t count, size_t end) { return at <= end && count <= end - at; }

// True when the first `length` bytes of `image` store that length and check out: a write's new
// trailer is in.
bool TrailerIn(std::span<const uint8_t> image, uint64_t length) {
    uint32_t stored = 0;
    return length <= image.size() && image::TryGet(image, 8, stored) && stored == length &&
           record_image::Verify(image.first(static_cast<size_t>(length))) == record_image::kGood;
}

}  // namespace

uint8_t WriteMark(uint8_t stored) { return stored == 0xFF ? 0xFE : 0xFF; }

record_image::ImageChange WithTrailerRange(record_image::ImageChange change, std::span<const uint8_t> before,
                                           std::span<const uint8_t> after) {
    uint64_t end = kTrailerBytes;
    auto range = change.ranges.begin();
    while (range != change.ranges.end() && range->offset <= end) {
        end = std::max<uint64_t>(end, range->offset + range->before.size());
        range = change.ranges.erase(range);
    }
    record_image::ChangedRange trailer;
    trailer.offset = 0;
    trailer.before.assign(before.begin(), before.begin() + static_cast<ptrdiff_t>(end));
    trailer.after.assign(after.begin(), after.begin() + static_cast<ptrdiff_t>(end));
    change.ranges.insert(change.ranges.begin(), std::move(trailer));
    return change;
}

RecordFileJournal JournalOf(uint64_t fileIndex, const record_image::ImageChange& change) {
    RecordFileJournal journal;
    journal.fileIndex = fileIndex;
    journal.oldLength = change.oldLength;
    journal.newLength = change.newLength;
    journal.ranges = change.ranges;
    journal.cutOff = change.cutOff;
    return journal;
}

uint64_t MostJournalBytes() {
    // Ranges are at least 64 equal bytes apart (record_write_plan.cpp), so a journal holds at most
    // one range head per 65 bytes of the file, the old and new bytes of the whole file, and the
    // whole file cut off.
    return kRanges + kCrcSize + 3 * record_image::kLargestImage + (record_image::kLargestImage / 65 + 2) * kRangeHead;
}

namespace {

// The journal's bytes, with `spare` bytes more behind them (zero).
std::vector<uint8_t> EncodeWith(uint64_t fileIndex, uint64_t oldLength, uint64_t newLength,
                                const std::vector<record_image::ChangedRange>& ranges,
                                const std::vector<uint8_t>& cutOff, size_t spare) {
    size_t size = kRanges + cutOff.size() + kCrcSize;
    for (const record_image::ChangedRange& range : ranges) size += kRangeHead + 2 * range.before.size();
    std::vector<uint8_t> bytes(size + spare);
    uint8_t* out = bytes.data();
    image::PutBytes(out, 0, kMagic, kMagicSize);
    image::Put<uint32_t>(out, kLength, static_cast<uint32_t>(size));
    image::Put<uint64_t>(out, kFileIndex, fileIndex);
    image::Put<uint64_t>(out, kOldLength, oldLength);
    image::Put<uint64_t>(out, kNewLength, newLength);
    image::Put<uint32_t>(out, kRangeCount, static_cast<uint32_t>(ranges.size()));
    image::Put<uint32_t>(out, kCutOffLength, static_cast<uint32_t>(cutOff.size()));
    size_t at = kRanges;
    for (const record_image::ChangedRange& range : ranges) {
        image::Put<uint64_t>(out, at, range.offset);
        image::Put<uint32_t>(out, at + 8, static_cast<uint32_t>(range.before.size()));
        at += kRangeHead;
        if (!range.before.empty()) image::PutBytes(out, at, range.before.data(), range.before.size());
        at += range.before.size();
        if (!range.after.empty()) image::PutBytes(out, at, range.after.data(), range.after.size());
        at += range.after.size();
    }
    if (!cutOff.empty()) image::PutBytes(out, at, cutOff.data(), cutOff.size());
    at += cutOff.size();
    image::Put<uint32_t>(out, at, recdb::Crc32(std::span<const uint8_t>(bytes.data(), at)));
    return bytes;
}

}  // namespace

std::vector<uint8_t> Encode(const RecordFileJournal& journal) {
    return EncodeWith(journal.fileIndex, journal.oldLength, journal.newLength, journal.ranges, journal.cutOff, 0);
}

JournalBytes Classify(std::span<const uint8_t> bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; })) return JournalBytes::CutShort;
    const size_t magic = std::min(bytes.size(), kMagicSize);
    if (std::memcmp(bytes.data(), kMagic, magic) != 0) return JournalBytes::Damaged;
    uint32_t length = 0;
    if (!image::TryGet(bytes, kLength, length)) return JournalBytes::CutShort;
    if (length > MostJournalBytes() || length < kRanges + kCrcSize) return JournalBytes::Damaged;
    if (length > bytes.size()) return JournalBytes::CutShort;
    if (length != bytes.size()) return JournalBytes::Damaged;
    const uint32_t crc = image::Get<uint32_t>(bytes.data(), length - kCrcSize);
    return crc == recdb::Crc32(bytes.first(length - kCrcSize)) ? JournalBytes::Whole : JournalBytes::Damaged;
}

std::optional<RecordFileJournal> Decode(std::span<const uint8_t> bytes) {
    if (Classify(bytes) != JournalBytes::Whole) return std::nullopt;
    const uint8_t* in = bytes.data();
    const size_t end = bytes.size() - kCrcSize;
    RecordFileJournal journal;
    journal.fileIndex = image::Get<uint64_t>(in, kFileIndex);
    journal.oldLength = image::Get<uint64_t>(in, kOldLength);
    journal.newLength = image::Get<uint64_t>(in, kNewLength);
    if (journal.oldLength > record_image::kLargestImage || journal.newLength > record_image::kLargestImage) {
        return std::nullopt;
    }
    const uint64_t common = std::min(journal.oldLength, journal.newLength);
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
    // A file that had its trailer fields has them journaled first.
    if (common >= kTrailerBytes && (journal.ranges.empty() || journal.ranges.front().offset != 0 ||
                                    journal.ranges.front().before.size() < kTrailerBytes)) {
        return std::nullopt;
    }
    const uint64_t cutLength = journal.oldLength > journal.newLength ? journal.oldLength - journal.newLength : 0;
    if (cutOff != cutLength || !Inside(at, cutOff, end) || at + cutOff != end) return std::nullopt;
    journal.cutOff.assign(in + at, in + at + cutOff);
    return journal;
}

bool Fits(const RecordFileJournal& journal, uint64_t fileIndex, std::span<const uint8_t> image) {
    if (fileIndex != journal.fileIndex) return false;
    const uint64_t length = image.size();
    if (length < std::min(journal.oldLength, journal.newLength) ||
        length > std::max(journal.oldLength, journal.newLength)) {
        return false;
    }
    for (const record_image::ChangedRange& range : journal.ranges) {
        for (size_t i = 0; i < range.before.size() && range.offset + i < length; ++i) {
            const uint64_t at = range.offset + i;
            const uint8_t byte = image[static_cast<size_t>(at)];
            if (byte == range.before[i] || byte == range.after[i]) continue;
            if (at == kMarkAt && byte == WriteMark(range.before[i])) continue;
            return false;
        }
    }
    // Bytes the write cuts off and the file still holds are as they were: the write never
    // writes there.
    for (uint64_t at = journal.newLength; at < length && at < journal.oldLength; ++at) {
        if (image[static_cast<size_t>(at)] != journal.cutOff[static_cast<size_t>(at - journal.newLength)]) return false;
    }
    return true;
}

std::vector<uint8_t> ImageBefore(const RecordFileJournal& journal, std::span<const uint8_t> image) {
    std::vector<uint8_t> before(
        image.begin(), image.begin() + static_cast<ptrdiff_t>(std::min<uint64_t>(image.size(), journal.oldLength)));
    if (before.size() < journal.oldLength) {
        // What the write cut off (the file is at least as long as its new length).
        before.insert(before.end(), journal.cutOff.begin() + static_cast<ptrdiff_t>(before.size() - journal.newLength),
                      journal.cutOff.end());
    }
    for (const record_image::ChangedRange& range : journal.ranges) {
        std::copy(range.before.begin(), range.before.end(), before.begin() + static_cast<ptrdiff_t>(range.offset));
    }
    return before;
}

bool Marked(const RecordFileJournal& journal, std::span<const uint8_t> image) {
    if (journal.oldLength < kTrailerBytes || image.size() <= kMarkAt || journal.ranges.empty()) return false;
    return image[kMarkAt] == WriteMark(journal.ranges.front().before[kMarkAt]);
}

std::vector<uint8_t> Region(uint64_t fileIndex, const record_image::ImageChange& change) {
    std::vector<uint8_t> region =
        EncodeWith(fileIndex, change.oldLength, change.newLength, change.ranges, change.cutOff, kFooterSize);
    const size_t footerAt = region.size() - kFooterSize;
    image::Put<uint32_t>(region.data(), footerAt, static_cast<uint32_t>(region.size()));
    image::PutBytes(region.data(), footerAt + 4, kFooterMagic, kMagicSize);
    return region;
}

std::vector<uint8_t> Region(const RecordFileJournal& journal) {
    record_image::ImageChange change;
    change.oldLength = journal.oldLength;
    change.newLength = journal.newLength;
    change.ranges = journal.ranges;
    change.cutOff = journal.cutOff;
    return Region(journal.fileIndex, change);
}

std::optional<JournalInFile> JournalAtTheEnd(std::span<const uint8_t> file) {
    if (file.size() < kFooterSize) return std::nullopt;
    const size_t footerAt = file.size() - kFooterSize;
    if (std::memcmp(file.data() + footerAt + 4, kFooterMagic, kMagicSize) != 0) return std::nullopt;
    const uint32_t length = image::Get<uint32_t>(file.data(), footerAt);
    if (length < kFooterSize || length > file.size()) return std::nullopt;
    const size_t start = file.size() - length;
    std::optional<RecordFileJournal> journal = Decode(file.subspan(start, length - kFooterSize));
    if (!journal) return std::nullopt;
    return JournalInFile{std::move(*journal), start};
}

CommittedState Committed(std::span<const uint8_t> file, uint64_t fileIndex) {
    CommittedState state;
    if (record_image::Verify(file) == record_image::kGood) return state;
    if (const std::optional<JournalInFile> found = JournalAtTheEnd(file)) {
        const RecordFileJournal& journal = found->journal;
        const std::span<const uint8_t> image = file.first(static_cast<size_t>(found->start));
        if (Fits(journal, fileIndex, image)) {
            // Once the write's trailer is in (the mark gone, the new length stored and checking
            // out) the file is as the write left it; until then as it was.
            if (!Marked(journal, image) && TrailerIn(image, journal.newLength)) {
                state.kind = CommittedState::Kind::Prefix;
                state.length = journal.newLength;
            } else {
                // The file of before, as its own last finished write left it.
                state.kind = CommittedState::Kind::Before;
                state.image = ImageBefore(journal, image);
                if (record_image::Verify(state.image) != record_image::kGood) {
                    if (const std::optional<uint64_t> length = record_image::CommittedLength(state.image)) {
                        state.image.resize(static_cast<size_t>(*length));
                    }
                }
            }
            return state;
        }
    }
    if (const std::optional<uint64_t> length = record_image::CommittedLength(file)) {
        state.kind = CommittedState::Kind::Prefix;
        state.length = *length;
    }
    return state;
}

}  // namespace record_journal
