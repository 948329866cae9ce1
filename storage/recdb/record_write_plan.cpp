#include "storage/recdb/record_write_plan.h"

#include <algorithm>
#include <cstring>

#include "storage/recdb/byte_image.h"
#include "storage/recdb/record_head.h"
#include "storage/recdb/record_write_check.h"

namespace record_image {

namespace {

// The largest payload a record carries: its length is a 16-bit count of the head too.
constexpr int64_t kMaxPayload = 65535 - static_cast<int64_t>(RecordHead::kSize);
// Differing runs closer than this are written (and journaled) as one.
constexpr uint64_t kJoinGap = 64;

// The record's bytes: head {tag, id, length} and the payload from the item's buffer.
std::vector<uint8_t> RecordOf(const RecordDescriptor& item, int64_t payload) {
    std::vector<uint8_t> record(static_cast<size_t>(payload) + RecordHead::kSize);
    image::Put<uint8_t>(record.data(), 0, item.tag);
    image::Put<uint8_t>(record.data(), 1, item.id);
    image::Put<uint16_t>(record.data(), 2, static_cast<uint16_t>(payload + RecordHead::kSize));
    image::PutBytes(record.data(), RecordHead::kSize, item.buffer, static_cast<size_t>(payload));
    return record;
}

// Where the item's record goes with the replace flag: the first record of its tag, id and payload
// length, those of other lengths met before it marked deleted; the end of the image otherwise.
// The header record, which every reader checks first, is never one of them.
uint64_t PlaceForReplace(std::vector<uint8_t>& out, const RecordDescriptor& item, int64_t payload) {
    RecordHead head;
    for (uint64_t position = kNewFileLength; RecordHeadInImage(out.data(), out.size(), position, head);
         position = head.End()) {
        if (head.tag != item.tag || head.id != item.id) continue;
        if (head.PayloadLength() == payload) return head.position;
        out[static_cast<size_t>(head.position)] = 0xFF;
    }
    return out.size();
}

// The first offset in [from, to) where the images differ, or `to`.
uint64_t FirstDifference(std::span<const uint8_t> before, std::span<const uint8_t> after, uint64_t from, uint64_t to) {
    const auto first = before.begin() + static_cast<ptrdiff_t>(from);
    const auto last = before.begin() + static_cast<ptrdiff_t>(to);
    return from + static_cast<uint64_t>(std::mismatch(first, last, after.begin() + static_cast<ptrdiff_t>(from)).first -
                                        first);
}

// Adds to `ranges` the runs of differing bytes of [from, to), joining runs less than kJoinGap
// apart. With `chunked`, the runs are of whole kJoinGap-byte chunks from `from` (equal bytes in a
// chunk with a difference go with it), which is found a chunk at a time.
void AddDifferences(std::span<const uint8_t> before, std::span<const uint8_t> after, uint64_t from, uint64_t to,
                    bool chunked, std::vector<ChangedRange>& ranges) {
    const auto chunkDiffers = [&](uint64_t at) {
        const size_t size = static_cast<size_t>(std::min(kJoinGap, to - at));
        return std::memcmp(before.data() + at, after.data() + at, size) != 0;
    };
    for (uint64_t start = FirstDifference(before, after, from, to); start < to;) {
        uint64_t end = start + 1;
        if (chunked) {
            start = from + (start - from) / kJoinGap * kJoinGap;
            end = start;
            while (end < to && chunkDiffers(end)) end = std::min(to, end + kJoinGap);
        } else {
            // The run ends where kJoinGap equal bytes follow its last difference (or at `to`).
            for (;;) {
                const uint64_t gapEnd = std::min(to, end + kJoinGap);
                const uint64_t next = FirstDifference(before, after, end, gapEnd);
                if (next == gapEnd) break;
                end = next + 1;
            }
        }
        ChangedRange range;
        range.offset = start;
        range.before.assign(before.begin() + static_cast<ptrdiff_t>(start),
                            before.begin() + static_cast<ptrdiff_t>(end));
        range.after.assign(after.begin() + static_cast<ptrdiff_t>(start), after.begin() + static_cast<ptrdiff_t>(end));
        ranges.push_back(std::move(range));
        start = FirstDifference(before, after, end, to);
    }
}

}  // namespace

std::optional<std::vector<uint8_t>> ImageAfterWrite(std::span<const uint8_t> before, const RecordDescriptor* list,
                                                    bool replace) {
    std::vector<uint8_t> out;
    if (before.empty()) {
        const std::array<uint8_t, kNewFileLength> header = NewFileHeader();
        out.assign(header.begin(), header.end());
    } else {
        ImageRecordBytes bytes(before);
        const std::optional<uint64_t> keep = WritableLength(bytes);
        if (!keep) return std::nullopt;
        out.assign(before.begin(), before.begin() + static_cast<ptrdiff_t>(*keep));
    }
    for (const RecordDescriptor* item = list; item; item = item->next) {
        const int64_t payload = Capacity(item->buffer, item->elementSize, item->count);
        if (payload <= 0 || payload > kMaxPayload) return std::nullopt;
        const uint64_t position = replace ? PlaceForReplace(out, *item, payload) : out.size();
        const std::vector<uint8_t> record = RecordOf(*item, payload);
        if (position + record.size() > kLargestImage) return std::nullopt;
        if (position + record.size() > out.size()) out.resize(static_cast<size_t>(position + record.size()));
        std::copy(record.begin(), record.end(), out.begin() + static_cast<ptrdiff_t>(position));
    }
    image::Put<uint32_t>(out.data(), kLengthOffset, static_cast<uint32_t>(out.size()));
    image::Put<uint32_t>(out.data(), kSumOffset,
                         AddBytes(0, std::span<const uint8_t>(out).subspan(kHeaderRecordOffset)));
    return out;
}

ImageChange ChangeBetween(std::span<const uint8_t> before, std::span<const uint8_t> after) {
    ImageChange change;
    change.oldLength = before.size();
    change.newLength = after.size();
    const uint64_t common = std::min(change.oldLength, change.newLength);
    const uint64_t header = std::min<uint64_t>(common, kNewFileLength);
    AddDifferences(before, after, 0, header, false, change.ranges);
    AddDifferences(before, after, header, common, true, change.ranges);
    if (change.newLength < change.oldLength) {
        change.cutOff.assign(before.begin() + static_cast<ptrdiff_t>(change.newLength), before.end());
    }
    return change;
}

}  // namespace record_image
