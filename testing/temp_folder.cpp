/*
 * Sets up and tears down the scratch folders tests run in, using the ANSI Win32 file calls
 * directly. TempFolder makes a new folder under the temp path, and its destructor deletes it with
 * RemoveTree. The read and write helpers move whole files as byte strings. FilesIn and EntryStates
 * turn one folder level into maps keyed by name, so one equality compares two folders.
 * TakeSnapshot walks the whole tree into a FolderSnapshot keyed by relative path, and PutSnapshot
 * empties the folder and rebuilds it from that map, so an operation can run again from the same
 * files.
 */
#include "testing/temp_folder.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace testkit {

TempFolder::TempFolder() {
    // Shared by every TempFolder in the process, so two folders made by one process within the
    // same tick still get different names.
    static unsigned counter = 0;
    char base[MAX_PATH];
    const DWORD n = GetTempPathA(MAX_PATH, base);
    std::string root(base, n);
    // The trailing backslash is dropped because the name added below starts with one.
    if (!root.empty() && root.back() == '\\') root.pop_back();
    for (;;) {
        char name[64];
        // For example, process 4120 making its third folder at tick 90000 gets
        // "\dvt-4120-3-90000".
        std::snprintf(name, sizeof name, "\\dvt-%lu-%u-%lu", GetCurrentProcessId(), ++counter, GetTickCount());
        path_ = root + name;
        if (CreateDirectoryA(path_.c_str(), nullptr)) break;
        // Only a name clash tries again, with the counter raised. Any other failure ends the loop
        // with path_ set to the last name tried.
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
}

// Everything beneath the folder goes with it, read-only files included.
TempFolder::~TempFolder() { RemoveTree(path_); }

bool RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    const HANDLE h = FindFirstFileA((path + "\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // Skipping these keeps the walk from recursing into the folder itself or its parent.
            if (name == "." || name == "..") continue;
            const std::string child = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                // A read-only file cannot be deleted, so its attributes are cleared first.
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    // RemoveDirectoryA succeeds only on an empty folder, so the result is false whenever any entry
    // beneath it could not be removed.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return RemoveDirectoryA(path.c_str()) != 0;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    const HANDLE h =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    // This succeeds only when the call succeeded and every byte was reported written.
    const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
    CloseHandle(h);
    return ok;
}

std::string ReadFileBytes(const std::string& path) {
    // Sharing read and write lets this read a file that another handle still holds open for
    // writing.
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    // A missing or unreadable file gives the same empty string as an empty file.
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(h);
    return bytes;
}

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

namespace {

// Calls `take` with every entry of a folder but "." and "..".
template <typename Take>
void ForEachEntry(const std::string& folder, Take take) {
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") take(name, found);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

}  // namespace

FolderFiles FilesIn(const std::string& folder) {
    FolderFiles files;
    // Only the folder's own files are read; subfolders and what lies in them are left out.
    ForEachEntry(folder, [&](const std::string& name, const WIN32_FIND_DATAA& found) {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files[name] = ReadFileBytes(folder + "\\" + name);
    });
    return files;
}

std::map<std::string, std::string> EntryStates(const std::string& folder) {
    std::map<std::string, std::string> states;
    ForEachEntry(folder, [&](const std::string& name, const WIN32_FIND_DATAA& found) {
        std::string& state = states[name];
        // For example, "32 30912345:123456789 hello" gives the attributes, the write time as
        // high:low, then the bytes. A change in any one of these changes the string.
        state = std::to_string(found.dwFileAttributes) + " " + std::to_string(found.ftLastWriteTime.dwHighDateTime) +
                ":" + std::to_string(found.ftLastWriteTime.dwLowDateTime);
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) state += " " + ReadFileBytes(folder + "\\" + name);
    });
    return states;
}

namespace {

// An empty `relative` stands for the root itself. Each deeper call passes the entry's relative
// path, so the map keys read like "sub\name".
void Snap(const std::string& root, const std::string& relative, FolderSnapshot& snapshot) {
    const std::string folder = relative.empty() ? root : root + "\\" + relative;
    ForEachEntry(folder, [&](const std::string& name, const WIN32_FIND_DATAA& found) {
        const std::string path = relative.empty() ? name : relative + "\\" + name;
        SnapshotEntry& entry = snapshot[path];
        entry.attributes = found.dwFileAttributes;
        entry.writeTime = (static_cast<unsigned long long>(found.ftLastWriteTime.dwHighDateTime) << 32) |
                          found.ftLastWriteTime.dwLowDateTime;
        entry.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (entry.folder) {
            entry.writeTime = 0;  // changes with every entry made in it
            Snap(root, path, snapshot);
        } else {
            // Read through the root plus the relative path, the same key the entry is stored
            // under.
            entry.bytes = ReadFileBytes(root + "\\" + path);
        }
    });
}

// Opens with only FILE_WRITE_ATTRIBUTES, which is enough to set times. The 64-bit time is split
// into FILETIME's low and high halves.
bool SetWriteTime(const std::string& path, unsigned long long time) {
    const HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    FILETIME written{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    const bool set = SetFileTime(h, nullptr, nullptr, &written) != 0;
    CloseHandle(h);
    return set;
}

}  // namespace

FolderSnapshot TakeSnapshot(const std::string& folder) {
    FolderSnapshot snapshot;
    Snap(folder, "", snapshot);
    return snapshot;
}

// Works in three passes: empty the folder, then write folders and files, then set attributes last.
// Setting them last means a read-only attribute cannot block writing a file's bytes or its time.
bool PutSnapshot(const std::string& folder, const FolderSnapshot& snapshot) {
    bool put = true;
    ForEachEntry(folder, [&](const std::string& name, const WIN32_FIND_DATAA& found) {
        const std::string path = folder + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // With `put` on the right, the removal is still attempted after an earlier failure.
            put = RemoveTree(path) && put;
        } else {
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            put = DeleteFileA(path.c_str()) && put;
        }
    });
    // The map is in name order, so a folder comes before everything in it.
    for (const auto& [relative, entry] : snapshot) {
        const std::string path = folder + "\\" + relative;
        if (entry.folder) {
            put = CreateDirectoryA(path.c_str(), nullptr) && put;
            continue;
        }
        // If the write fails, the time is not set, and `put` becomes false.
        put = WriteFileBytes(path, entry.bytes) && SetWriteTime(path, entry.writeTime) && put;
    }
    for (const auto& [relative, entry] : snapshot) {
        // SetFileAttributesA cannot set the directory bit, so it is masked out. A folder usually
        // has no other bits left and then gets FILE_ATTRIBUTE_NORMAL.
        const DWORD attributes = entry.attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY);
        put = SetFileAttributesA((folder + "\\" + relative).c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL) &&
              put;
    }
    return put;
}

std::string Names(const FolderSnapshot& snapshot) {
    std::string names;
    for (const auto& [relative, entry] : snapshot) {
        // Folders are left out of the list; only files are named.
        if (entry.folder) continue;
        if (!names.empty()) names += ", ";
        names += relative;
    }
    return names;
}

}  // namespace testkit
