// Local copies of a record database: when a database lies on another drive than the current
// folder (a network share, say), its files are copied into "localdbs" under the current folder
// and used from there; a copy is refreshed whenever a source file's size or time differs.
// DropLocalCopies throws a database's copies (and the rollback journal of the copy) away so that
// the next open copies afresh.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "classlib/cstring.h"

inline constexpr char kLocalCopyFolder[] = "localdbs";

// One file of a database in a folder.
struct DatabaseFileInfo {
    CString name;  // upper case, without folder
    FILETIME lastWrite{};
    uint64_t size = 0;
    bool copyNeeded = true;
};

// The files matching "<folder>\<name>.*" (folders left out).
std::vector<DatabaseFileInfo> ListDatabaseFiles(const char* folder, const char* name);

// Makes or refreshes the copy of database `name` from `sourceFolder` in "localdbs" under the
// current folder, unless the source lies on the current folder's drive (never skipped when
// forced). 0: the copy is complete and `workingFolder` is its folder. 0xFF: `workingFolder` is
// the source folder (same drive, no database files at the source, or a copy that failed or
// came out incomplete). Local files of the name that the source no longer has are removed.
int MakeLocalCopy(const char* sourceFolder, const char* name, CString& workingFolder, bool force);

// Deletes every file of database `name` in "localdbs" under the current folder (read-only ones
// included). 1 when none is left afterwards, 0 otherwise.
int DropLocalCopies(const char* name);

// The drive ("C:") or share ("\\SERVER\SHARE") of a path, upper case, after making the path
// full; empty when it has none.
CString VolumeOfPath(const char* path);
