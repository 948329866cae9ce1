// Copying a data set's files over the files of that set that another folder holds, all or none:
// the copy first writes its record "~copy~<set ID>" (rename_plan.h) into the target folder, then
// the copies go in beside the target's files under staging names, each flushed to the disk, the
// target's files of the same names step aside, the copies take their names, and only then are the files that
// stepped aside removed, and the record. A copy stopped at any moment is settled from its record
// when the folder's sets are next listed or the set next copied: finished when every rename was
// made, else put back as it was. The target's other files of the set (parts and channels the
// source does not have) are never touched. A read-only file the copy would overwrite is the
// user's protection: a set with one is never copied. On a volume whose file indexes cannot be
// trusted, the record names the target's files by name alone and the settle goes by their names
// (rename_plan.h); where the names cannot tell how far a copy went, its record stands and the
// next copy of the set is refused with a message that says so.
#pragma once

#include <vector>

#include "classlib/cstring.h"
#include "storage/files/rename_journal.h"

// The names a file of a set has while a replacement runs: its copy before it takes the name, and
// the target's own file while it stands aside. Neither is the name of a file of any set.
inline constexpr char kStagedCopyPrefix[] = "~new~";
inline constexpr char kSetAsidePrefix[] = "~old~";
// The record of a copy of a set: this prefix and the set ID.
inline constexpr char kCopyRecordPrefix[] = "~copy~";

// Results of a replacement besides 0 and a failing copy's result (whose low byte is 0xFF).
inline constexpr int kReplaceRenameFailed = 0xFF;
inline constexpr int kReplaceLeftoversFound = 0xFE;
inline constexpr int kReplaceTargetReadOnly = 0xFD;

struct DataSetReplaceOutcome {
    int result = 0;
    // With kReplaceLeftoversFound: the target's entries (files or folders, names without the
    // folder) named as a staged copy or a set-aside file of the set, left by a replacement that
    // did not end.
    std::vector<CString> leftovers;
    // With kReplaceTargetReadOnly: the target's read-only files of the set that the copy would
    // overwrite (names without the folder, upper-cased).
    std::vector<CString> readOnly;
    // After a failure: one line for each file that could not be put back as it was ("<name> is
    // now <name>", "<name> could not be removed"); empty when the target is as it was.
    std::vector<CString> notRestored;
    // The leftovers, the read-only files or what was not put back, as a text for the user; empty
    // otherwise.
    CString message;
};

// Copies the source folder's files of the set (data_set_files.h: only the set's exact names) over
// the target folder's files of the same names. Result 0 when the target holds a copy of each of
// the source's files (under upper-case names, never read-only, even when the source's file is),
// and its files of the set that the source does not have (other parts and channels) keep their
// names, bytes and attributes; otherwise the first failing copy's result or
// kReplaceRenameFailed, with the target's files of the set as they were and no staging file
// left, but for what `notRestored` names. A target that still holds leftovers of an earlier
// replacement of the set is refused with kReplaceLeftoversFound, and one where a file the copy
// would overwrite is read-only with kReplaceTargetReadOnly, before anything is copied or renamed
// (such a file made read-only while the copies are made refuses the set when its turn to step
// aside comes, and the set is put back as it was). A source folder without files of the set
// changes nothing and gives 0. Folders have no closing backslash; the renames go through
// `rename` (MoveFile, which never replaces a file, when none is given).
DataSetReplaceOutcome ReplaceDataSetFiles(const char* sourceFolder, const char* targetFolder, const char* setId,
                                          const FileRenamer& rename = {});

// Settles every copy of a set that stopped part way in the folder (its record "~copy~<set ID>");
// false when one could not be settled now (its files may stand between the copy's steps).
bool SettleDataSetCopies(const char* folder);

// The read-only files among the target folder's files of the sets that a copy of the source
// folder's files of the sets would overwrite (data_set_files.h's names, upper-cased), set by set
// in the order given; the target's files that the source does not have are not counted.
std::vector<CString> ReadOnlyDataSetFiles(const char* sourceFolder, const char* targetFolder,
                                          const std::vector<CString>& setIds);
// The text that refuses a copy onto read-only files of a folder: the folder, the files (twelve
// of them, then a count of the others) and `notCopied`, what was therefore not copied.
CString ReadOnlyFilesMessage(const char* folder, const std::vector<CString>& names, const char* notCopied);
