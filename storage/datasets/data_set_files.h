// The files of one data set in a location folder, found by their exact names: the set ID (a
// kind letter and four characters), three characters (the part), a point and an extension.
// A wildcard search alone also finds shorter names, names without an extension and names that
// only a file's short form matches, so every found name is checked before it is used.
#pragma once

#include <vector>

#include "classlib/cstring.h"

// A set ID that names files: five characters, the first a kind letter (M, A, U, I, S, either
// case), the others letters, digits, '_' or '-'.
bool IsDataSetId(const char* setId);

// Which files of a set.
enum class DataSetFileScope {
    kAllFiles,     // ID + 3 characters + "." + any extension of 1 to 3 characters without a point
    kHeaderFiles,  // ID + 3 characters + "." + 2 characters + 'H' (every part and channel)
};

// True when a file name (no folder) belongs to the set in that scope; names compare without
// regard to case, as the file system does. False for a set ID that is not IsDataSetId.
bool IsDataSetFileName(const char* name, const char* setId, DataSetFileScope scope);

// The set's files in a folder (no closing backslash), names upper-cased, in the order the
// search found them; the whole list is made before the caller acts on any file. Empty for a set
// ID that is not IsDataSetId, an empty folder text (never the current drive's root) or a
// folder that does not exist.
std::vector<CString> ListDataSetFiles(const char* folder, const char* setId, DataSetFileScope scope);
