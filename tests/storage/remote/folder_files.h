// Test-side view of a folder: every file in it (folders aside) with its bytes (testkit::FilesIn),
// and the writing of such a set of files into a folder.
#pragma once

#include <string>

#include "testing/temp_folder.h"

namespace swaptest {

using testkit::FilesIn;
using testkit::FolderFiles;

// Writes every file of `files` into the folder.
inline bool PutFiles(const std::string& folder, const FolderFiles& files) {
    for (const auto& [name, bytes] : files) {
        if (!testkit::WriteFileBytes(folder + "\\" + name, bytes)) return false;
    }
    return true;
}

}  // namespace swaptest
