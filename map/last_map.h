// The map opened last, shared by every pick dialog of the process: its base name and
// extension (at most 99 characters) and whether one was opened at all.
#pragma once

#include "classlib/cstring.h"

struct LastMap {
    static constexpr int kMaxLength = 99;
    CString name;
    int valid = 0;
};

LastMap& GetLastMap();
// Remembers a map name; a name too long for the remembered text leaves the last map as it was.
void RememberLastMap(const char* name);
