// A run of renames in one folder that a stop at any moment cannot leave half done: before it makes
// a file or renames one, the run writes its record (rename_plan_record.h) beside the files, whole
// and on the disk, and holds it, shared with no one, until it has made every rename and removed
// what it removes when done (or undone them all and removed the files it made); then the record
// goes. A record found later is settled: from the index of the file each name holds now, the
// renames made are found; when every one was made the run is finished, else the renames made are
// undone last first and the files the run made are removed. A settle removes a file only when it
// holds the very file the record names there, or one made under a name no file had when the
// record was written.
#pragma once

#include <optional>

#include "classlib/cstring.h"
#include "storage/files/rename_journal.h"
#include "storage/files/rename_plan_record.h"

namespace renameplan {

// The index of a file on its volume; none when it is missing or cannot be opened.
std::optional<uint64_t> IndexOfFile(const char* path);

// The files of the folder named, with their indexes as they are now; none when one cannot be read.
std::optional<std::vector<PlannedFile>> FilesNow(const CString& folder, const std::vector<CString>& names);

// Renames without replacing a file, written through to the disk.
bool RenameWrittenThrough(const char* from, const char* to);

// The record of a run while the run holds it.
class HeldPlan {
public:
    HeldPlan() = default;
    ~HeldPlan() { Leave(); }
    HeldPlan(const HeldPlan&) = delete;
    HeldPlan& operator=(const HeldPlan&) = delete;

    // Makes the record `name` in `folder` (never over one that is there), writes the plan whole,
    // flushes it and holds it; false, with nothing left, when any of it failed or the plan is not
    // valid.
    bool Write(const CString& folder, const char* name, const RenamePlan& plan);
    // Lets go of the record and removes it, once the run is done or wholly undone; false when it
    // stays (the next settle then removes it).
    bool Remove();
    // Lets go of the record and leaves it for a settle.
    void Leave();

private:
    void* file_ = nullptr;
    CString path_;
};

enum class Settled {
    kNothing,     // no record
    kRolledBack,  // the renames made are undone (or none had been made), the files made removed;
                  // the record is gone
    kCompleted,   // every rename had been made; the run is finished and the record gone
    kSetAside,    // a record that is none of a run's, or that does not fit the files (no run
                  // leaves them so), was renamed "<name>-not-applied" ("-2", ...); nothing else
                  // changed
    kBlocked,     // the record stands: a run holds it, or a file could not be read, renamed or
                  // removed; the files may stand between the plan's steps until a later settle
};

// Settles the run whose record `name` stands in `folder`, renaming through `rename` (a written-
// through rename that never replaces a file when none is given).
Settled SettleRenamePlan(const CString& folder, const char* name, const FileRenamer& rename = {});

}  // namespace renameplan
