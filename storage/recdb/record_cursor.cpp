#include "storage/recdb/record_cursor.h"

#include "storage/recdb/byte_image.h"

namespace {
bool HeadFits(uint64_t position, uint64_t size) { return position <= size && size - position >= RecordHead::kSize; }
}  // namespace

RecordHead ParseRecordHead(const uint8_t* raw, uint64_t position) {
    RecordHead head;
    head.position = position;
    head.tag = image::Get<uint8_t>(raw, 0);
    head.id = image::Get<uint8_t>(raw, 1);
    head.length = image::Get<uint16_t>(raw, 2);
    return head;
}

bool RecordFits(const RecordHead& head, uint64_t size) {
    return head.length > RecordHead::kSize && head.position <= size && head.length <= size - head.position;
}

bool RecordHeadInImage(const uint8_t* image, uint64_t size, uint64_t position, RecordHead& head) {
    if (!HeadFits(position, size)) return false;
    const RecordHead found = ParseRecordHead(image + position, position);
    if (!RecordFits(found, size)) return false;
    head = found;
    return true;
}

RecordCursor::RecordCursor(CFile& file, uint64_t position)
    : file_(file), position_(position), size_(file.GetLength()) {}

bool RecordCursor::Next(RecordHead& head) {
    if (!HeadFits(position_, size_)) return false;
    uint8_t raw[RecordHead::kSize];
    file_.Seek(static_cast<int64_t>(position_), CFile::begin);
    if (file_.Read(raw, sizeof raw) != sizeof raw) return false;
    const RecordHead found = ParseRecordHead(raw, position_);
    if (!RecordFits(found, size_)) return false;
    head = found;
    position_ = head.End();
    return true;
}
