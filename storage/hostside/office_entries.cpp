/*
 * Decodes the office table from a record file image into a caller's 6000-byte buffer, then forces
 * a zero into the last byte of every code and name.
 */
#include "storage/hostside/office_entries.h"

#include <cstring>

#include "storage/recdb/record_image.h"

namespace office_entries {

bool Read(std::span<const uint8_t> file, uint8_t* entries) {
    std::memset(entries, 0, kTableSize);
    RecordDescriptor item;
    item.tag = kRecordTag;
    item.id = kRecordId;
    item.buffer = entries;
    item.elementSize = kEntrySize;
    item.count = kOfficeCount;
    // A failed read, or one that found the record but took no bytes, counts as no table.
    const bool read = record_image::ReadList(file, &item) == 0 && item.bytesRead > 0;
    if (!read) std::memset(entries, 0, kTableSize);
    for (int office = 0; office < kOfficeCount; ++office) {
        uint8_t* entry = entries + office * kEntrySize;
        entry[kCodeWidth - 1] = 0;
        entry[kEntrySize - 1] = 0;
    }
    return read;
}

}  // namespace office_entries
