// Puts the new copies of a database's fetched files in place of the old ones all or none: a
// fetch that cannot put one of them in place leaves the old files, and a fetch killed at any
// moment leaves a folder that the next open or fetch settles to the old files or the new ones,
// whole. The new copy of a file "<file>" waits as "FTPPART-<file>". The swap writes its record
// "FTPSWAP-<database>" (fetch_swap_record.h) and flushes it to the disk first; then every old
// copy steps aside as "FTPOLD-<file>", every new copy takes its file's name, the old copies are
// removed, and the record last. Until every new copy has its file's name, settling rolls back:
// the new copies in place go back to their waiting names, the old copies take their names again,
// the caller's renames are undone, and the waiting copies are removed after the record. Once
// every new copy has its name, settling only removes the old copies that are left. The swap
// holds its record open, shared with no one, while it runs, so that no settle acts on it then.
#pragma once

#include <functional>
#include <vector>

#include "classlib/cstring.h"
#include "storage/files/rename_journal.h"
#include "storage/remote/fetch_swap_record.h"

// How a swap changes its folder (full paths). `rename` never replaces a file (a written-through
// MoveFileEx when none is given); `remove` deletes a file, a read-only one too, and is true once
// it is gone. Tests put in their own to fail or stop at a chosen step.
struct FetchSwapSteps {
    FileRenamer rename;
    std::function<bool(const char* path)> remove;
};

enum class FetchSwap {
    Replaced,    // every new copy has its file's name; an old copy that could not be removed stays,
                 // with the record, until a settle removes it
    RolledBack,  // nothing replaced: the files are as they were, the caller's renames undone,
                 // the waiting copies removed
    Stuck,       // a step failed and the files could not all be put back: the record stays and
                 // the next settle finishes the roll back; the waiting copies are its own till then
};

// Puts the waiting copies of `files` (names in `folder`, no closing backslash) in place of the
// old ones of database `database`. `undo` are the renames the caller made to get ready, each
// renamed back when the swap rolls back (now, or when settled after a kill). Nothing is renamed
// but `undo` when a file is named twice or is one of the fetch's own, a waiting copy is missing,
// an old copy is a folder, or a record of the database is there already (settle it first).
FetchSwap SwapFetchedFiles(const char* folder, const char* database, const std::vector<CString>& files,
                           const std::vector<fetchswap::Rename>& undo, const FetchSwapSteps& steps = {});

enum class FetchSwapSettled {
    None,        // there was no record
    Discarded,   // a record that does not decode (cut short while it was written, before any
                 // rename): removed, nothing else changed
    RolledBack,  // the old files are back, the caller's renames undone, the waiting copies removed
    Completed,   // the new files stay; the old copies and the record are removed
    Blocked,     // the record is held (a swap is running) or a step failed: the record stays
};

// Settles the swap of database `database` that a killed fetch left in `folder` (see above).
FetchSwapSettled SettleFetchSwap(const char* folder, const char* database, const FetchSwapSteps& steps = {});

// "<folder>\FTPSWAP-<database>".
CString FetchSwapRecordPath(const char* folder, const char* database);
