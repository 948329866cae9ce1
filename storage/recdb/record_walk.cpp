/*
 * Gives the walk over a record database its byte source and its step. ImageWalkSource answers byte
 * requests from in-memory data file images, giving an empty span when the bytes are out of range.
 * NextWalkRecord reads whole 24-byte index entries from a position, fetches each live entry's
 * record header and then its payload through the source, and copies the first record that fits and
 * passes its checksum into the caller's buffer. The caller keeps `position` between calls, so
 * repeated calls visit the index in order.
 */
#include "storage/recdb/record_walk.h"

#include <cstring>

#include "storage/recdb/record_index.h"

namespace recdb {

std::span<const uint8_t> ImageWalkSource::Bytes(int number, int64_t offset, size_t count) {
    if (number < 0 || static_cast<size_t>(number) >= images_.size() || !images_[static_cast<size_t>(number)]) {
        return {};
    }
    const std::vector<uint8_t>& image = *images_[static_cast<size_t>(number)];
    // Comparing size minus offset against count means offset + count is never formed, so it cannot
    // overflow.
    if (offset < 0 || static_cast<uint64_t>(offset) > image.size() ||
        image.size() - static_cast<size_t>(offset) < count) {
        return {};
    }
    return std::span<const uint8_t>(image.data() + offset, count);
}

bool NextWalkRecord(std::span<const uint8_t> index, int64_t& position, WalkDataSource& data, void* buffer,
                    int capacity) {
    // Positions before the header, 0 included, move to the first entry.
    if (position < kHeaderSize) position = kHeaderSize;
    const int64_t end = static_cast<int64_t>(index.size());
    // Only whole entries are read; a partial entry at the end ends the walk.
    while (position <= end - kIndexEntrySize) {
        const IndexEntry entry = DecodeIndexEntry(index.data() + position);
        // Advanced before the checks, so a skipped entry is never read again.
        position += kIndexEntrySize;
        // An entry without a key is none the database wrote whole (a power cut can leave the second
        // part of an appended entry without its first).
        if (entry.deleted != 0 || entry.key.empty() || entry.headerOffset < kHeaderSize) continue;
        const std::span<const uint8_t> head = data.Bytes(entry.fileNumber, entry.headerOffset, kRecordHeaderSize);
        if (head.size() != static_cast<size_t>(kRecordHeaderSize)) continue;
        const RecordHeader header = DecodeRecordHeader(head.data());
        // A record larger than capacity, or a missing buffer, skips only this entry; the walk goes
        // on.
        if (!buffer || header.size < 0 || header.size > capacity) continue;
        const std::span<const uint8_t> record = data.Bytes(
            entry.fileNumber, int64_t{entry.headerOffset} + kRecordHeaderSize, static_cast<size_t>(header.size));
        if (record.size() != static_cast<size_t>(header.size) || RecordChecksum(record) != header.checksum) continue;
        if (!record.empty()) std::memcpy(buffer, record.data(), record.size());
        return true;
    }
    // Left at the end, so later calls return false at once.
    position = end;
    return false;
}

}  // namespace recdb
