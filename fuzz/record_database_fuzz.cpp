// A record database from its files' bytes: the ".idx" header and entries, the ".nmx" entries,
// the data files' headers and record headers, and the walk in index order over the data files
// held in memory, with a location-sized and a zone-sized buffer.
// Input: parts (fuzz_input.h) ".idx", ".nmx", then data files ".000", ".001", ...
#include <optional>
#include <vector>

#include "fuzz_input.h"
#include "storage/recdb/record_index.h"
#include "storage/recdb/record_walk.h"

namespace {

// At most eight data files are taken, so the input splits into ten parts at most: the ".idx", the
// ".nmx" and eight data files.
constexpr size_t kMostDataFiles = 8;
// The walk runs once for each of these buffer capacities, including a capacity of 0.
constexpr int kCapacities[] = {12476, 49, 0};

// Files shorter than a header are skipped. Entries are decoded from the header's end while a whole
// entry fits, and any trailing partial entry is ignored.
void DecodeEntries(std::span<const uint8_t> file, int entrySize, bool names) {
    if (file.size() < static_cast<size_t>(recdb::kHeaderSize)) return;
    const recdb::FileHeader header = recdb::DecodeHeader(file.data());
    (void)recdb::VersionTimes100(header.version);
    for (size_t at = recdb::kHeaderSize; at + static_cast<size_t>(entrySize) <= file.size(); at += entrySize) {
        if (names) {
            const recdb::NameEntry entry = recdb::DecodeNameEntry(file.data() + at);
            if (entry.description.size() >= recdb::kDescriptionWidth + 1) __builtin_trap();
        } else {
            const recdb::IndexEntry entry = recdb::DecodeIndexEntry(file.data() + at);
            if (entry.key.size() > recdb::kKeyWidth) __builtin_trap();
        }
    }
}

// Each step moves past a record header and its allocated bytes. A negative size, or one larger
// than what remains, stops the walk: with 100 bytes, at 40 and allocated 70, 70 > 60 breaks.
void DecodeRecordHeaders(std::span<const uint8_t> data, int64_t indexLength, int64_t namesLength) {
    if (data.size() < static_cast<size_t>(recdb::kHeaderSize)) return;
    (void)recdb::DecodeHeader(data.data());
    // Records one after another, as appended.
    for (int64_t at = recdb::kHeaderSize; at + recdb::kRecordHeaderSize <= static_cast<int64_t>(data.size());) {
        const recdb::RecordHeader header = recdb::DecodeRecordHeader(data.data() + at);
        (void)recdb::IsEntryOffset(header.indexOffset, recdb::kIndexEntrySize, indexLength);
        (void)recdb::IsEntryOffset(header.nameOffset, recdb::kNameEntrySize, namesLength);
        if (header.allocated < 0 || header.allocated > static_cast<int64_t>(data.size()) - at) break;
        at += recdb::kRecordHeaderSize + header.allocated;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzz::SplitParts(data, size, 2 + kMostDataFiles);
    if (parts.empty()) return 0;
    const std::span<const uint8_t> index = parts[0];
    const std::span<const uint8_t> names = parts.size() > 1 ? parts[1] : std::span<const uint8_t>();
    DecodeEntries(index, recdb::kIndexEntrySize, false);
    DecodeEntries(names, recdb::kNameEntrySize, true);

    // An empty part becomes an empty optional, so every data file keeps its place by number (part
    // i is file i - 2).
    std::vector<std::optional<std::vector<uint8_t>>> images;
    for (size_t i = 2; i < parts.size(); ++i) {
        DecodeRecordHeaders(parts[i], static_cast<int64_t>(index.size()), static_cast<int64_t>(names.size()));
        if (parts[i].empty()) {
            images.emplace_back();
        } else {
            images.emplace_back(std::vector<uint8_t>(parts[i].begin(), parts[i].end()));
        }
    }
    recdb::ImageWalkSource source(images);
    for (const int capacity : kCapacities) {
        // The buffer has one byte beyond the capacity, so even capacity 0 has a valid pointer.
        std::vector<uint8_t> buffer(static_cast<size_t>(capacity) + 1);
        int64_t position = 0;
        int64_t last = 0;
        while (recdb::NextWalkRecord(index, position, source, buffer.data(), capacity)) {
            // Each record must move the position forward and keep it within the index. This
            // ensures every walk ends, since position starts at 0 and is bounded.
            if (position <= last || position > static_cast<int64_t>(index.size())) __builtin_trap();
            last = position;
        }
    }
    return 0;
}
