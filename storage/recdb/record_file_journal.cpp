#include "storage/recdb/record_file_journal.h"

#include <algorithm>
#include <cstring>

#include "storage/recdb/byte_image.h"
#include "storage/recdb/record_head.h"
#include "storage/recdb/record_write_check.h"
#include "storage/recdb/rollback_journal.h"

namespace record_journal {

namespace {

constexpr size_t kMagicSize = 8;

// Where a journal keeps its fields: this build's layout, and the earlier build's, which held the
// file's index on its volume as well (read, never written, and the index never used).
struct Layout {
    const char* magic;    // kMagicSize bytes, no terminator stored
    size_t oldLength;     // uint64
    size_t newLength;     // uint64
    size_t rangeCount;    // uint32
    size_t cutOffLength;  // uint32
    size_t ranges;        // the first range
};
constexpr Layout kLayout{record_image::kWriteJournalMagic, 12, 20, 28, 32, 36};
constexpr Layout kEarlierLayout{record_image::kEarlierWriteJournalMagic, 20, 28, 36, 40, 44};

constexpr size_t kLength = 8;      // uint32: the journal's whole length, in both layouts
constexpr size_t kRangeHead = 12;  // uint64 offset, uint32 length; then the old bytes and the new
constexpr size_t kCrcSize = 4;     // at the end: CRC-32 of everything before it
// The footer of the journal in a file: its whole length (uint32), then this text.
constexpr char kFooterMagic[] = "DVRFJEND";
constexpr size_t kFooterSize = 4 + kMagicSize;

// The journal's bytes from `at`, bounded by `end`; false when they do not lie inside.
bool Inside(size_t at, uint64_t count, size_t end) { return at <= end && count <= end - at; }

// True when `bytes` start as much of `magic` as they hold.
bool StartsAs(std::span<const uint8_t> bytes, const char* magic) {
    return std::memcmp(bytes.data(), magic, std::min(bytes.size(), kMagicSize)) == 0;
}

// The layout of the journal `bytes` start; none when they start neither magic.
const Layout* LayoutOf(std::span<const uint8_t> bytes) {
    if (StartsAs(bytes, kLayout.magic)) return &kLayout;
    if (StartsAs(bytes, kEarlierLayout.magic)) return &kEarlierLayout;
    return nullptr;
}

// The stored length of an image, when it holds one.
std::optional<uint32_t> StoredLength(std::span<const uint8_t> image) {
    uint32_t stored = 0;
    if (!image::TryGet(image, record_image::kLengthOffset, stored)) return std::nullopt;
    return stored;
}

// True when the first `length` bytes of `image` store that length and check out: a write's new
// trailer is in (or its old one still is).
bool TrailerIn(std::span<const uint8_t> image, uint64_t length) {
    return length <= image.size() && StoredLength(image) == length &&
           record_image::Verify(image.first(static_cast<size_t>(length))) == record_image::kGood;
}

// The first `length` bytes of `file` with their trailer worked out anew.
std::vector<uint8_t> WithFreshTrailer(std::span<const uint8_t> file, uint64_t length) {
    std::vector<uint8_t> image(file.begin(), file.begin() + static_cast<ptrdiff_t>(length));
    image::Put<uint32_t>(image.data(), record_image::kLengthOffset, static_cast<uint32_t>(image.size()));
    image::Put<uint32_t>(
        image.data(), record_image::kSumOffset,
        record_image::AddBytes(0, std::span<const uint8_t>(image).subspan(record_image::kHeaderRecordOffset)));
    return image;
}

// What a file under the mark with no whole journal behind it holds. A write sets the mark with its
// journal and changes nothing else until both are on the disk; it cuts the journal off only once
// every byte but the trailer fields is on the disk. So the file is
//  - the file of after whole but for its trailer fields (the journal cut off, the new trailer
//    fields not yet on the disk): its records run whole from the header record to its end, which
//    every file a write leaves does; or the file of before, as long as it was, when its records
//    did too: either way the file with its trailer worked out anew;
//  - or the file of before, with a part of the journal behind it: the first bytes its stored
//    length names, with the mark taken back out of it (no record file reaches 64 MB, so the
//    length's last byte was 0 to 4), when they check out;
//  - or, for a file of before whose trailer did not check out (its records still run whole: a write
//    takes no other), its whole records up to the zeros or the journal's head behind them (both
//    end every scan), with their trailer worked out anew.
// None otherwise.
std::optional<std::vector<uint8_t>> UnderTheMark(std::span<const uint8_t> file) {
    RecordHead head;
    if (!RecordHeadInImage(file.data(), file.size(), record_image::kHeaderRecordOffset, head) ||
        head.tag != record_image::kHeaderTag || head.length != record_image::kHeaderRecordLength) {
        return std::nullopt;
    }
    uint64_t end = head.End();
    while (RecordHeadInImage(file.data(), file.size(), end, head)) end = head.End();
    if (end == file.size()) return WithFreshTrailer(file, end);
    std::vector<uint8_t> unmarked(file.begin(), file.end());
    for (uint8_t last = 0; last <= static_cast<uint8_t>(record_image::kLargestImage >> 24); ++last) {
        unmarked[kMarkAt] = last;
        const std::optional<uint32_t> stored = StoredLength(unmarked);
        if (stored && *stored >= record_image::kNewFileLength && *stored <= unmarked.size() &&
            TrailerIn(unmarked, *stored)) {
            unmarked.resize(*stored);
            return unmarked;
        }
    }
    if (record_image::JournalOrZerosAt(file, end)) return WithFreshTrailer(file, end);
    return std::nullopt;
}

}  // namespace

uint8_t WriteMark(uint8_t stored) { return stored == 0xFF ? 0xFE : 0xFF; }

bool HoldsAMark(std::span<const uint8_t> image) { return image.size() > kMarkAt && image[kMarkAt] >= 0xFE; }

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

RecordFileJournal JournalOf(const record_image::ImageChange& change) {
    RecordFileJournal journal;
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
    return kEarlierLayout.ranges + kCrcSize + 3 * record_image::kLargestImage +
           (record_image::kLargestImage / 65 + 2) * kRangeHead;
}

namespace {

// The journal's bytes, with `spare` bytes more behind them (zero).
std::vector<uint8_t> EncodeWith(uint64_t oldLength, uint64_t newLength,
                                const std::vector<record_image::ChangedRange>& ranges,
                                const std::vector<uint8_t>& cutOff, size_t spare) {
    size_t size = kLayout.ranges + cutOff.size() + kCrcSize;
    for (const record_image::ChangedRange& range : ranges) size += kRangeHead + 2 * range.before.size();
    std::vector<uint8_t> bytes(size + spare);
    uint8_t* out = bytes.data();
    image::PutBytes(out, 0, kLayout.magic, kMagicSize);
    image::Put<uint32_t>(out, kLength, static_cast<uint32_t>(size));
    image::Put<uint64_t>(out, kLayout.oldLength, oldLength);
    image::Put<uint64_t>(out, kLayout.newLength, newLength);
    image::Put<uint32_t>(out, kLayout.rangeCount, static_cast<uint32_t>(ranges.size()));
    image::Put<uint32_t>(out, kLayout.cutOffLength, static_cast<uint32_t>(cutOff.size()));
    size_t at = kLayout.ranges;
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
    return EncodeWith(journal.oldLength, journal.newLength, journal.ranges, journal.cutOff, 0);
}

JournalBytes Classify(std::span<const uint8_t> bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; })) return JournalBytes::CutShort;
    const Layout* layout = LayoutOf(bytes);
    if (!layout) return JournalBytes::Damaged;
    uint32_t length = 0;
    if (!image::TryGet(bytes, kLength, length)) return JournalBytes::CutShort;
    if (length > MostJournalBytes() || length < layout->ranges + kCrcSize) return JournalBytes::Damaged;
    if (length > bytes.size()) return JournalBytes::CutShort;
    if (length != bytes.size()) return JournalBytes::Damaged;
    const uint32_t crc = image::Get<uint32_t>(bytes.data(), length - kCrcSize);
    return crc == recdb::Crc32(bytes.first(length - kCrcSize)) ? JournalBytes::Whole : JournalBytes::Damaged;
}

