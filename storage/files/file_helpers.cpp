#include "storage/files/file_helpers.h"

#include <windows.h>

#include <cctype>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "classlib/cfile.h"
#include "classlib/cfile_find.h"
#include "storage/files/retry_file.h"

namespace {

// Runs `step` (a file call whose failure is a false or invalid result, with the error set) again
// a short pause apart while the error says another program holds the file open, a few times.
template <typename Step>
auto WhenFree(Step step) {
    // attempt counts calls, so the step runs at most kShortBudget times with kPauseMs between
    // calls. The last failing result is returned unchanged.
    for (int attempt = 1;; ++attempt) {
        const auto result = step();
        const bool failed = [&] {
            // result is declared const auto, so a step that returns HANDLE shows up as const
            // HANDLE. Only that type is judged against INVALID_HANDLE_VALUE; any other type is
            // judged by its truth value.
            if constexpr (std::is_same_v<decltype(result), const HANDLE>) {
                return result == INVALID_HANDLE_VALUE;
            } else {
                return !result;
            }
        }();
        if (!failed) return result;
        const DWORD error = GetLastError();
        const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
        if (!held || attempt >= CRetryFile::kShortBudget) return result;
        Sleep(CRetryFile::kPauseMs);
    }
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes one level; true when it was made, or already exists, or is refused as access denied
// (a level that cannot be written may still exist, as a share does).
bool MakeLevel(const std::string& path) {
    if (CreateDirectoryA(path.c_str(), nullptr)) return true;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
}

// Splits on either separator and drops empty levels, so "\a\\b\" gives "a" and "b".
std::vector<std::string> SplitLevels(const std::string& folders) {
    std::vector<std::string> levels;
    std::string level;
    for (char ch : folders) {
        if (ch == '\\' || ch == '/') {
            if (!level.empty()) levels.push_back(level);
            level.clear();
        } else {
            level += ch;
        }
    }
    if (!level.empty()) levels.push_back(level);
    return levels;
}

struct PathParts {
    std::string drive;   // "C:" or empty
    std::string folder;  // with its leading and closing separators
    std::string name;    // the last level
    std::string ext;     // from its last dot, the dot included
};

PathParts SplitPath(const std::string& path) {
    PathParts parts;
    std::string rest = path;
    // A drive is recognised only by a colon in the second place. Whether the first character is a
    // letter is checked later, in MakeDrivePath.
    if (rest.size() >= 2 && rest[1] == ':') {
        parts.drive = rest.substr(0, 2);
        rest.erase(0, 2);
    }
    const size_t slash = rest.find_last_of("\\/");
    if (slash != std::string::npos) {
        parts.folder = rest.substr(0, slash + 1);
        rest.erase(0, slash + 1);
    }
    // The dot is looked for only in the last level, after the folder has been cut off, so
    // "C:\x.y\name" has no extension.
    const size_t dot = rest.rfind('.');
    if (dot != std::string::npos) {
        parts.ext = rest.substr(dot);
        rest.erase(dot);
    }
    parts.name = rest;
    return parts;
}

int MakeDrivePath(CString& path, const PathParts& parts) {
    // The letter must be A to Z and have its bit set in the logical-drive mask; for example, 'D'
    // tests bit 3.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(parts.drive[0])));
    if (letter < 'A' || letter > 'Z' || !(GetLogicalDrives() & (1u << (letter - 'A')))) {
        return kFolderNoDrive;
    }
    std::string current = std::string(1, letter) + ":";
    std::vector<std::string> levels = SplitLevels(parts.folder);
    if (!parts.name.empty()) levels.push_back(parts.name);
    for (const std::string& level : levels) {
        current += "\\" + level;
        // Levels are made from the drive downward. A level that exists as a file passes MakeLevel
        // with ERROR_ALREADY_EXISTS but then fails IsFolder.
        if (!MakeLevel(current) || !IsFolder(current)) return kFolderLevelFailed;
    }
    char full[MAX_PATH];
    // If the full path does not fit in MAX_PATH, the path built here is kept instead.
    const DWORD n = GetFullPathNameA((current + "\\").c_str(), MAX_PATH, full, nullptr);
    std::string made = (n > 0 && n < MAX_PATH) ? std::string(full, n) : current;
    // Both lines drop a closing backslash; the second does it for a bare root. So "C:\a\" becomes
    // "C:\a", and "C:\" becomes "C:".
    if (made.size() > 3 && made.back() == '\\') made.pop_back();
    if (made.size() == 3 && made.back() == '\\') made.pop_back();
    path = CString(made);
    return kFolderMade;
}

}  // namespace

int MakeNetworkPath(const std::string& path, const std::function<bool(const std::string&)>& makeLevel) {
    // With no level after the two backslashes, the loop never runs and the result stays
    // kFolderMade.
    if (path.rfind("\\\\", 0) != 0) return kFolderBadPath;
    std::string prefix = "\\\\";
    int result = kFolderMade;
    bool first = true;
    for (const std::string& level : SplitLevels(path.substr(2))) {
        prefix += first ? level : "\\" + level;
        first = false;
        result = makeLevel(prefix) ? kFolderMade : kFolderLevelFailed;
    }
    return result;
}

bool FindsAny(const char* pattern) {
    CFileFind finder;
    return finder.FindFile(pattern) != 0;
}

int MakeDirectoryPath(CString& path) {
    const std::string given = path.str();
    WIN32_FIND_DATAA found;
    const HANDLE h = FindFirstFileA((given + ".").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        FindClose(h);
        // An existing folder ends the call at once, with path left as it was given.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return kFolderMade;
    }
    const PathParts parts = SplitPath(given);
    // A last level with a dot is taken as a file name, so "C:\data\v1.2" gives kFolderBadPath.
    if (!parts.ext.empty()) return kFolderBadPath;
    if (!parts.drive.empty()) return MakeDrivePath(path, parts);
    // Without a drive, only a UNC path is accepted; SplitPath left its leading backslashes at the
    // start of folder.
    if (parts.folder.rfind("\\\\", 0) != 0) return kFolderBadPath;
    return MakeNetworkPath(parts.folder + parts.name + "\\",
                           [](const std::string& level) { return MakeLevel(level) && IsFolder(level); });
}

void RemoveDirectoryPath(const char* path) {
    std::string target = path ? path : "";
    if (target.rfind("\\\\", 0) == 0 && target.back() != '\\') target += '\\';
    RemoveDirectoryA(target.c_str());
}

bool ClearReadOnly(const char* path) {
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) return false;
    if (status.m_attribute & FILE_ATTRIBUTE_READONLY) {
        status.m_attribute = 0;
        // An empty m_mtime leaves the file's times as they are while SetStatus rewrites the
        // attributes.
        status.m_mtime = CTime();
        CFile::SetStatus(path, status);
    }
    return true;
}

