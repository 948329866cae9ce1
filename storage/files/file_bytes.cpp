/*
 * Reads the head of a file into a vector, bounded by the file's whole length, and writes files
 * whole. The path form opens the file with retries and hands it to the open-file form, which does
 * the single bounded read. Both write forms go through one internal step. Its three outcomes let
 * the replace form tell a staged name it never touched from one it made or emptied.
 */
#include "storage/files/file_bytes.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "classlib/cfile_exception.h"
#include "storage/files/file_helpers.h"
#include "storage/files/retry_file.h"

FileBytes ReadOpenFileBytes(CFile& file, uint64_t limit, uint64_t largest, std::vector<uint8_t>& bytes) {
    bytes.clear();
    try {
        const uint64_t length = file.GetLength();
        const uint64_t count = std::min(length, limit);
        // The bound tests the whole length, not the count read. A 10 MB file read with a limit of
        // 100 and a largest of 1 MB is TooLarge, although only 100 bytes were wanted. The count
        // must also fit the UINT that CFile::Read takes.
        if (length > largest || count > UINT32_MAX) return FileBytes::TooLarge;
        const auto wanted = static_cast<UINT>(count);
        bytes.resize(wanted);
        file.SeekToBegin();
        // A short read falls through as NotRead. A count of 0 skips the read.
        if (wanted == 0 || file.Read(bytes.data(), wanted) == wanted) return FileBytes::Read;
    } catch (const CFileException&) {
    } catch (const std::bad_alloc&) {
    }
    bytes.clear();
    return FileBytes::NotRead;
}

FileBytes ReadFileBytes(const char* path, uint64_t limit, uint64_t largest, std::vector<uint8_t>& bytes) {
    bytes.clear();
    CRetryFile file;
    if (!file.OpenWithRetries(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        return FileBytes::NotRead;
    }
    const FileBytes read = ReadOpenFileBytes(file, limit, largest, bytes);
    // Abort closes the file without throwing, and a read has nothing to flush.
    file.Abort();
    return read;
}

namespace {

enum class Written {
    NotOpened,  // the file could not be made or opened; nothing was written
    Failed,     // opened (made or emptied), but the bytes are not all on the disk
    Whole,
};

Written WriteWhole(const char* path, std::span<const uint8_t> bytes) {
    CRetryFile file;
    if (!path || bytes.size() > UINT32_MAX ||
        !file.OpenWithRetries(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary)) {
        return Written::NotOpened;
    }
    try {
        if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Flush();
        file.Close();
        return Written::Whole;
    } catch (const CFileException&) {
        file.Abort();
    }
    return Written::Failed;
}

}  // namespace

bool WriteWholeFile(const char* path, std::span<const uint8_t> bytes) {
    return WriteWhole(path, bytes) == Written::Whole;
}

bool ReplaceFileWhole(const char* path, const char* staged, std::span<const uint8_t> bytes) {
    if (!path || !staged) return false;
    const Written written = WriteWhole(staged, bytes);
    // NotOpened means this call neither made nor emptied the staged name, so it is not deleted;
    // another writer may hold it.
    if (written == Written::NotOpened) return false;
    if (written == Written::Whole && ReplaceFileWhenFree(staged, path)) return true;
    DeleteFileChecked(staged, true);
    return false;
}
