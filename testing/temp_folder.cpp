#include "testing/temp_folder.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace testkit {

TempFolder::TempFolder() {
    static unsigned counter = 0;
    char base[MAX_PATH];
    const DWORD n = GetTempPathA(MAX_PATH, base);
    std::string root(base, n);
    if (!root.empty() && root.back() == '\\') root.pop_back();
    for (;;) {
        char name[64];
        std::snprintf(name, sizeof name, "\\dvt-%lu-%u-%lu", GetCurrentProcessId(), ++counter, GetTickCount());
        path_ = root + name;
        if (CreateDirectoryA(path_.c_str(), nullptr)) break;
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
}

TempFolder::~TempFolder() { RemoveTree(path_); }

bool RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    const HANDLE h = FindFirstFileA((path + "\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            const std::string child = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return RemoveDirectoryA(path.c_str()) != 0;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    const HANDLE h =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
    CloseHandle(h);
    return ok;
}

std::string ReadFileBytes(const std::string& path) {
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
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
    ForEachEntry(folder, [&](const std::string& name, const WIN32_FIND_DATAA& found) {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files[name] = ReadFileBytes(folder + "\\" + name);
    });
    return files;
}

std::map<std::string, std::string> EntryStates(const std::string& folder) {
    std::map<std::string, std::string> states;
    ForEachEntry(folder, [&](const std::string& name, const WIN32_FIND_DATAA& found) {
        std::string& state = states[name];
        state = std::to_string(found.dwFileAttributes) + " " + std::to_string(found.ftLastWriteTime.dwHighDateTime) +
                ":" + std::to_string(found.ftLastWriteTime.dwLowDateTime);
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) state += " " + ReadFileBytes(folder + "\\" + name);
    });
    return states;
}

}  // namespace testkit
