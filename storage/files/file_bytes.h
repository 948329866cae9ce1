// Reading a file, or the head of it, into memory in one read through the retrying file, with a
// bound on the file's size: no allocation is ever sized by a file beyond what its format can
// need, and no file exception or lack of memory reaches the caller. And writing a new file whole,
// on the disk before it is renamed into place.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class CFile;

enum class FileBytes {
    Read,      // the bytes are in the buffer
    NotRead,   // the file is missing, cannot be opened or could not be read whole
    TooLarge,  // the file is larger than the bound; nothing was read
};

// Reads the first `limit` bytes of a file (all of it when it is shorter) when the file is at
// most `largest` bytes long.
FileBytes ReadFileBytes(const char* path, uint64_t limit, uint64_t largest, std::vector<uint8_t>& bytes);
// The same from a file already open for reading, from its start; the file stays open.
FileBytes ReadOpenFileBytes(CFile& file, uint64_t limit, uint64_t largest, std::vector<uint8_t>& bytes);
// Creates (or empties) the file, writes the bytes and flushes them to the disk. False when any of
// it failed; the file may then hold part of the bytes.
bool WriteWholeFile(const char* path, std::span<const uint8_t> bytes);
