/*
 * Converts a listing time into its two FILETIME halves and keeps them in an 8-byte stamp file
 * named from a folder and a file name. Reading a stamp back counts as a match only when all eight
 * bytes arrive and both halves agree. Writing creates the file or replaces it whole.
 */
#include "storage/remote/ftp_time_stamp.h"

#include "storage/recdb/byte_image.h"
#include "storage/files/retry_file.h"

bool FtpTimeStamp::FromSystemTime(const SYSTEMTIME& time, FtpTimeStamp& stamp) {
    FILETIME ft;
    // SystemTimeToFileTime fails on a time that names no real date, such as month 13; `stamp` is
    // then left as it was.
    if (!SystemTimeToFileTime(&time, &ft)) return false;
    stamp.high = ft.dwHighDateTime;
    stamp.low = ft.dwLowDateTime;
    return true;
}

CString FtpTimeStampPath(const char* folder, const char* name) {
    return CString(folder) + "\\" + FtpTimeStamp::kFilePrefix + name;
}

bool FtpTimeStampMatches(const char* path, const FtpTimeStamp& stamp) {
    CRetryFile file;
    if (!file.OpenWithRetries(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        return false;
    }
    uint8_t bytes[FtpTimeStamp::kSize] = {};
    UINT read = 0;
    try {
        read = file.Read(bytes, sizeof bytes);
    } catch (const CFileException&) {
        // A read that throws counts as nothing read, so a missing, short or unreadable stamp never
        // matches.
        read = 0;
    }
    file.Abort();
    return read == FtpTimeStamp::kSize && image::Get<uint32_t>(bytes, FtpTimeStamp::kHigh) == stamp.high &&
           image::Get<uint32_t>(bytes, FtpTimeStamp::kLow) == stamp.low;
}

bool WriteFtpTimeStamp(const char* path, const FtpTimeStamp& stamp) {
    uint8_t bytes[FtpTimeStamp::kSize];
    image::Put<uint32_t>(bytes, FtpTimeStamp::kHigh, stamp.high);
    image::Put<uint32_t>(bytes, FtpTimeStamp::kLow, stamp.low);
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary)) {
        return false;
    }
    try {
        file.Write(bytes, sizeof bytes);
        file.Close();
        return true;
    } catch (const CFileException&) {
        file.Abort();
        return false;
    }
}
