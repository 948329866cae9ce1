#include "storage/datasets/data_set_replace.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "classlib/cfile_exception.h"
#include "classlib/cfile_find.h"
#include "storage/datasets/data_set_files.h"
#include "storage/files/file_helpers.h"
#include "storage/files/rename_plan.h"

namespace {

constexpr size_t kPrefixLength = sizeof kStagedCopyPrefix - 1;
static_assert(sizeof kSetAsidePrefix - 1 == kPrefixLength);
// How many names a message lists before it only counts the others.
constexpr size_t kMostNamesListed = 12;

constexpr char kLeftoverMessage[] =
    "The folder\n\n%s\n\nstill holds files of a copy of data set %s that did not end:%s\n\nA name beginning "
    "\"~old~\" is a file the folder had before, \"~new~\" a copy that had not taken its name yet. Give them their "
    "names back or remove them, then copy again.\n\nTHE DATA SET WAS NOT COPIED";
constexpr char kReadOnlyMessage[] =
    "The folder\n\n%s\n\nholds read-only files that the copy would replace:%s\n\nA read-only file is kept as it "
    "is. To copy over it, clear its read-only attribute first.\n\n%s";
constexpr char kSetNotCopied[] = "THE DATA SET WAS NOT COPIED";
constexpr char kUnsettledMessage[] =
    "The folder\n\n%s\n\nholds the record of a copy of data set %s that did not end, and it cannot be settled "
    "now:\n\n%s\n\nClose what holds the folder's data files open, then copy again.\n\nTHE DATA SET WAS NOT COPIED";
constexpr char kUndecidedMessage[] =
    "The folder\n\n%s\n\nholds the record of a copy of data set %s that did not end:\n\n%s\n\nThe files' indexes on "
    "this volume cannot be trusted or are not those of the record, and their names alone do not tell how far that copy "
    "went, so nothing was changed. Copy the data set again into a folder that holds none of its files.\n\nTHE DATA "
    "SET WAS NOT COPIED";
constexpr char kRecordMessage[] =
    "The record of the copy could not be written into the folder\n\n%s\n\nTHE DATA SET WAS NOT COPIED";
// The length of a set ID, as a copy's record name holds it.
constexpr int kSetIdLength = 5;
constexpr char kNotRestoredMessage[] =
    "The files of data set %s in the folder\n\n%s\n\ncould not all be put back as they were:%s\n\nTHE FOLDER'S "
    "DATA SET IS NOT AS IT WAS";

// The lines, each on its own line after a line break, the first kMostNamesListed of them.
CString Listed(const std::vector<CString>& lines) {
    CString text;
    for (size_t i = 0; i < lines.size() && i < kMostNamesListed; ++i) text += "\n" + lines[i];
    if (lines.size() > kMostNamesListed) {
        text.AppendFormat("\n... and %u more", static_cast<unsigned>(lines.size() - kMostNamesListed));
    }
    return text;
}

bool HasPrefix(const char* name, const char* prefix) {
    return std::strlen(name) > kPrefixLength && CompareTextNoCase(std::string_view(name, kPrefixLength), prefix) == 0;
}

// Entries of the folder named as a staged copy or a set-aside file of the set is named, files
// and folders alike: either kind takes a name the replacement needs.
std::vector<CString> LeftoverNames(const CString& folder, const char* setId) {
    std::vector<CString> names;
    CFileFind finder;
    BOOL more = finder.FindFile(folder + "\\~*");
    while (more) {
        more = finder.FindNextFile();
        const CString name = finder.GetFileName();
        if ((HasPrefix(name, kStagedCopyPrefix) || HasPrefix(name, kSetAsidePrefix)) &&
            IsDataSetFileName(static_cast<const char*>(name) + kPrefixLength, setId, DataSetFileScope::kAllFiles)) {
            names.push_back(name);
        }
    }
    finder.Close();
    return names;
}

// The target's files of the set that have the names of the source's (both as ListDataSetFiles
// gives them, upper-cased), in the target's order: the files a copy overwrites. The target's
// other files of the set are no part of the copy.
std::vector<CString> OverwrittenFiles(const std::vector<CString>& sourceNames, const char* target, const char* setId) {
    std::vector<CString> names;
    for (const CString& name : ListDataSetFiles(target, setId, DataSetFileScope::kAllFiles)) {
        if (std::find(sourceNames.begin(), sourceNames.end(), name) != sourceNames.end()) names.push_back(name);
    }
    return names;
}

// The read-only ones among the folder's files of these names, appended to `readOnly`.
void AddReadOnly(const char* folder, const std::vector<CString>& names, std::vector<CString>& readOnly) {
    for (const CString& name : names) {
        if (IsReadOnly(CString(folder) + "\\" + name)) readOnly.push_back(name);
    }
}

class DataSetReplacement {
public:
    DataSetReplacement(const char* source, const char* target, const char* setId, const FileRenamer& rename)
        : source_(source),
          target_(target),
          setId_(setId),
          record_(CString(kCopyRecordPrefix) + setId),
          rename_(rename),
          renames_(target_, rename) {}

