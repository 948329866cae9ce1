#include "storage/recdb/record_write_check.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "storage/recdb/byte_image.h"
#include "storage/recdb/record_head.h"
#include "storage/recdb/record_image.h"

namespace record_image {

namespace {

constexpr size_t kZeroChunk = 65536;
// More bytes than a record cut short can leave: its length, head included, is a 16-bit count.
constexpr uint64_t kLargestCut = 65535;

// The head of the record at `position` when that record lies wholly within the file.
bool WholeRecordAt(RecordFileBytes& bytes, uint64_t position, uint64_t size, RecordHead& head) {
    uint8_t raw[RecordHead::kSize];
    if (!RecordHeadFits(position, size) || !bytes.Read(position, raw)) return false;
    const RecordHead found = ParseRecordHead(raw, position);
    if (!RecordFits(found, size)) return false;
    head = found;
    return true;
}

// True when the bytes from `end` to `size` start one record that runs past the end of the file:
// a head cut short, or a whole head whose record needs more bytes than remain.
bool RunsPastTheEnd(RecordFileBytes& bytes, uint64_t end, uint64_t size) {
    if (end >= size) return false;
    if (!RecordHeadFits(end, size)) return true;
    uint8_t raw[RecordHead::kSize];
    if (!bytes.Read(end, raw)) return false;
    const RecordHead head = ParseRecordHead(raw, end);
    return head.length > RecordHead::kSize && head.length > size - end;
}

// True when every byte from `from` to `size` is zero.
bool AllZeroFrom(RecordFileBytes& bytes, uint64_t from, uint64_t size) {
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<uint64_t>(size - from, kZeroChunk)));
    for (uint64_t at = from; at < size;) {
        const std::span<uint8_t> part(chunk.data(), static_cast<size_t>(std::min<uint64_t>(size - at, chunk.size())));
        if (!bytes.Read(at, part)) return false;
        if (std::any_of(part.begin(), part.end(), [](uint8_t byte) { return byte != 0; })) return false;
        at += part.size();
    }
    return true;
}

// True when, inside the cut-short record that starts at `cut`, a whole record ends exactly at
// the end of the file: under a trailer that holds over the whole file, the last of records a
// reader may still need, behind a broken length, rather than the rest of one record a write cut
// short. (Whole records run on to the end from somewhere inside exactly when the last of them
// does.) The bytes from `cut` on are fewer than one record's length.
bool HoldsRecordsToTheEnd(RecordFileBytes& bytes, uint64_t cut, uint64_t size) {
    const size_t count = static_cast<size_t>(size - cut);
    if (count > kLargestCut) return true;
    std::vector<uint8_t> tail(count);
    if (!bytes.Read(cut, tail)) return true;
    for (size_t at = 1; at + RecordHead::kSize <= count; ++at) {
        const RecordHead head = ParseRecordHead(tail.data() + at, at);
        if (head.length > RecordHead::kSize && head.End() == count) return true;
    }
    return false;
}

// True when the file starts with the 35 bytes a writer puts first into a new file: no write into
// it has got as far as its trailer yet.
bool StartsAsANewFile(RecordFileBytes& bytes) {
    const std::array<uint8_t, kNewFileLength> expected = NewFileHeader();
    std::array<uint8_t, kNewFileLength> found{};
    return bytes.Read(0, found) && found == expected;
}

}  // namespace

bool ImageRecordBytes::Read(uint64_t offset, std::span<uint8_t> out) {
    if (offset > image_.size() || out.size() > image_.size() - offset) return false;
    std::memcpy(out.data(), image_.data() + offset, out.size());
    return true;
}

uint32_t ImageRecordBytes::Sum(uint64_t end) {
    if (end <= kHeaderRecordOffset || end > image_.size()) return 0;
    return AddBytes(0, image_.subspan(kHeaderRecordOffset, static_cast<size_t>(end - kHeaderRecordOffset)));
}

int VerifyFirst(RecordFileBytes& bytes, uint64_t length) {
    const uint32_t sum = bytes.Sum(length);
    uint8_t head[kVerifiedHead] = {};
    const size_t want = static_cast<size_t>(std::min<uint64_t>(length, sizeof head));
    const size_t got = bytes.Read(0, std::span<uint8_t>(head, want)) ? want : 0;
    return VerifyHead(sum, length, std::span<const uint8_t>(head, got));
}

