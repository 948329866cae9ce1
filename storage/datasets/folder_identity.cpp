/*
 * Two folder texts are resolved to canonical full paths and compared as text without regard to
 * case. When they differ, the folders' on-disk identities are compared instead. An identity is the
 * volume serial plus the file index, read through a directory handle.
 */
#include "storage/datasets/folder_identity.h"

#include <windows.h>

#include <optional>
#include <string>

namespace {

// Folders equal in all three members are the same object on disk; the defaulted == compares each
// member.
struct FolderIdentity {
    DWORD volumeSerial = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

// The identity of an existing folder (not of a file), or none.
std::optional<FolderIdentity> IdentityOf(const CString& path) {
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    // Access 0 with backup semantics opens the directory only to query it, and the full share mode
    // lets the open succeed while others hold the folder.
    HANDLE handle = ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL read = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    // The handle is already closed here, so a failed query does not leak it.
    if (!read) return std::nullopt;
    return FolderIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

CString FullFolderPath(const char* folder) {
    if (!folder || !*folder) return CString();
    char full[MAX_PATH] = {};
    const DWORD length = ::GetFullPathNameA(folder, MAX_PATH, full, nullptr);
    // A length of MAX_PATH or more means the buffer was too small, so the path counts as
    // unresolvable.
    if (length == 0 || length >= MAX_PATH) return CString();
    // Short names become long ones where the path exists (the call fails otherwise).
    char longer[MAX_PATH] = {};
    const DWORD longLength = ::GetLongPathNameA(full, longer, MAX_PATH);
    std::string path = longLength > 0 && longLength < MAX_PATH ? std::string(longer) : std::string(full);
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    // "X:\" stays a root; any other path loses its trailing separators.
    const auto isDriveRoot = [&path] { return path.size() == 3 && path[1] == ':'; };
    while (path.size() > 1 && IsSeparator(path.back()) && !isDriveRoot()) path.pop_back();
    return CString(path);
}

bool SameFolder(const char* a, const char* b) {
    const CString fullA = FullFolderPath(a);
    const CString fullB = FullFolderPath(b);
    // An unresolvable text never matches, not even itself.
    if (fullA.IsEmpty() || fullB.IsEmpty()) return false;
    // A text match needs no disk access and also covers folders that do not exist.
    if (fullA.CompareNoCase(fullB) == 0) return true;
    const std::optional<FolderIdentity> identityA = IdentityOf(fullA);
    const std::optional<FolderIdentity> identityB = IdentityOf(fullB);
    // Differing paths count as the same folder only when both folders exist and both identities
    // can be read.
    return identityA && identityB && *identityA == *identityB;
}
