// Puts the new copies of a database's fetched files in place of the old ones all or none: a
// fetch that cannot put one of them in place leaves the old files, and a fetch killed at any
// moment leaves a folder that the next open or fetch settles to the old files or the new ones,
// whole. The new copy of a file "<file>" waits as "FTPPART-<file>". The swap first writes its
// record "FTPSWAP-<database>" (fetch_swap_record.h) and flushes it to the disk: the files, which
// of them had an old copy, and the renames the caller is about to make to get ready. Only then
// does the caller make those renames; then every old copy steps aside as "FTPOLD-<file>", every
// new copy takes its file's name, the old copies are removed, and the record last. Until every
// new copy has its name, settling rolls back: the new copies in place go back to their waiting
// names, the old copies take their names again, the caller's renames are undone, and the waiting
// copies are removed after the record. Once every new copy has its name, settling only removes
// the old copies that are left. While its record stands, the waiting copies are the swap's.
//
// A settle acts only on what the swap can tell it put there: a file at its own name counts as a
// new copy only when it had no old copy or its old copy stands aside beside it, and only the old
// copies of files that had one are ever removed (a file under "FTPOLD-<file>" beside a file new
// to the folder is none of the swap's and stays). A record that
// names files or renames that are not its database's, or that does not fit the folder (no swap
// can have left the files so), changes nothing: it is set aside as "FTPSWAP-<database>-not-
// applied" (or "-not-applied-2" and on), as a journal that does not belong to its files is. The
// swap holds its record open, shared with no one, while it runs, so that no settle acts on it.
#pragma once

#include <windows.h>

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
    RolledBack,  // nothing replaced: the files are as they were, the caller's renames undone; the
                 // waiting copies removed, or kept for a settle while the record could not be
    Stuck,       // a step failed and the files could not all be put back: they are mixed, and the
                 // record stays for a settle to finish the roll back
};

// One swap of database `database`'s files `files` (names in `folder`, no closing backslash):
// Begin writes its record, then Finish runs it or Abandon gives everything back. One that began
// and is destroyed before it ended leaves its record to the next settle.
class FetchedFilesSwap {
public:
    FetchedFilesSwap(const char* folder, const char* database, const std::vector<CString>& files,
                     const FetchSwapSteps& steps = {});
    ~FetchedFilesSwap();
    FetchedFilesSwap(const FetchedFilesSwap&) = delete;
    FetchedFilesSwap& operator=(const FetchedFilesSwap&) = delete;

    // Writes the record, naming `renames` (the renames the caller will make once this returned
    // true, and not before), flushes it and holds it. False, with nothing written, when a file is
    // named twice, is one of the fetch's own or not one of the database's, a rename is not one
    // that sets the database's journal aside, a waiting copy is missing, an old copy is a folder
    // or could not step aside (its "FTPOLD-" name is taken),
    // a record of the database is there already (settle it first), or the record cannot be
    // written; and when the swap began already.
    bool Begin(const std::vector<fetchswap::Rename>& renames = {});
    bool Begun() const { return record_ != INVALID_HANDLE_VALUE; }

    // Puts the new copies in place (see FetchSwap). RolledBack when it never began.
    FetchSwap Finish();
    // Replaces nothing: undoes whichever of the named renames the caller made, removes the record
    // and then the waiting copies. RolledBack (Stuck when a rename cannot be undone and the
    // record stays). RolledBack when it never began.
    FetchSwap Abandon();

private:
    FetchSwap RollBack();
    // Lets go of the record; EndRecord also removes it, true once it is gone.
    void CloseRecord();
    bool EndRecord();

    CString folder_;
    CString database_;
    std::vector<CString> files_;
    FetchSwapSteps steps_;
    fetchswap::SwapRecord plan_;
    HANDLE record_ = INVALID_HANDLE_VALUE;
};

// A swap of `files` with no renames of the caller's, begun and finished at once; RolledBack with
// nothing changed when it cannot begin.
FetchSwap SwapFetchedFiles(const char* folder, const char* database, const std::vector<CString>& files,
                           const FetchSwapSteps& steps = {});

enum class FetchSwapSettled {
    None,        // there was no record
    Discarded,   // a record cut short while it was written (before any rename): removed, nothing
                 // else changed
    RolledBack,  // the old files are back, the caller's renames undone, the waiting copies removed
    Completed,   // the new files stay; the old copies and the record are removed
    SetAside,    // the record does not belong to the database or does not fit the folder: kept
                 // under another name, nothing else changed
    Unfinished,  // the files are whole (the old ones or the new ones), but the record, an old copy
                 // or the cut-short record could not be removed yet: a later settle ends it
    Blocked,     // the record is held (a swap is running), cannot be read, or a step of the roll
                 // back failed: the database's files may be mixed, and the record stays
};

// Settles the swap of database `database` that a killed or stuck fetch left in `folder` (see
// above).
FetchSwapSettled SettleFetchSwap(const char* folder, const char* database, const FetchSwapSteps& steps = {});

// True when the settle leaves the database's files whole, to be read and written (every result
// but Blocked).
inline bool LeavesFilesWhole(FetchSwapSettled settled) { return settled != FetchSwapSettled::Blocked; }

// "<folder>\FTPSWAP-<database>".
CString FetchSwapRecordPath(const char* folder, const char* database);
