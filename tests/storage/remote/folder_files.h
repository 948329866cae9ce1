// Test-side view of a folder: every file in it (folders aside) with its bytes, so that a test
// states in one comparison that a folder holds exactly these files, byte for byte, and nothing
// else.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "testing/temp_folder.h"

namespace swaptest {

using FolderFiles = std::map<std::string, std::string>;

inline FolderFiles FilesIn(const std::string& folder) {
    FolderFiles files;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            files[entry.cFileName] = testkit::ReadFileBytes(folder + "\\" + entry.cFileName);
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return files;
}

// Writes every file of `files` into the folder.
inline bool PutFiles(const std::string& folder, const FolderFiles& files) {
    for (const auto& [name, bytes] : files) {
        if (!testkit::WriteFileBytes(folder + "\\" + name, bytes)) return false;
    }
    return true;
}

}  // namespace swaptest
