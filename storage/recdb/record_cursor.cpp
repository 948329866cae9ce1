/*
 * Reads record heads one after another from a file: each Next seeks to the cursor, parses the head
 * there, and advances the cursor to the record's end only when the whole record fits within the
 * bound.
 */
#include "storage/recdb/record_cursor.h"

RecordCursor::RecordCursor(CFile& file, uint64_t position)
    : file_(file), position_(position), size_(file.GetLength()) {}

RecordCursor::RecordCursor(CFile& file, uint64_t position, uint64_t size)
    : file_(file), position_(position), size_(size) {}

bool RecordCursor::Next(RecordHead& head) {
    if (!RecordHeadFits(position_, size_)) return false;
    uint8_t raw[RecordHead::kSize];
    file_.Seek(static_cast<int64_t>(position_), CFile::begin);
    if (file_.Read(raw, sizeof raw) != sizeof raw) return false;
    const RecordHead found = ParseRecordHead(raw, position_);
    if (!RecordFits(found, size_)) return false;
    head = found;
    position_ = head.End();
    return true;
}
