#include "host/host_files.h"

#include <windows.h>

#include <fstream>

#include "storage/files/file_helpers.h"

std::string FullPath(const std::string& path) {
    char buffer[MAX_PATH * 2];
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    // 0 means failure, and a length of at least the buffer size means it did not fit. In both
    // cases the path is returned as given.
    if (length == 0 || length >= sizeof buffer) return path;
    std::string full(buffer, length);
    while (full.size() > 3 && full.back() == '\\') full.pop_back();
    return full;
}

bool IsAbsolutePath(const std::string& path) {
    // "C:x" also counts as absolute, because any second character ':' does.
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

bool MakeFolder(const std::string& folder, std::string& error) {
    CString path(folder.c_str());
    // Any result other than kFolderMade is taken as failure.
    if (MakeDirectoryPath(path) != kFolderMade) {
        error = "cannot make the folder " + folder;
        return false;
    }
    return true;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // "" with "a" gives "a", "C:\" with "a" gives "C:\a", and "C:\d" with "a" gives "C:\d\a".
    if (folder.empty()) return name;
    if (folder.back() == '\\' || folder.back() == '/') return folder + name;
    return folder + "\\" + name;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return ".";
    // A file in a drive's root keeps the backslash: "C:\x.dll" gives "C:\", but "C:\d\x" gives
    // "C:\d".
    if (slash == 2 && path[1] == ':') return path.substr(0, 3);
    return path.substr(0, slash);
}

std::string ProgramFolder() {
    char buffer[MAX_PATH * 2];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    // A length equal to the buffer size means the name was cut short, so "." is returned.
    if (length == 0 || length >= sizeof buffer) return ".";
    return FolderOf(std::string(buffer, length));
}

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checking after close also catches a failed open, write or final flush.
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::string& path, std::string_view text, std::string& error) {
    // The text's bytes are written as they are, with no terminator.
    return WriteWholeFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}
