#include "storage/files/file_bytes.h"

#include <algorithm>
#include <new>

#include "classlib/cfile_exception.h"
#include "storage/files/retry_file.h"

FileBytes ReadFileBytes(const char* path, uint64_t limit, uint64_t largest, std::vector<uint8_t>& bytes) {
    bytes.clear();
    CRetryFile file;
    if (!file.OpenWithRetries(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        return FileBytes::NotRead;
    }
    try {
        const uint64_t length = file.GetLength();
        if (length > largest) {
            file.Close();
            return FileBytes::TooLarge;
        }
        const uint64_t count = std::min(length, limit);
        if (count > UINT32_MAX) {
            file.Close();
            return FileBytes::TooLarge;
        }
        const auto wanted = static_cast<UINT>(count);
        bytes.resize(wanted);
        const bool whole = wanted == 0 || file.Read(bytes.data(), wanted) == wanted;
        file.Close();
        if (!whole) bytes.clear();
        return whole ? FileBytes::Read : FileBytes::NotRead;
    } catch (const CFileException&) {
        file.Abort();
    } catch (const std::bad_alloc&) {
        file.Abort();
    }
    bytes.clear();
    return FileBytes::NotRead;
}
