// CFileException: what a failed file operation of the class library throws or reports. The
// cause numbers 0-14 are the class library's own; FromOsError maps a Windows error code
// onto them, keeping the Windows code beside it.
#pragma once

#include <windows.h>

#include "classlib/cstring.h"

class CFileException {
public:
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException() = default;
    CFileException(int cause, LONG osError, const char* fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

    // The cause that the class library reports for a Windows error code.
    static int OsErrorToCause(LONG osError);
    // Throws the exception for a Windows error code and file name.
    [[noreturn]] static void ThrowOsError(LONG osError, const char* fileName = nullptr);

    int m_cause = none;
    LONG m_lOsError = -1;
    CString m_strFileName;
};
