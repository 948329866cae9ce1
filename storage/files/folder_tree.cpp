#include "storage/files/folder_tree.h"

#include <cstring>
#include <set>
#include <string>

#include "classlib/cstring.h"
#include "storage/files/file_finder.h"
#include "storage/files/file_helpers.h"

namespace {

// A location's file: not hidden behind a leading '.', and a '.' with something after it.
bool IsLocationFileName(const char* name) {
    if (!name || name[0] == '.') return false;
    const char* dot = std::strchr(name, '.');
    return dot && dot[1] != '\0';
}

CString Child(const char* folder, const char* name) { return CString(folder) + "\\" + name; }

}  // namespace

int DeleteFolderFiles(const char* folder) {
    int result = 1;
    CFileFinder finder;
    BOOL more = finder.FindFile(Child(folder, "*.*"));
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDirectory()) continue;
        const char* name = finder.GetFoundName(false);
        if (!IsLocationFileName(name)) continue;
        if (!DeleteFileChecked(Child(folder, name), true)) result = 0;
    }
    return result;
}

int DeleteFolderTree(const char* folder) {
    if (!FileExists(folder)) return 1;
    DeleteFolderFiles(folder);
    RemoveDirectoryPath(folder);
    if (!FileExists(folder)) return 1;

    CFileFinder finder;
    BOOL more = finder.FindFile(Child(folder, "*.*"));
    while (more) {
        more = finder.FindNextFile();
        const char* name = finder.GetFoundName(false);
        if (name[0] == '.') continue;
        const CString entry = Child(folder, name);
        if (finder.IsDirectory()) {
            DeleteFolderFiles(entry);
            RemoveDirectoryPath(entry);
        } else if (!IsLocationFileName(name)) {
            DeleteFileChecked(entry, true);
        }
    }
    finder.Close();
    RemoveDirectoryPath(folder);
    return FileExists(folder) ? 0 : 1;
}

int CopyFolderFiles(const char* source, const char* target) {
    CString made(target);
    if (MakeDirectoryPath(made) != kFolderMade) return 0;

    int result = 1;
    std::set<std::string> copied;
    CFileFinder finder;
    BOOL more = finder.FindFile(Child(source, "*.*"));
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDirectory()) continue;
        const CString name = finder.GetFoundName(false);
        if (!IsLocationFileName(name)) continue;
        CString upper = name;
        upper.MakeUpper();
        copied.insert(upper.str());
        // Whole under its staged name first; a copy a stop left so is no file of the source, and
        // goes with the target's other files below.
        if (!CopyFileWhole(Child(source, name), Child(target, upper))) result = 0;
    }
    finder.Close();
    // The target's files that the source does not have go last, once every copy is in place.
    CFileFinder targets;
    more = targets.FindFile(Child(target, "*.*"));
    while (more) {
        more = targets.FindNextFile();
        if (targets.IsDirectory()) continue;
        CString name = targets.GetFoundName(false);
        if (!IsLocationFileName(name)) continue;
        CString upper = name;
        if (copied.count(upper.MakeUpper().str())) continue;
        if (!DeleteFileChecked(Child(target, name), true)) result = 0;
    }
    return result;
}
