// Test-side reading of which file a path names and its length, straight from the system, for
// the journals the tests write for a data file.
#pragma once

#include <windows.h>

#include <string>

#include "tests/storage/recdb/journal_builder.h"

namespace dbtest {

inline FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    const HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return stamp;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(h, &info)) {
        stamp.volume = info.dwVolumeSerialNumber;
        stamp.index = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
        stamp.length = static_cast<int64_t>(uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
    }
    CloseHandle(h);
    return stamp;
}

}  // namespace dbtest
