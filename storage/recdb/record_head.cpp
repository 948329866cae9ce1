/*
 * Parses record heads and checks that they lie within an image, so a record scan stops at a short
 * head, a length of 4 or less, or a record that runs past the end.
 */
#include "storage/recdb/record_head.h"

#include "storage/recdb/byte_image.h"

RecordHead ParseRecordHead(const uint8_t* raw, uint64_t position) {
    RecordHead head;
    head.position = position;
    head.tag = image::Get<uint8_t>(raw, 0);
    head.id = image::Get<uint8_t>(raw, 1);
    head.length = image::Get<uint16_t>(raw, 2);
    return head;
}

bool RecordHeadFits(uint64_t position, uint64_t size) {
    // position is checked first so that size - position cannot wrap.
    return position <= size && size - position >= RecordHead::kSize;
}

bool RecordFits(const RecordHead& head, uint64_t size) {
    return head.length > RecordHead::kSize && head.position <= size && head.length <= size - head.position;
}

bool RecordHeadInImage(const uint8_t* image, uint64_t size, uint64_t position, RecordHead& head) {
    if (!RecordHeadFits(position, size)) return false;
    const RecordHead found = ParseRecordHead(image + position, position);
    if (!RecordFits(found, size)) return false;
    head = found;
    return true;
}
