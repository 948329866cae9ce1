#include "storage/files/folder_tree.h"

#include <cstring>

#include "classlib/cfile_exception.h"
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

// Copies one file; a failure to clear the copy's read-only flag counts as a failed copy.
bool CopyOne(const char* source, const char* target) {
    try {
        return (CopyFileClearReadOnly(source, target) & 0xFF) == 0;
    } catch (const CFileException&) {
        return false;
    }
}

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
    int result = DeleteFolderFiles(target);
    CString made(target);
    if (MakeDirectoryPath(made) != kFolderMade) return 0;

    CFileFinder finder;
    BOOL more = finder.FindFile(Child(source, "*.*"));
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDirectory()) continue;
        const CString name = finder.GetFoundName(false);
        if (!IsLocationFileName(name)) continue;
        CString upper = name;
        upper.MakeUpper();
        if (!CopyOne(Child(source, name), Child(target, upper))) result = 0;
    }
    return result;
}