int DeleteFileChecked(const char* path, bool checkFirst) {
    if (checkFirst && !FindsAny(path)) return 1;
    try {
        CFile::Remove(path);
        return 1;
    } catch (const CFileException&) {
        return 0;
    }
}

int CopyFileClearReadOnly(const char* source, const char* target) {
    // FALSE lets CopyFileA overwrite an existing target. ClearReadOnly can throw CFileException
    // here; CopyFileWhole catches that exception.
    if (!CopyFileA(source, target, FALSE)) return 0xFF;
    ClearReadOnly(target);
    return 0;
}

bool IsReadOnly(const char* path) {
    const DWORD attributes = path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool FileExists(const char* path) {
    CFileStatus status;
    return CFile::GetStatus(path, status) != 0;
}

int MoveFileChecked(const char* source, const char* target) {
    if (!FindsAny(source)) return 0;
    try {
        CFile::Rename(source, target);
        return 0;
    } catch (const CFileException&) {
        return -1;
    }
}

bool CopyFileWhole(const char* source, const char* target) {
    if (!source || !target) return false;
    const std::string path(target);
    // find_last_of gives npos when there is no backslash, and npos + 1 wraps to 0, so "out.dat" is
    // staged as "~cp~out.dat".
    const size_t nameAt = path.find_last_of('\\') + 1;  // 0 for a bare name
    const std::string staged = path.substr(0, nameAt) + kWholeCopyPrefix + path.substr(nameAt);
    bool copied = false;
    try {
        // Each step runs only if the one before succeeded: the copy to the staged name, its flush,
        // making a read-only target writable, and then the rename. Only the last two steps touch
        // the target.
        copied = (CopyFileClearReadOnly(source, staged.c_str()) & 0xFF) == 0 && FlushFileToDisk(staged.c_str()) &&
                 (!IsReadOnly(target) || ClearReadOnly(target)) && ReplaceFileWhenFree(staged.c_str(), target);
    } catch (const CFileException&) {
        copied = false;
    }
    // After any failure, including a refused rename, the staged copy is removed.
    if (!copied) DeleteFileChecked(staged.c_str(), true);
    return copied;
}

CString StagedPathOf(const char* path) {
    CString staged(path ? path : "");
    const int dot = staged.ReverseFind('.');
    // A dot counts only after the last backslash. So "C:\v1.2\log" gets "C:\v1.2\log.~nw", and
    // "a.txt" (where ReverseFind gives -1 for the backslash) gets "a.~nw".
    if (dot > staged.ReverseFind('\\')) staged = staged.Left(dot);
    return staged + kStagedExtension;
}

bool FlushFileToDisk(const char* path) {
    if (!path) return false;
    // The file is opened for writing with every share mode, so other programs' open handles do not
    // stop the flush. WhenFree retries while an open is still refused.
    const HANDLE file = WhenFree([path] {
        return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    });
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool flushed = FlushFileBuffers(file) != 0;
    CloseHandle(file);
    return flushed;
}

bool ReplaceFileWith(const char* replacement, const char* target) {
    if (!replacement || !target) return false;
    // Not every file system refuses to rename over a read-only file: it is refused here.
    if (IsReadOnly(target)) {
        SetLastError(ERROR_FILE_READ_ONLY);
        return false;
    }
    // With MOVEFILE_WRITE_THROUGH, the call returns only once the move is on the disk.
    return MoveFileExA(replacement, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool ReplaceFileWhenFree(const char* replacement, const char* target) {
    return WhenFree([&] { return ReplaceFileWith(replacement, target); });
}

namespace {

FileIndexStandIn& IndexStandIn() {
    static FileIndexStandIn standIn;
    return standIn;
}

// The index the system gives of an open file.
std::optional<uint64_t> SystemFileIndexOf(void* handle) {
    // NtQueryInformationFile's FileInternalInformation: the file index alone, without the volume
    // query that makes GetFileInformationByHandle slow.
    using Query = LONG(WINAPI*)(HANDLE, void*, void*, ULONG, int);
    // The function is resolved once, on the first call. If the export is missing, query is null
    // and every call gives no index.
    static const Query query = [] {
        const FARPROC found = GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationFile");
        return reinterpret_cast<Query>(reinterpret_cast<void*>(found));
    }();
    constexpr int kFileInternalInformation = 6;
    struct {
        void* pointer;
        ULONG_PTR information;
    } status{};
    LARGE_INTEGER index{};
    if (!query || !handle || handle == INVALID_HANDLE_VALUE ||
        query(handle, &status, &index, sizeof index, kFileInternalInformation) < 0) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(index.QuadPart);
}

}  // namespace

FileIndexStandIn SetFileIndexStandIn(FileIndexStandIn standIn) {
    return std::exchange(IndexStandIn(), std::move(standIn));
}

std::optional<uint64_t> FileIndexOf(void* handle) {
    const std::optional<uint64_t> index = SystemFileIndexOf(handle);
    return IndexStandIn() ? IndexStandIn()(index) : index;
}
