#include "storage/recdb/record_write_check.h"

#include <algorithm>
#include <cstring>

#include "storage/recdb/record_head.h"
#include "storage/recdb/record_image.h"

namespace record_image {

namespace {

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

std::optional<uint64_t> WritableLength(RecordFileBytes& bytes) {
    const uint64_t size = bytes.Size();
    RecordHead head;
    // The header record as every file starts: the other records follow it.
    if (!WholeRecordAt(bytes, kHeaderRecordOffset, size, head) || head.tag != kHeaderTag ||
        head.length != kHeaderRecordLength) {
        return std::nullopt;
    }
    uint64_t end = head.End();
    while (WholeRecordAt(bytes, end, size, head)) end = head.End();
    if (end == size) {
        if (VerifyFirst(bytes, size) != kGood) return std::nullopt;
        return size;
    }
    if (!RunsPastTheEnd(bytes, end, size)) return std::nullopt;
    if (VerifyFirst(bytes, size) != kGood && VerifyFirst(bytes, end) != kGood) return std::nullopt;
    return end;
}

}  // namespace record_image
