// One record-file write worked out in memory before a byte of the file changes: the image the
// write leaves (WriteRecordList's rules applied to the file's bytes) and the bytes that differ
// between the two, which is all the write puts on the disk and all its journal must keep. Pure
// functions over byte spans, so they are fuzzed on memory images.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "storage/recdb/record_image.h"

namespace record_image {

// The image a write of `list` leaves of a file whose bytes are `before` (empty: a new or empty
// file, which is given its 35-byte header first). Without `replace` each item's record goes at the
// end; with it, over the first record behind the header record of the same tag, id and payload
// length, records of that tag and id with another length met before it being marked deleted (tag
// 0xFF), or at the end when there is none. Records the items wrote earlier in the list count as
// the file's. What the write check keeps of the file (CheckForWrite) is where the records go: zeros and a record cut
// short behind it are cut off. Then the length at offset 8 and the sum at offset 0. None when
// the check refuses the file, an item is empty, larger than a record holds or has no buffer, or
// the image would outgrow kLargestImage.
std::optional<std::vector<uint8_t>> ImageAfterWrite(std::span<const uint8_t> before, const RecordDescriptor* list,
                                                    bool replace);

// Bytes inside a file that a change overwrites: what they held and what they get.
struct ChangedRange {
    uint64_t offset = 0;
    std::vector<uint8_t> before;
    std::vector<uint8_t> after;  // as long as `before`
};

// What turns the image `before` into `after`: the runs of bytes that differ inside the shorter
// of the two (inside the 35-byte file header exactly, with runs a few equal bytes apart joined;
// behind it as whole 64-byte chunks counted from the header's end, equal bytes in a chunk that
// differs included), the bytes `after` adds behind the end of `before`, and the bytes of `before`
// behind the end of `after` (cut off).
struct ImageChange {
    uint64_t oldLength = 0;
    uint64_t newLength = 0;
    std::vector<ChangedRange> ranges;  // ascending, not overlapping
    std::vector<uint8_t> cutOff;       // before[newLength, oldLength)
};
ImageChange ChangeBetween(std::span<const uint8_t> before, std::span<const uint8_t> after);

}  // namespace record_image
