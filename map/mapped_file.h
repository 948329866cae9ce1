// MappedFile: a file held open for reading whose byte ranges are mapped into memory rather than
// read: the bytes stay the file's own pages, which the system reads in as they are touched and
// may drop again, so a large picture costs address space but no copy. While it is held others
// may read, rename or delete the file, but not change it under the mapping.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() { Close(); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool Open(const char* path);
    void Close();
    uint64_t Size() const { return size_; }
    // Reads up to `count` bytes from `offset`; the number read.
    size_t Read(uint64_t offset, void* buffer, size_t count);
    size_t ReadHead(void* buffer, size_t count) { return Read(0, buffer, count); }
    // Maps `length` bytes from `offset` (the range mapped before is let go); the first byte, or
    // null when the range lies beyond the file or the process has no room for it.
    const uint8_t* Map(uint64_t offset, uint64_t length);

private:
    void Unmap();

    HANDLE file_ = INVALID_HANDLE_VALUE;
    uint64_t size_ = 0;
    HANDLE mapping_ = nullptr;
    void* view_ = nullptr;  // starts at the allocation granularity below the offset
};
