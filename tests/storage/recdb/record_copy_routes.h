// The routes by which a user's files get copied, for the tests that copy a record file a write
// left at any moment: the system's copy, a program that reads the bytes and writes them anew, the
// library's own whole-file copy, the mirror transfer's copy of a location folder and the data-set
// copy. Every copy has the file's bytes and nothing else of it: a new file on its volume.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "storage/datasets/data_set_replace.h"
#include "storage/files/file_helpers.h"
#include "storage/files/folder_tree.h"
#include "testing/temp_folder.h"

namespace recordfile {

enum class CopyRoute { kSystemCopy, kByteCopy, kWholeCopy, kMirrorFolder, kDataSetCopy };

struct CopyRouteName {
    CopyRoute route;
    const char* what;  // also the name of the route's target folder
};
inline const std::vector<CopyRouteName>& CopyRoutes() {
    static const std::vector<CopyRouteName> routes = {
        {CopyRoute::kSystemCopy, "CopyFileA"},      {CopyRoute::kByteCopy, "bytes read and written"},
        {CopyRoute::kWholeCopy, "CopyFileWhole"},   {CopyRoute::kMirrorFolder, "mirror folder copy"},
        {CopyRoute::kDataSetCopy, "data-set copy"},
    };
    return routes;
}

// Copies the files `names` of `sourceFolder` into `targetFolder` (an existing folder) by the
// route: each file by the file routes, the whole folder by the mirror's, the set `setId` by the
// data-set copy's. Nothing when it copied, else what failed.
inline std::string CopyByRoute(CopyRoute route, const std::string& sourceFolder, const std::string& targetFolder,
                               const std::vector<std::string>& names, const char* setId) {
    if (route == CopyRoute::kMirrorFolder) {
        return CopyFolderFiles(sourceFolder.c_str(), targetFolder.c_str()) == 1 ? "" : "the folder copy failed";
    }
    if (route == CopyRoute::kDataSetCopy) {
        return ReplaceDataSetFiles(sourceFolder.c_str(), targetFolder.c_str(), setId).result == 0
                   ? ""
                   : "the data-set copy failed";
    }
    for (const std::string& name : names) {
        const std::string source = sourceFolder + "\\" + name;
        const std::string target = targetFolder + "\\" + name;
        bool copied = false;
        switch (route) {
        case CopyRoute::kSystemCopy: copied = ::CopyFileA(source.c_str(), target.c_str(), FALSE) != 0; break;
        case CopyRoute::kByteCopy: copied = testkit::WriteFileBytes(target, testkit::ReadFileBytes(source)); break;
        case CopyRoute::kWholeCopy: copied = CopyFileWhole(source.c_str(), target.c_str()); break;
        default: break;
        }
        if (!copied) return "copying " + name + " failed";
    }
    return {};
}

}  // namespace recordfile
