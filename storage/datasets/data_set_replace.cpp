#include "storage/datasets/data_set_replace.h"

#include <windows.h>

#include <vector>

#include "classlib/cfile_exception.h"
#include "classlib/cstring.h"
#include "storage/datasets/data_set_files.h"
#include "storage/files/file_helpers.h"

namespace {

constexpr int kRenameFailed = 0xFF;

class DataSetReplacement {
public:
    DataSetReplacement(const char* source, const char* target) : source_(source), target_(target) {}

    int Run(const char* setId);

private:
    CString Target(const char* prefix, const CString& name) const { return target_ + "\\" + prefix + name; }

    // Copies every source file beside the target's under its staging name; the failing copy's
    // result, or 0.
    int CopyAll(const std::vector<CString>& names);
    // The target's own files of the set step aside; false when one cannot.
    bool StepAside(const std::vector<CString>& names);
    // The copies take their names; false when one cannot.
    bool PutInPlace();
    // Back to the target's set as it was: copies already in place go, the files that stepped
    // aside come back, the remaining copies are removed.
    void Undo();
    void RemoveStagedCopies();

    CString source_;
    CString target_;
    std::vector<CString> staged_;  // names whose staging copy exists
    std::vector<CString> aside_;   // the target's names that stand aside
    std::vector<CString> placed_;  // names whose copy took its place
};

bool Rename(const CString& from, const CString& to) { return ::MoveFileA(from, to) != 0; }

// Removes a file even when it is read-only; false when it stays.
bool Remove(const CString& path) {
    try {
        ClearReadOnly(path);
    } catch (const CFileException&) {
        return false;
    }
    return DeleteFileChecked(path, false) == 1;
}

int DataSetReplacement::Run(const char* setId) {
    const std::vector<CString> names = ListDataSetFiles(source_, setId, DataSetFileScope::kAllFiles);
    if (names.empty()) return 0;
    if (const int copied = CopyAll(names); copied != 0) {
        RemoveStagedCopies();
        return copied;
    }
    if (!StepAside(ListDataSetFiles(target_, setId, DataSetFileScope::kAllFiles)) || !PutInPlace()) {
        Undo();
        return kRenameFailed;
    }
    // The set is whole in its new form; what stood aside is the old set, parts and channels the
    // source does not have included. A file that cannot be removed stays under its aside name,
    // which no reader of sets takes for one of a set's files.
    for (const CString& name : aside_) Remove(Target(kSetAsidePrefix, name));
    return 0;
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
        if ((result & 0xFF) != 0) return result;
    }
    return 0;
}

bool DataSetReplacement::StepAside(const std::vector<CString>& names) {
    for (const CString& name : names) {
        if (!Rename(Target("", name), Target(kSetAsidePrefix, name))) return false;
        aside_.push_back(name);
    }
    return true;
}

bool DataSetReplacement::PutInPlace() {
    for (const CString& name : staged_) {
        if (!Rename(Target(kStagedCopyPrefix, name), Target("", name))) return false;
        placed_.push_back(name);
    }
    return true;
}

void DataSetReplacement::Undo() {
    for (const CString& name : placed_) Remove(Target("", name));
    for (const CString& name : aside_) Rename(Target(kSetAsidePrefix, name), Target("", name));
    RemoveStagedCopies();
}

void DataSetReplacement::RemoveStagedCopies() {
    for (const CString& name : staged_) {
        const CString staged = Target(kStagedCopyPrefix, name);
        if (FileExists(staged)) Remove(staged);
    }
}

}  // namespace

int ReplaceDataSetFiles(const char* sourceFolder, const char* targetFolder, const char* setId) {
    if (!sourceFolder || !*sourceFolder || !targetFolder || !*targetFolder) return 0xFF;
    DataSetReplacement replacement(sourceFolder, targetFolder);
    return replacement.Run(setId);
}
