// UndoableWrite: the writes of one change to an open file, each of which first keeps the bytes
// it covers, so that a change that fails part way (a full disk, an I/O error) is taken back whole:
// the file gets its old bytes and its old length again. Only bytes inside the file's length of
// before the change are kept, so taking the change back never needs more room than the file had.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "classlib/cfile.h"

class UndoableWrite {
public:
    // `file` is open for reading and writing; its length now is the one Undo gives back.
    explicit UndoableWrite(CFile& file);
    UndoableWrite(const UndoableWrite&) = delete;
    UndoableWrite& operator=(const UndoableWrite&) = delete;

    // Writes `bytes` at `position`, after keeping what they cover of the old file. Throws what
    // the file throws (CFileException), or std::bad_alloc.
    void Write(uint64_t position, std::span<const uint8_t> bytes);
    // Cuts the file to `length`, after keeping what that cuts of the old file. Meant as a
    // change's last step: putting cut bytes back needs room again.
    void SetLength(uint64_t length);

    // Puts back every kept byte, last change first, and the old length. Throws nothing; false
    // when some of it could not be put back.
    bool Undo() noexcept;

    uint64_t OldLength() const { return oldLength_; }

private:
    struct Kept {
        uint64_t position;
        std::vector<uint8_t> bytes;
    };
    // Keeps the old bytes of [position, position + count) that lie inside the old length.
    void Keep(uint64_t position, uint64_t count);

    CFile& file_;
    uint64_t oldLength_;
    std::vector<Kept> kept_;
};
