// The head of a record in a record file: tag, id and the 16-bit length of the whole record, its
// 4 head bytes included, followed by the payload. A head whose length is 4 or less, or a record
// that would run past the end of the file or image, ends the record sequence.
#pragma once

#include <cstddef>
#include <cstdint>

struct RecordHead {
    static constexpr size_t kSize = 4;

    uint64_t position = 0;  // of the head
    uint8_t tag = 0;
    uint8_t id = 0;
    uint16_t length = 0;  // of the whole record, head included

    uint32_t PayloadLength() const { return length - kSize; }
    uint64_t PayloadPosition() const { return position + kSize; }
    uint64_t End() const { return position + length; }
};

// The head in the 4 bytes at `raw`, for a record at `position`.
RecordHead ParseRecordHead(const uint8_t* raw, uint64_t position);
// True when a whole head fits at `position` of `size` bytes.
bool RecordHeadFits(uint64_t position, uint64_t size);
// True when the head starts a record (length above 4) that lies wholly within `size` bytes.
bool RecordFits(const RecordHead& head, uint64_t size);
// The head at `position` of an image of `size` bytes; false when the sequence ends there.
bool RecordHeadInImage(const uint8_t* image, uint64_t size, uint64_t position, RecordHead& head);
