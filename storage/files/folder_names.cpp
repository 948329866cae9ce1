/*
 * Takes a snapshot of a folder's file names once, upper-cases and sorts them, and answers name
 * lookups by binary search in memory. Read gathers the names in one CFileFind walk; the
 * constructor normalises them. Contains upper-cases the name asked for in the same way, so both
 * sides compare in upper case.
 */
#include "storage/files/folder_names.h"

#include <algorithm>
#include <cstring>

#include "classlib/cfile_find.h"

namespace {

std::string UpperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

FolderNames::FolderNames(std::vector<std::string> names) : names_(std::move(names)) {
    for (std::string& name : names_) name = UpperCase(std::move(name));
    std::sort(names_.begin(), names_.end());
}

FolderNames FolderNames::Read(const char* folder, const char* pattern) {
    std::vector<std::string> names;
    if (!folder || !*folder || !pattern) return FolderNames();
    CFileFind finder;
    for (BOOL more = finder.FindFile(CString(folder) + "\\" + pattern); more;) {
        // FindNextFile runs before the entry is read, because CFileFind is positioned on the first
        // match only by its first FindNextFile.
        more = finder.FindNextFile();
        if (!finder.IsDirectory()) names.push_back(finder.GetFileName().str());
    }
    finder.Close();
    return FolderNames(std::move(names));
}

bool FolderNames::Contains(const char* name) const {
    return name && std::binary_search(names_.begin(), names_.end(), UpperCase(name));
}

bool FolderNames::ContainsFileOf(const char* path) const {
    if (!path) return false;
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        // Either separator moves the start of the name forward, so "a/b\c.txt" looks up "c.txt".
        if (*p == '\\' || *p == '/') name = p + 1;
    }
    return Contains(name);
}
