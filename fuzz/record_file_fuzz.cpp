// The record file read from its bytes: the file checks, then the one-pass fill of a list whose
// items repeat tags and ids with buffers of different sizes, as the system's readers ask; and
// the check a writer makes before it writes into the file.
#include <algorithm>
#include <cstring>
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

uint16_t Le16At(std::span<const uint8_t> image, size_t at) {
    return static_cast<uint16_t>(image[at] | image[at + 1] << 8);
}

uint32_t Le32At(std::span<const uint8_t> image, size_t at) {
    return static_cast<uint32_t>(image[at]) | static_cast<uint32_t>(image[at + 1]) << 8 |
           static_cast<uint32_t>(image[at + 2]) << 16 | static_cast<uint32_t>(image[at + 3]) << 24;
}

// The 35 bytes a writer puts first into a new file: sum 0, the header record, its own length 31
// as the stored length, the signature.
bool StartsAsANewFile(std::span<const uint8_t> image) {
    static constexpr uint8_t kNew[] = {0,   0,   0,   0,   0x81, 0,   31,  0,   31,  0,   0,   0,
                                       'O', 'S', 'T', 'R', 'E',  'L', ' ', 'F', 'O', 'R', ' ', 'W',
                                       'I', 'N', 'D', 'O', 'W',  'S', ' ', 'V', '1', '.', '0'};
    return image.size() >= sizeof kNew && std::equal(std::begin(kNew), std::end(kNew), image.begin());
}

// The check before a write, worked out here on its own: with a whole 31-byte header record of
// tag 0x81, it keeps all of a file whose records run whole to its end; the records of a file
// where only zeros follow them; and the records before one that runs past the end when the whole
// file verifies and no whole record inside that one ends at the end of the file, or the file
// verifies up to its stored length where that is the end of a record, or it starts with a new
// file's header (sum 0, stored length 31). Nothing otherwise. What is kept, given its trailer,
// checks out.
void CheckBeforeWrite(std::span<const uint8_t> image) {
    record_image::ImageRecordBytes bytes(image);
    const std::optional<uint64_t> keep = record_image::WritableLength(bytes);
    const uint64_t size = image.size();
    RecordHead head;
    uint64_t at = record_image::kHeaderRecordOffset;
    std::vector<uint64_t> ends;  // of the whole records, the header record's first
    while (RecordHeadInImage(image.data(), size, at, head)) {
        at = head.End();
        ends.push_back(at);
    }
    const bool headerWhole = size >= 35 && image[4] == 0x81 && Le16At(image, 6) == 31;
    const bool zerosBehind = std::all_of(image.begin() + static_cast<ptrdiff_t>(std::min<uint64_t>(at, size)),
                                         image.end(), [](uint8_t byte) { return byte == 0; });
    std::optional<uint64_t> expected;
    if (headerWhole && at == size) {
        expected = size;
    } else if (headerWhole && zerosBehind) {
        expected = at;
    } else if (headerWhole) {
        const bool runsPast = size - at < 4 || (Le16At(image, at + 2) > 4 && Le16At(image, at + 2) > size - at);
        bool holds = false;  // a whole record inside the one running past the end ends at the end
        for (uint64_t inside = at + 1; inside + 4 <= size; ++inside) {
            const uint16_t length = Le16At(image, inside + 2);
            if (length > 4 && inside + length == size) holds = true;
        }
        const uint32_t stored = Le32At(image, 8);
        const bool storedAtAnEnd = std::find(ends.begin(), ends.end(), stored) != ends.end();
        const bool verifiesWhole = record_image::Verify(image) == record_image::kGood;
        const bool verifiesToStored = storedAtAnEnd && record_image::Verify(image.first(stored)) == record_image::kGood;
        if (runsPast && ((verifiesWhole && !holds) || verifiesToStored || StartsAsANewFile(image))) expected = at;
    }
    if (keep != expected) __builtin_trap();

    const std::optional<std::vector<uint8_t>> written = record_image::ImageAsWritten(image);
    if (written.has_value() != keep.has_value()) __builtin_trap();
    if (!keep) return;
    if (*keep > size || *keep < 35) __builtin_trap();
    // As the next write leaves it before its records, the file checks out.
    if (written->size() != *keep || record_image::Verify(*written) != record_image::kGood) __builtin_trap();
    if (!std::equal(written->begin() + 12, written->end(), image.begin() + 12)) __builtin_trap();
}

}  // namespace

// The length a file's last finished write gave it, when one is found: shorter than the file, the
// file checks out up to there, and what lies behind is no record: a head of length 0 (zeros, or a
// journal's), or zeros and the start of a journal (this build's or the earlier build's) cut short,
// or zeros.
void CheckCommittedLength(std::span<const uint8_t> image) {
    const std::optional<uint64_t> length = record_image::CommittedLength(image);
    if (!length) return;
    if (*length >= image.size() || *length < 35 ||
        record_image::Verify(image.first(static_cast<size_t>(*length))) != record_image::kGood) {
        __builtin_trap();
    }
    std::span<const uint8_t> behind = image.subspan(static_cast<size_t>(*length));
    if (behind.size() >= 4 && behind[2] == 0 && behind[3] == 0) return;
    while (!behind.empty() && behind.front() == 0) behind = behind.subspan(1);
    const size_t compared = std::min<size_t>(behind.size(), 8);
    if (!behind.empty() && std::memcmp(behind.data(), record_image::kWriteJournalMagic, compared) != 0 &&
        std::memcmp(behind.data(), record_image::kEarlierWriteJournalMagic, compared) != 0) {
        __builtin_trap();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> image(data, size);
    ReadList(image);
    CheckCommittedLength(image);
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
