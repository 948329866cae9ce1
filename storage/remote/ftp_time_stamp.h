// FtpTimeStamp: the 8-byte stamp file "FTPTIME-" + file name that the remote fetch keeps beside
// each file it downloaded: the remote file's modification time as a FILETIME (100 ns since
// 1601), high half first, each half a little-endian u32. A later fetch skips the file while
// the stamp and the local file's size still agree with the listing.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "classlib/cstring.h"

struct FtpTimeStamp {
    static constexpr size_t kSize = 8;
    static constexpr size_t kHigh = 0;  // u32
    static constexpr size_t kLow = 4;   // u32
    static constexpr const char* kFilePrefix = "FTPTIME-";

    uint32_t high = 0;
    uint32_t low = 0;

    // The stamp of a listing time, taken as it is (no time-zone change); false for a time
    // that names no real date.
    static bool FromSystemTime(const SYSTEMTIME& time, FtpTimeStamp& stamp);

    friend bool operator==(const FtpTimeStamp&, const FtpTimeStamp&) = default;
};

// folder + "\FTPTIME-" + name.
CString FtpTimeStampPath(const char* folder, const char* name);

// True when the stamp file opens for reading (through CRetryFile, sharing with everyone) and
// its first 8 bytes hold this stamp; a shorter file never matches.
bool FtpTimeStampMatches(const char* path, const FtpTimeStamp& stamp);

// Writes the 8 bytes, creating or truncating the file; false when that fails.
bool WriteFtpTimeStamp(const char* path, const FtpTimeStamp& stamp);
