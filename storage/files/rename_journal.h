// RenameJournal: renames files of one folder one after another and remembers each rename, so
// that a run which fails part-way can give the files their names back, last renamed first, and
// name every file that still stands under another name.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "classlib/cstring.h"

// Renames a file (full paths); true only when it was renamed.
using FileRenamer = std::function<bool(const char* from, const char* to)>;

class RenameJournal {
public:
    // Renames in `folder` (no closing backslash) through `rename`, or through MoveFile, which
    // never replaces a file, when none is given.
    explicit RenameJournal(const CString& folder, FileRenamer rename = {});

    // The path of a name in the folder.
    CString Path(const CString& name) const { return folder_ + "\\" + name; }

    // Renames the file `from` to `to` (names in the folder); true when it was renamed. A file
    // renamed again keeps the name it had before its first rename.
    bool Rename(const CString& from, const CString& to);

    // Renames back, last first, every rename whose file still has the name it gave. A file whose
    // rename back fails keeps that name, and so its earlier renames stay as well.
    void Undo();

    // "<first name> is now <name>" for every file not under the name it had before its first
    // rename, in the order the files were first renamed.
    std::vector<CString> Stranded() const;

private:
    struct File {
        CString original;
        CString current;
    };
    struct Step {
        size_t file;
        CString from;
        CString to;
    };

    CString folder_;
    FileRenamer rename_;
    std::vector<File> files_;
    std::vector<Step> done_;
};
