// A run of renames in one folder that a stop at any moment cannot leave half done: before it makes
// a file or renames one, the run writes its record (rename_plan_record.h) beside the files, whole
// and on the disk, and holds it, shared with no one, until it has made every rename and removed
// what it removes when done (or undone them all and removed the files it made); then the record
// goes. A record found later is settled: from the index of the file each name holds now, the
// renames made are found; when every one was made the run is finished, else the renames made are
// undone last first and the files the run made are removed. A settle removes a file only when it
// holds the very file the record names there, or one made under a name no file had when the
// record was written.
//
// Where the volume's file indexes cannot be trusted (the system gives 0, a different index on
// each open, the same index for two files, or cannot be asked), and where they do not fit the
// record (the folder is a copy, whose files have indexes of their own), the files are known by
// name alone: a run writes index 0 for each file, and a settle finds the renames made from which
// names hold a file. It acts only when the names tell it: when one step of the run fits them, or
// the steps that fit all call for the same changes (the start and the end of a run that gives
// back every name it takes, with nothing to remove); else the record stands (kUndecided) and
// nothing is renamed or removed.
#pragma once

#include <optional>

#include "classlib/cstring.h"
#include "storage/files/rename_journal.h"
#include "storage/files/rename_plan_record.h"

namespace renameplan {

// The index of a file on its volume; none when it is missing, cannot be opened or the volume
// does not say.
std::optional<uint64_t> IndexOfFile(const char* path);

// True when the volume's indexes of these files (full paths, each there) can be trusted: each
// asked twice, on two opens, is the same both times and not 0, and no two files share one.
bool IndexesTrusted(const std::vector<CString>& paths);

// The files of the folder named, with their indexes as they are now, or all with index 0 (known
// by name alone) when the indexes cannot be trusted (IndexesTrusted); none when one is missing.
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
    kUndecided,   // the record stands: the indexes cannot be trusted or do not fit, and the names
                  // alone fit steps that call for different changes; nothing changed
};

// True when the record still stands after the settle (kBlocked, kUndecided).
inline bool RecordStands(Settled settled) { return settled == Settled::kBlocked || settled == Settled::kUndecided; }

// Settles the run whose record `name` stands in `folder`, renaming through `rename` (a written-
// through rename that never replaces a file when none is given).
Settled SettleRenamePlan(const CString& folder, const char* name, const FileRenamer& rename = {});

}  // namespace renameplan
