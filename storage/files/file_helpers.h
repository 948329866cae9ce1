// Folder and file helpers shared by the storage code: make a folder path level by level,
// remove a folder, clear a read-only attribute, and delete, copy, move, replace and test files. None
// shows a message; each reports through its result.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "classlib/cstring.h"

// Results of MakeDirectoryPath.
enum : int {
    kFolderMade = 0,  // made, or already there
    kFolderLevelFailed = 253,
    kFolderNoDrive = 254,  // the drive cannot be selected
    kFolderBadPath = 255,
};

// Makes every missing level of a folder path ("X:\a\b" or "\\server\share\a"). For a drive
// path that had to be made, the path is rewritten as the full path of the folder. Never
// changes the process's current drive or folder. A level that exists as a file, or is not a
// folder afterwards, fails with kFolderLevelFailed.
int MakeDirectoryPath(CString& path);

// The network half of MakeDirectoryPath: tries every prefix of "\\server\share\a\b" in turn
// (server, share, a, b) with makeLevel, which says whether that level now exists as a folder.
// The result is that of the deepest level, so the server and share, which cannot be made, do
// not count against a folder made beneath them.
int MakeNetworkPath(const std::string& path, const std::function<bool(const std::string&)>& makeLevel);

// Removes an empty folder; failures are silent.
void RemoveDirectoryPath(const char* path);
// Makes a read-only file normal, keeping its times; non-zero when the file exists. A failure to
// change an existing file's attributes throws CFileException.
bool ClearReadOnly(const char* path);
// 1 deleted (or, with checkFirst, nothing to delete), 0 the removal failed.
int DeleteFileChecked(const char* path, bool checkFirst);
// Copies over an existing target, keeping the time; the copy is never read-only.
// Low byte 0 copied, 0xFF failed.
int CopyFileClearReadOnly(const char* source, const char* target);
// True when the file (or folder) is there and read-only.
bool IsReadOnly(const char* path);
// Non-zero when the file's (or folder's) status can be read.
bool FileExists(const char* path);
// 0 moved or source missing, -1 the move failed (an existing target is never replaced).
int MoveFileChecked(const char* source, const char* target);
// Puts a finished file in the place of the target in one rename, written through to the disk:
// the target is either as it was or the replacement whole. True moved; false with both files as
// they were (a missing source, a read-only or open target, a folder of the target's name).
bool ReplaceFileWith(const char* replacement, const char* target);
// ReplaceFileWith, tried a few times a short pause apart while another program holds either file
// open (a reader of the target; a program that looks at every new file, as the shell does): the
// same outcomes, and false at once for any other refusal.
bool ReplaceFileWhenFree(const char* replacement, const char* target);
// What a copy made by CopyFileWhole is called until it is whole: this prefix and the target's
// name, beside the target. No data, database or location file is named so.
inline constexpr char kWholeCopyPrefix[] = "~cp~";
// Copies a file over the target in one step: whole under its staged name (kWholeCopyPrefix;
// CopyFileClearReadOnly, so the time is kept), flushed to the disk, then renamed over the target
// (a read-only target made writable first). The target is the old file or the copy at every
// moment; false, with the target as it was and no staged file, when any of it failed.
bool CopyFileWhole(const char* source, const char* target);
// What a file written whole beside its final name is called until it is whole: the path with the
// extension of its file name replaced by ".~nw" (added where it has none), so that its name, and
// its short (8.3) name too, match no pattern of the file's kind ("*.SLI", "*.lnk", "*.tmp").
inline constexpr char kStagedExtension[] = ".~nw";
CString StagedPathOf(const char* path);
// Writes a file's bytes through to the disk (FlushFileBuffers), as a file must be before it is
// renamed into place or counted on as a copy; true when it was.
bool FlushFileToDisk(const char* path);
// True when a file search finds the name (wildcards allowed).
bool FindsAny(const char* pattern);
// The index of an open file on its volume (the same for every name and handle of the file, for as
// long as it exists); none when the system does not say.
std::optional<uint64_t> FileIndexOf(void* handle);
// A test's stand-in for a volume whose file indexes cannot be counted on (0 for every file, another
// on each open, none at all): given what the system said of an open file, what FileIndexOf says.
// None given: the system's answer. Puts `standIn` in place and gives the one it replaces.
using FileIndexStandIn = std::function<std::optional<uint64_t>(std::optional<uint64_t> system)>;
FileIndexStandIn SetFileIndexStandIn(FileIndexStandIn standIn);
