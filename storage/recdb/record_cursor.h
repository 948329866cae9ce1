// Walking the records of an open record file head by head (record_head.h): a head whose length
// is 4 or less, or a record that would run past the end of the file, ends the sequence.
#pragma once

#include <cstdint>

#include "classlib/cfile.h"
#include "storage/recdb/record_head.h"

// Head by head through an open file, from a position; the file's length at construction bounds
// every record.
class RecordCursor {
public:
    RecordCursor(CFile& file, uint64_t position);
    // The same, with records bounded by `size` bytes rather than the file's length.
    RecordCursor(CFile& file, uint64_t position, uint64_t size);

    // Reads the head at the cursor and moves the cursor past its record; false at the end of
    // the sequence. Leaves the file positioned after the head.
    bool Next(RecordHead& head);

private:
    CFile& file_;
    uint64_t position_;
    uint64_t size_;
};
