/*
 * Extends the class library's file finder with a name buffer owned by the finder and a last-write
 * time cut to 32 bits from CTime.
 */
#include "storage/files/file_finder.h"

const char* CFileFinder::GetFoundName(bool upperCase) {
    CString name = GetFileName();
    if (upperCase) name.MakeUpper();
    name_ = name.str();
    return name_.c_str();
}

void CFileFinder::GetLastWriteTime32(uint32_t& low, uint32_t& high) const {
    CTime written;
    GetLastWriteTime(written);
    low = static_cast<uint32_t>(written.GetTime());
    high = 0;
}
