// CPathParts: a file path split into its name and its folder, as the map's bitmap keeps the
// file it was loaded from.
#pragma once

#include "classlib/cstring.h"

class CPathParts {
public:
    CPathParts() = default;
    // Mode 0: name after the last backslash, folder before it; 1: the whole path is the name;
    // 2: the whole path is the folder; any other mode: both empty. The full path is kept.
    CPathParts(const char* path, int mode);
    virtual ~CPathParts() = default;

    CString Name() const { return name_; }
    const CString& Folder() const { return folder_; }
    const CString& FullPath() const { return fullPath_; }

private:
    CString name_;
    CString folder_;
    CString fullPath_;
};
