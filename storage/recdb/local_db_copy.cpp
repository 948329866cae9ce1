/*
 * Mirrors a database's files from a source folder into a folder under the current directory, and
 * tells the caller which folder to work from. MakeLocalCopy compares the drive or share of both
 * folders and lists the source files. It marks each source file that has no local match by name,
 * size and write time, deletes local files the source lacks, and drops the copy's rollback journal
 * when anything is to be copied. It then copies and lists again. Only when every source file has a
 * matching local twin does workingFolder move to the local folder; every other outcome leaves it
 * at the source.
 */
#include "storage/recdb/local_db_copy.h"

#include <algorithm>

#include "classlib/cfile_exception.h"
#include "storage/files/file_finder.h"
#include "storage/files/file_helpers.h"
#include "storage/recdb/rollback_journal_file.h"

namespace {

// A result of zero, or one above MAX_PATH (the size needed when the buffer is too short), gives an
// empty folder, never a truncated one.
CString CurrentFolder() {
    char folder[MAX_PATH + 1] = {};
    const DWORD n = GetCurrentDirectoryA(MAX_PATH, folder);
    return n > 0 && n <= MAX_PATH ? CString(folder) : CString();
}

CString Join(const CString& folder, const char* name) {
    CString path = folder;
    // A separator is added only when the folder lacks one; an empty folder yields the bare name.
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\') path += '\\';
    path += name;
    return path;
}

CString LocalCopyFolder() { return Join(CurrentFolder(), kLocalCopyFolder); }

// Files match on case-insensitive name, size and last-write time only; contents are never
// compared.
bool SameFile(const DatabaseFileInfo& a, const DatabaseFileInfo& b) {
    return a.name.CompareNoCase(b.name) == 0 && a.size == b.size && CompareFileTime(&a.lastWrite, &b.lastWrite) == 0;
}

bool HasSame(const std::vector<DatabaseFileInfo>& files, const DatabaseFileInfo& file) {
    return std::any_of(files.begin(), files.end(),
                       [&](const DatabaseFileInfo& other) { return SameFile(other, file); });
}

bool HasName(const std::vector<DatabaseFileInfo>& files, const CString& name) {
    return std::any_of(files.begin(), files.end(),
                       [&](const DatabaseFileInfo& other) { return other.name.CompareNoCase(name) == 0; });
}

// Clears the read-only mark of a file that is about to be replaced or removed; a file whose
// mark cannot be cleared shows up when the copy or delete fails.
void ClearReadOnlyQuietly(const char* path) {
    try {
        ClearReadOnly(path);
    } catch (const CFileException&) {
    }
}

// Copies every source file that needs it; false at the first copy that fails.
bool CopyNeeded(const CString& sourceFolder, const CString& localFolder, const std::vector<DatabaseFileInfo>& sources) {
    for (const DatabaseFileInfo& file : sources) {
        if (!file.copyNeeded) continue;
        // Whole or not at all under its name: a copy stopped part way is never taken for the file.
        if (!CopyFileWhole(Join(sourceFolder, file.name), Join(localFolder, file.name))) {
            return false;
        }
    }
    return true;
}

}  // namespace

CString VolumeOfPath(const char* path) {
    if (!path || !*path) return CString();
    char full[MAX_PATH + 1] = {};
    const DWORD n = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    // When the full path cannot be made within MAX_PATH, the path is used as given.
    CString text = n > 0 && n <= MAX_PATH ? CString(full) : CString(path);
    CString volume;
    if (text.GetLength() >= 2 && text[1] == ':') {
        volume = text.Left(2);
    } else if (text.Left(2) == "\\\\") {
        const int server = text.Find('\\', 2);
        const int share = server < 0 ? -1 : text.Find('\\', server + 1);
        volume = share < 0 ? text : text.Left(share);
    }
    return volume.MakeUpper();
}

std::vector<DatabaseFileInfo> ListDatabaseFiles(const char* folder, const char* name) {
    std::vector<DatabaseFileInfo> files;
    CString pattern;
    pattern.Format("%s\\%s.*", folder ? folder : "", name ? name : "");
    CFileFinder finder;
    BOOL more = finder.FindFile(pattern);
    while (more) {
        // The entry is read after FindNextFile, whose result only tells whether another follows,
        // so the last match is still listed.
        more = finder.FindNextFile();
        if (finder.IsDirectory()) continue;
        DatabaseFileInfo file;
        file.name = finder.GetFoundName(true);
        finder.GetLastWriteTime(&file.lastWrite);
        file.size = finder.GetLength();
        files.push_back(file);
    }
    return files;
}

int MakeLocalCopy(const char* sourceFolder, const char* name, CString& workingFolder, bool force) {
    const CString source = sourceFolder ? sourceFolder : "";
    workingFolder = source;
    // Skipped when not forced and both folders lie on the same volume; workingFolder already holds
    // the source.
    if (!force && VolumeOfPath(CurrentFolder()).CompareNoCase(VolumeOfPath(source)) == 0) {
        return 0xFF;
    }
    std::vector<DatabaseFileInfo> sources = ListDatabaseFiles(source, name);
    if (sources.empty()) return 0xFF;  // nothing to copy: never work on stale copies

    CString local = LocalCopyFolder();
    CString made = local;
    if (MakeDirectoryPath(made) != kFolderMade) return 0xFF;

    std::vector<DatabaseFileInfo> locals = ListDatabaseFiles(local, name);
    // A source file needs copying unless some local file matches it exactly.
    for (DatabaseFileInfo& file : sources) file.copyNeeded = !HasSame(locals, file);
    for (const DatabaseFileInfo& file : locals) {
        if (HasName(sources, file.name)) continue;
        const CString stale = Join(local, file.name);
        ClearReadOnlyQuietly(stale);
        DeleteFileChecked(stale, true);
    }
    // A journal of a replacement in the copy that never finished refers to files about to be
    // copied afresh: it goes with them.
    if (std::any_of(sources.begin(), sources.end(), [](const DatabaseFileInfo& f) { return f.copyNeeded; })) {
        RemoveRollbackJournal(RollbackJournalPath(local, name));
    }
    // A copy that fails part way leaves the files already copied in place, while workingFolder
    // stays at the source.
    if (!CopyNeeded(source, local, sources)) return 0xFF;

    // The local folder is listed afresh: a copy whose size or write time differs from its source's
    // makes the result 0xFF.
    locals = ListDatabaseFiles(local, name);
    const bool complete =
        std::all_of(sources.begin(), sources.end(), [&](const DatabaseFileInfo& f) { return HasSame(locals, f); });
    if (!complete) return 0xFF;
    workingFolder = local;
    return 0;
}

int DropLocalCopies(const char* name) {
    const CString local = LocalCopyFolder();
    for (const DatabaseFileInfo& file : ListDatabaseFiles(local, name)) {
        const CString path = Join(local, file.name);
        ClearReadOnlyQuietly(path);
        DeleteFileChecked(path, true);
    }
    RemoveRollbackJournal(RollbackJournalPath(local, name));
    CString pattern;
    pattern.Format("%s\\%s.*", local.GetString(), name ? name : "");
    // Deletion failures are not checked one by one; the search afterwards alone decides between 1
    // and 0.
    return FindsAny(pattern) ? 0 : 1;
}
