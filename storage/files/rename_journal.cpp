/*
 * Renames through the given renamer, or MoveFileA, and records each file's first and current name
 * plus every step in order. Undo walks the steps backward; Stranded compares first and current
 * names.
 */
#include "storage/files/rename_journal.h"

#include <windows.h>

#include <utility>

RenameJournal::RenameJournal(const CString& folder, FileRenamer rename) : folder_(folder), rename_(std::move(rename)) {
    if (!rename_) rename_ = [](const char* from, const char* to) { return MoveFileA(from, to) != 0; };
}

bool RenameJournal::Rename(const CString& from, const CString& to) {
    if (!rename_(Path(from), Path(to))) return false;
    size_t file = 0;
    while (file < files_.size() && files_[file].current.CompareNoCase(from) != 0) ++file;
    if (file == files_.size()) files_.push_back({from, from});
    files_[file].current = to;
    done_.push_back({file, from, to});
    return true;
}

void RenameJournal::Undo() {
    for (size_t i = done_.size(); i-- > 0;) {
        const Step& step = done_[i];
        File& file = files_[step.file];
        if (file.current == step.to && rename_(Path(step.to), Path(step.from))) file.current = step.from;
    }
    done_.clear();
}

std::vector<CString> RenameJournal::Stranded() const {
    std::vector<CString> lines;
    for (const File& file : files_) {
        if (file.current != file.original) lines.push_back(file.original + " is now " + file.current);
    }
    return lines;
}
