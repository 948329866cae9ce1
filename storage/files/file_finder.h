// CFileFinder: the class library's file finder that also keeps its own copy of the last name
// it handed out, so callers can hold a plain C string until the next call.
#pragma once

#include <cstdint>
#include <string>

#include "classlib/cfile_find.h"

class CFileFinder : public CFileFind {
public:
    CFileFinder() = default;
    ~CFileFinder() override = default;

    // The current entry's name (no folder), upper-cased when asked (ASCII letters). Owned by
    // the finder; valid until the next call or the finder's end.
    const char* GetFoundName(bool upperCase);
    // The current entry's last-write time as seconds since 1970 (the low 32 bits); the second
    // word is always 0.
    void GetLastWriteTime32(uint32_t& low, uint32_t& high) const;

private:
    std::string name_;
};
