// Reading a file, or the head of it, into memory in one read through the retrying file, with a
// bound on the file's size: no allocation is ever sized by a file beyond what its format can
// need, and no file exception or lack of memory reaches the caller. And writing a file whole, on
// the disk before it is renamed into place, so that a writer stopped at any moment leaves the
// file as it was or as it is after, never a part of either.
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
// Creates (or empties) the file, opened for this writer alone, writes the bytes and flushes them to
// the disk. False when any of it failed; the file may then hold part of the bytes.
bool WriteWholeFile(const char* path, std::span<const uint8_t> bytes);
// Replaces a file (or makes it) with the bytes given, in one step: writes them whole under
// `staged`, a name beside it that only this kind of writer uses, flushes them to the disk and
// renames that over `path` (ReplaceFileWhenFree: a few tries while a reader holds the file).
// True once the file holds the bytes; false with the file as it was, and without a staged file
// this call made. A staged file that another writer holds open is left to it (false); one that a
// stopped writer left is emptied and used.
bool ReplaceFileWhole(const char* path, const char* staged, std::span<const uint8_t> bytes);
