// The record file read from its bytes: the file checks, then the one-pass fill of a list whose
// items repeat tags and ids with buffers of different sizes, as the system's readers ask; and
// the check a writer makes before it writes into the file.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz_input.h"
#include "storage/recdb/record_head.h"
#include "storage/recdb/record_image.h"
#include "storage/recdb/record_write_check.h"

namespace {

struct Wanted {
    uint8_t tag;
    uint8_t id;
    int32_t capacity;
};

// Tags and ids of the system's record files (office table, setup files, the location template,
// data records and gap records), each with a small and a large buffer.
constexpr Wanted kWanted[] = {
    {'A', 0, 6000},   {'A', 0, 16}, {'P', 0, 1876},  {'P', 1, 8},     {112, 0, 12476}, {112, 1, 1876},
    {0x22, 1, 64000}, {0x22, 1, 2}, {0x22, 0xFF, 6}, {0x22, 0xFF, 6}, {'D', 0, 300},   {0xFF, 0, 65535},
};

void ReadList(std::span<const uint8_t> image) {
    std::vector<std::vector<uint8_t>> buffers;
    std::vector<RecordDescriptor> list(std::size(kWanted));
    for (size_t i = 0; i < list.size(); ++i) {
        buffers.emplace_back(static_cast<size_t>(kWanted[i].capacity));
        list[i].tag = kWanted[i].tag;
        list[i].id = kWanted[i].id;
        list[i].buffer = buffers.back().data();
        list[i].elementSize = 1;
        list[i].count = kWanted[i].capacity;
        list[i].next = i + 1 < list.size() ? &list[i + 1] : nullptr;
    }
    if (record_image::ReadList(image, list.data()) != 0) return;
    for (const RecordDescriptor& item : list) {
        if (item.bytesRead < 0 || item.bytesRead > item.count) __builtin_trap();
    }
}

// The check before a write: it keeps at most the whole file, always the 35-byte start and whole
// records up to that length. All of a file whose records run whole to its end, and those records
// of a file where only zeros follow them; less otherwise only when one record runs past the end,
// no whole record inside it ends at the end of the file, and the whole file verifies, or it
// verifies up to its stored length, the end of a record at or before the cut one. A file that
// verifies with whole records to its end is always kept whole. What is kept, given its trailer,
// checks out.
void CheckBeforeWrite(std::span<const uint8_t> image) {
    record_image::ImageRecordBytes bytes(image);
    const std::optional<uint64_t> keep = record_image::WritableLength(bytes);
    RecordHead head;
    uint64_t at = record_image::kHeaderRecordOffset;
    while (RecordHeadInImage(image.data(), image.size(), at, head)) at = head.End();
    if (record_image::Verify(image) == record_image::kGood && at == image.size() && image.size() >= 35 &&
        image[4] == 0x81 && image[6] == 31 && image[7] == 0 && keep != image.size()) {
        __builtin_trap();
    }
    const bool headerWhole = image.size() >= 35 && image[4] == 0x81 && image[6] == 31 && image[7] == 0;
    const bool zerosBehind = std::all_of(image.begin() + static_cast<ptrdiff_t>(std::min<uint64_t>(at, image.size())),
                                         image.end(), [](uint8_t byte) { return byte == 0; });
    if (headerWhole && at >= 35 && zerosBehind && keep != at) __builtin_trap();
    const std::optional<std::vector<uint8_t>> written = record_image::ImageAsWritten(image);
    if (written.has_value() != keep.has_value()) __builtin_trap();
    if (!keep) return;
    if (*keep > image.size() || *keep < 35) __builtin_trap();
    // As the next write leaves it before its records, the file checks out.
    if (written->size() != *keep || record_image::Verify(*written) != record_image::kGood) __builtin_trap();
    const std::span<const uint8_t> kept = image.first(static_cast<size_t>(*keep));
    uint64_t end = record_image::kHeaderRecordOffset;
    while (RecordHeadInImage(kept.data(), kept.size(), end, head)) end = head.End();
    if (end != kept.size()) __builtin_trap();
    if (*keep == image.size()) return;
    if (at != *keep) __builtin_trap();  // only zeros, or the one record that runs past the end, go
    if (zerosBehind) return;
    // No whole record inside the cut one ends at the end of the file.
    for (size_t inside = static_cast<size_t>(*keep) + 1; inside + 4 <= image.size(); ++inside) {
        const size_t length = static_cast<size_t>(image[inside + 2]) | static_cast<size_t>(image[inside + 3]) << 8;
        if (length > 4 && inside + length == image.size()) __builtin_trap();
    }
    if (record_image::Verify(image) == record_image::kGood) return;
    const uint32_t stored = static_cast<uint32_t>(image[8]) | static_cast<uint32_t>(image[9]) << 8 |
                            static_cast<uint32_t>(image[10]) << 16 | static_cast<uint32_t>(image[11]) << 24;
    if (stored > *keep || record_image::Verify(image.first(stored)) != record_image::kGood) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> image(data, size);
    ReadList(image);
    // The same bytes with their trailer put right reach the record scan.
    const std::vector<uint8_t> fixed = fuzz::WithRightTrailer(image);
    ReadList(fixed);
    CheckBeforeWrite(image);
    CheckBeforeWrite(fixed);
    RecordHead head;
    for (uint64_t at = record_image::kHeaderRecordOffset; RecordHeadInImage(fixed.data(), fixed.size(), at, head);
         at = head.End()) {
        if (head.End() > fixed.size()) __builtin_trap();
    }
    return 0;
}
