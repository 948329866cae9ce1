// Whether two folder texts name the same folder: their full paths (relative parts resolved,
// short names made long, separators unified, trailing separators dropped) compared without
// regard to case, and, where both folders exist, their identity on disk (volume serial number
// and file index), which also sees through drive aliases and links.
#pragma once

#include "classlib/cstring.h"

// The full path of a folder text without a trailing separator (a drive root keeps its "X:\");
// empty for an empty text or one the system cannot resolve.
CString FullFolderPath(const char* folder);

// True when both texts resolve and name the same folder.
bool SameFolder(const char* a, const char* b);