std::optional<RecordFileJournal> Decode(std::span<const uint8_t> bytes) {
    if (Classify(bytes) != JournalBytes::Whole) return std::nullopt;
    const Layout& layout = *LayoutOf(bytes);
    const uint8_t* in = bytes.data();
    const size_t end = bytes.size() - kCrcSize;
    RecordFileJournal journal;
    journal.earlier = &layout == &kEarlierLayout;
    journal.oldLength = image::Get<uint64_t>(in, layout.oldLength);
    journal.newLength = image::Get<uint64_t>(in, layout.newLength);
    if (journal.oldLength > record_image::kLargestImage || journal.newLength > record_image::kLargestImage) {
        return std::nullopt;
    }
    const uint64_t common = std::min(journal.oldLength, journal.newLength);
    const uint32_t count = image::Get<uint32_t>(in, layout.rangeCount);
    const uint32_t cutOff = image::Get<uint32_t>(in, layout.cutOffLength);
    size_t at = layout.ranges;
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

bool Fits(const RecordFileJournal& journal, std::span<const uint8_t> image) {
    // The write puts its journal behind every byte it touches, and no step of it or of its settle
    // moves the journal: it is cut off whole.
    const uint64_t length = image.size();
    if (length != std::max(journal.oldLength, journal.newLength)) return false;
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

std::vector<uint8_t> Region(const record_image::ImageChange& change) {
    std::vector<uint8_t> region =
        EncodeWith(change.oldLength, change.newLength, change.ranges, change.cutOff, kFooterSize);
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
    return Region(change);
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

CommittedState Committed(std::span<const uint8_t> file) {
    CommittedState state;
    if (record_image::Verify(file) == record_image::kGood) return state;
    if (const std::optional<JournalInFile> found = JournalAtTheEnd(file)) {
        const RecordFileJournal& journal = found->journal;
        const std::span<const uint8_t> image = file.first(static_cast<size_t>(found->start));
        if (Fits(journal, image)) {
            // Under the mark the write was under way: the file is as it was. Without it, a stored
            // length of the journal's that checks out is a trailer in (the write's new one, or the
            // old one before the mark or once a settle put it back), and what lies behind it up to
            // the journal is what the write adds or cuts off: bytes of no record of the file.
            const std::optional<uint32_t> stored = StoredLength(image);
            if (!Marked(journal, image) && stored && (*stored == journal.newLength || *stored == journal.oldLength) &&
                TrailerIn(image, *stored)) {
                state.kind = CommittedState::Kind::Prefix;
                state.length = *stored;
                return state;
            }
            if (Marked(journal, image)) {
                // The file of before, as its own last finished write left it.
                state.kind = CommittedState::Kind::Before;
                state.image = ImageBefore(journal, image);
                if (record_image::Verify(state.image) != record_image::kGood) {
                    if (const std::optional<uint64_t> length = record_image::CommittedLength(state.image)) {
                        state.image.resize(static_cast<size_t>(*length));
                    }
                }
                return state;
            }
        }
    } else if (HoldsAMark(file)) {
        if (std::optional<std::vector<uint8_t>> afresh = UnderTheMark(file)) {
            state.kind = CommittedState::Kind::Afresh;
            state.image = std::move(*afresh);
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
