// FolderNames: the names of a folder's files as one search saw them, so that a walk which asks
// "is there a file of this name" many times asks the file system once. A name that does not
// exist is the costly question: on a case-sensitive file system (Wine's) the lookup of a
// missing name reads the whole folder to rule out every other spelling of it.
#pragma once

#include <string>
#include <vector>

class FolderNames {
public:
    FolderNames() = default;
    // The names given (file names without a folder), compared without regard to ASCII case.
    explicit FolderNames(std::vector<std::string> names);

    // The files (not folders) that a search of the folder (no closing backslash) with the
    // pattern finds. A folder that does not exist, or an empty folder text, gives no names.
    static FolderNames Read(const char* folder, const char* pattern);

    // Whether a file of that name was found, compared without regard to ASCII case.
    bool Contains(const char* name) const;
    // The same for the last component of a path (after its last '\' or '/').
    bool ContainsFileOf(const char* path) const;
    size_t Size() const { return names_.size(); }

private:
    std::vector<std::string> names_;  // upper case, sorted
};