std::optional<WritableFile> CheckForWrite(RecordFileBytes& bytes) {
    const uint64_t size = bytes.Size();
    RecordHead head;
    // The header record as every file starts: the other records follow it.
    if (!WholeRecordAt(bytes, kHeaderRecordOffset, size, head) || head.tag != kHeaderTag ||
        head.length != kHeaderRecordLength) {
        return std::nullopt;
    }
    uint8_t rawLength[4];
    if (!bytes.Read(kLengthOffset, rawLength)) return std::nullopt;
    const uint64_t storedLength = image::Get<uint32_t>(rawLength, 0);
    // Whether the stored length falls on the end of a whole record (the header record's first).
    bool storedAtARecordEnd = storedLength == head.End();
    uint64_t end = head.End();
    while (WholeRecordAt(bytes, end, size, head)) {
        end = head.End();
        if (end == storedLength) storedAtARecordEnd = true;
    }
    // Whole records to the end: the trailer may be stale or half rewritten, and a new one loses
    // nothing.
    if (end == size) return WritableFile{size, false};
    // Zeros behind the records: a file made longer than what reached the disk.
    if (AllZeroFrom(bytes, end, size)) return WritableFile{end, true};
    if (!RunsPastTheEnd(bytes, end, size)) return std::nullopt;
    // The last record runs past the end. Under a trailer over the whole file readers take the
    // file: the record goes only when it is the rest of one record, not records a broken length
    // hides.
    if (VerifyFirst(bytes, size) == kGood) {
        if (HoldsRecordsToTheEnd(bytes, end, size)) return std::nullopt;
        return WritableFile{end, false};
    }
    // The trailer of before a write that appended everything behind the stored length, or no
    // trailer yet behind the header a first write puts down: readers refuse such a file, so what
    // runs past the end is no reader's.
    if (storedAtARecordEnd && VerifyFirst(bytes, storedLength) == kGood) return WritableFile{end, false};
    if (StartsAsANewFile(bytes)) return WritableFile{end, false};
    return std::nullopt;
}

std::optional<uint64_t> WritableLength(RecordFileBytes& bytes) {
    const std::optional<WritableFile> file = CheckForWrite(bytes);
    if (!file) return std::nullopt;
    return file->keep;
}

bool JournalOrZerosAt(std::span<const uint8_t> image, uint64_t at) {
    if (!RecordHeadFits(at, image.size())) return false;
    const uint8_t* head = image.data() + static_cast<size_t>(at);
    return std::all_of(head, head + RecordHead::kSize, [](uint8_t byte) { return byte == 0; }) ||
           std::memcmp(head, kWriteJournalMagic, RecordHead::kSize) == 0;
}

std::optional<uint64_t> CommittedLength(std::span<const uint8_t> image) {
    uint32_t stored = 0;
    if (!image::TryGet(image, kLengthOffset, stored) || stored >= image.size() || stored < kNewFileLength) {
        return std::nullopt;
    }
    if (Verify(image.first(stored)) != kGood) return std::nullopt;
    if (JournalOrZerosAt(image, stored)) return uint64_t{stored};
    // Fewer than 4 zeros where the file grows, then the start of a journal cut short (its own, or
    // the earlier build's).
    size_t at = stored;
    while (at < image.size() && image[at] == 0) ++at;
    if (at < image.size()) {
        const size_t compared = std::min(sizeof kWriteJournalMagic, image.size() - at);
        if (std::memcmp(image.data() + at, kWriteJournalMagic, compared) == 0 ||
            std::memcmp(image.data() + at, kEarlierWriteJournalMagic, compared) == 0) {
            return uint64_t{stored};
        }
        return std::nullopt;
    }
    // Zeros alone, fewer than a head, only behind the end of a whole record: they hold nothing of one.
    RecordHead head;
    uint64_t end = kHeaderRecordOffset;
    while (end < stored && RecordHeadInImage(image.data(), image.size(), end, head)) end = head.End();
    if (end != stored) return std::nullopt;
    return uint64_t{stored};
}

std::optional<std::vector<uint8_t>> ImageAsWritten(std::span<const uint8_t> fileImage) {
    ImageRecordBytes bytes(fileImage);
    const std::optional<uint64_t> keep = WritableLength(bytes);
    if (!keep) return std::nullopt;
    std::vector<uint8_t> written(fileImage.begin(), fileImage.begin() + static_cast<ptrdiff_t>(*keep));
    image::Put<uint32_t>(written.data(), kLengthOffset, static_cast<uint32_t>(written.size()));
    image::Put<uint32_t>(written.data(), kSumOffset,
                         AddBytes(0, std::span<const uint8_t>(written).subspan(kHeaderRecordOffset)));
    return written;
}

}  // namespace record_image