    DataSetReplaceOutcome Run();

private:
    CString Target(const char* prefix, const CString& name) const { return target_ + "\\" + prefix + name; }

    // Copies every source file beside the target's under its staging name; the failing copy's
    // result, or 0.
    int CopyAll(const std::vector<CString>& names);
    // The target's read-only files among those the source's `names` would overwrite; true (the
    // outcome says which) when there are any.
    bool RefuseReadOnly(const std::vector<CString>& names);
    // The target's own files of these names step aside; false when one cannot, or is read-only
    // (the outcome then says which).
    bool StepAside(const std::vector<CString>& names);
    // Writes the record of what comes (rename_plan.h) and holds it: the staged copies of the
    // source's `names` to be made, the target's `overwritten` files that step aside, the copies
    // that take their names, and the files set aside that go when done.
    bool WritePlan(const std::vector<CString>& overwritten, const std::vector<CString>& names);
    // The copies take their names; false when one cannot.
    bool PutInPlace();
    // Back to the target's set as it was: the copies in place and the files that stepped aside
    // take back their names, then the copies are removed. The outcome gets the result and what
    // could not be put back.
    void Undo(int result);

    CString source_;
    CString target_;
    CString setId_;
    CString record_;
    FileRenamer rename_;
    RenameJournal renames_;
    renameplan::HeldPlan plan_;
    std::vector<CString> staged_;  // names whose staging copy may exist
    std::vector<CString> aside_;   // the target's names that stand aside
    DataSetReplaceOutcome outcome_;
};

// Removes a staged copy (a file of the replacement's own) even when it is read-only; false when
// it stays.
bool Remove(const CString& path) {
    try {
        ClearReadOnly(path);
    } catch (const CFileException&) {
        return false;
    }
    return DeleteFileChecked(path, false) == 1;
}

DataSetReplaceOutcome DataSetReplacement::Run() {
    // A copy of the set stopped part way is finished or undone first.
    if (const renameplan::Settled settled = renameplan::SettleRenamePlan(target_, record_, rename_);
        renameplan::RecordStands(settled)) {
        outcome_.result = kReplaceLeftoversFound;
        outcome_.leftovers = {record_};
        outcome_.message.Format(settled == renameplan::Settled::kUndecided ? kUndecidedMessage : kUnsettledMessage,
                                static_cast<const char*>(target_), static_cast<const char*>(setId_),
                                static_cast<const char*>(target_ + "\\" + record_));
        return outcome_;
    }
    if (const std::vector<CString> leftovers = LeftoverNames(target_, setId_); !leftovers.empty()) {
        outcome_.result = kReplaceLeftoversFound;
        outcome_.leftovers = leftovers;
        outcome_.message.Format(kLeftoverMessage, static_cast<const char*>(target_), static_cast<const char*>(setId_),
                                static_cast<const char*>(Listed(leftovers)));
        return outcome_;
    }
    const std::vector<CString> names = ListDataSetFiles(source_, setId_, DataSetFileScope::kAllFiles);
    if (names.empty() || RefuseReadOnly(names)) return outcome_;
    const std::vector<CString> overwritten = OverwrittenFiles(names, target_, setId_);
    if (!WritePlan(overwritten, names)) {
        outcome_.result = kReplaceRenameFailed;
        outcome_.message.Format(kRecordMessage, static_cast<const char*>(target_));
        return outcome_;
    }
    if (const int copied = CopyAll(names); copied != 0) {
        Undo(copied);
        return outcome_;
    }
    if (!StepAside(overwritten)) {
        Undo(outcome_.readOnly.empty() ? kReplaceRenameFailed : kReplaceTargetReadOnly);
        return outcome_;
    }
    if (!PutInPlace()) {
        Undo(kReplaceRenameFailed);
        return outcome_;
    }
    // Every copy has its name; what stood aside are the target's files the copies overwrote, none
    // of them read-only when they stepped aside (and a file made read-only since is not removed).
    // A file that cannot be removed stays under its aside name, which no reader of sets takes for
    // one of a set's files, with the record, and the next settle removes it.
    bool removed = true;
    for (const CString& name : aside_)
        removed = DeleteFileChecked(Target(kSetAsidePrefix, name), false) == 1 && removed;
    if (removed) plan_.Remove();
    return outcome_;
}

int DataSetReplacement::CopyAll(const std::vector<CString>& names) {
    for (const CString& name : names) {
        // Counted before the copy: a failed copy may still have left its file.
        staged_.push_back(name);
        int result = 0xFF;
        try {
            result = CopyFileClearReadOnly(source_ + "\\" + name, Target(kStagedCopyPrefix, name));
        } catch (const CFileException&) {
            // The copy is there but stays read-only: count it as failed.
        }
        // On the disk before it can take the name of a file of the set.
        if ((result & 0xFF) == 0 && !FlushFileToDisk(Target(kStagedCopyPrefix, name))) result = 0xFF;
        if ((result & 0xFF) != 0) return result;
    }
    return 0;
}

bool DataSetReplacement::WritePlan(const std::vector<CString>& overwritten, const std::vector<CString>& names) {
    const std::optional<std::vector<renameplan::PlannedFile>> files = renameplan::FilesNow(target_, overwritten);
    if (!files) return false;
    renameplan::RenamePlan plan;
    plan.files = *files;
    for (const CString& name : overwritten) {
        plan.renames.push_back({name.str(), (kSetAsidePrefix + name).str()});
        plan.removeWhenDone.push_back((kSetAsidePrefix + name).str());
    }
    // No staging name is taken: the leftovers were looked for first.
    for (const CString& name : names) {
        plan.renames.push_back({(kStagedCopyPrefix + name).str(), name.str()});
        plan.made.push_back((kStagedCopyPrefix + name).str());
    }
    return plan_.Write(target_, record_, plan);
}

bool DataSetReplacement::RefuseReadOnly(const std::vector<CString>& names) {
    AddReadOnly(target_, OverwrittenFiles(names, target_, setId_), outcome_.readOnly);
    if (outcome_.readOnly.empty()) return false;
    outcome_.result = kReplaceTargetReadOnly;
    outcome_.message = ReadOnlyFilesMessage(target_, outcome_.readOnly, kSetNotCopied);
    return true;
}

bool DataSetReplacement::StepAside(const std::vector<CString>& names) {
    for (const CString& name : names) {
        // Made read-only while the copies were made: the set is put back as it was.
        if (IsReadOnly(Target("", name))) {
            outcome_.readOnly = {name};
            return false;
        }
        if (!renames_.Rename(name, kSetAsidePrefix + name)) return false;
        aside_.push_back(name);
    }
    return true;
}

bool DataSetReplacement::PutInPlace() {
    for (const CString& name : staged_) {
        if (!renames_.Rename(kStagedCopyPrefix + name, name)) return false;
    }
    return true;
}

void DataSetReplacement::Undo(int result) {
    outcome_.result = result;
    renames_.Undo();
    outcome_.notRestored = renames_.Stranded();
    for (const CString& name : staged_) {
        const CString staged = Target(kStagedCopyPrefix, name);
        if (FileExists(staged) && !Remove(staged)) {
            outcome_.notRestored.push_back(kStagedCopyPrefix + name + " could not be removed");
        }
    }
    // Put back whole, the set needs no settle; else the record stays for the next one.
    if (outcome_.notRestored.empty()) plan_.Remove();
    if (!outcome_.notRestored.empty()) {
        outcome_.message.Format(kNotRestoredMessage, static_cast<const char*>(setId_),
                                static_cast<const char*>(target_),
                                static_cast<const char*>(Listed(outcome_.notRestored)));
    } else if (result == kReplaceTargetReadOnly) {
        outcome_.message = ReadOnlyFilesMessage(target_, outcome_.readOnly, kSetNotCopied);
    }
}

}  // namespace

DataSetReplaceOutcome ReplaceDataSetFiles(const char* sourceFolder, const char* targetFolder, const char* setId,
                                          const FileRenamer& rename) {
    if (!sourceFolder || !*sourceFolder || !targetFolder || !*targetFolder) {
        DataSetReplaceOutcome refused;
        refused.result = kReplaceRenameFailed;
        return refused;
    }
    DataSetReplacement replacement(sourceFolder, targetFolder, setId, rename);
    return replacement.Run();
}

bool SettleDataSetCopies(const char* folder) {
    if (!folder || !*folder) return true;
    const CString base(folder);
    std::vector<CString> records;
    CFileFind finder;
    for (BOOL more = finder.FindFile(base + "\\" + kCopyRecordPrefix + "*"); more;) {
        more = finder.FindNextFile();
        const CString name = finder.GetFileName();
        if (!finder.IsDirectory() &&
            name.GetLength() == static_cast<int>(sizeof kCopyRecordPrefix - 1) + kSetIdLength) {
            records.push_back(name);
        }
    }
    finder.Close();
    bool settled = true;
    for (const CString& name : records) {
        settled = !renameplan::RecordStands(renameplan::SettleRenamePlan(base, name)) && settled;
    }
    return settled;
}

std::vector<CString> ReadOnlyDataSetFiles(const char* sourceFolder, const char* targetFolder,
                                          const std::vector<CString>& setIds) {
    std::vector<CString> readOnly;
    for (const CString& setId : setIds) {
        const std::vector<CString> names = ListDataSetFiles(sourceFolder, setId, DataSetFileScope::kAllFiles);
        AddReadOnly(targetFolder, OverwrittenFiles(names, targetFolder, setId), readOnly);
    }
    return readOnly;
}

CString ReadOnlyFilesMessage(const char* folder, const std::vector<CString>& names, const char* notCopied) {
    CString text;
    text.Format(kReadOnlyMessage, folder ? folder : "", static_cast<const char*>(Listed(names)),
                notCopied ? notCopied : "");
    return text;
}
