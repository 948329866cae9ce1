// CFileFind: a search of a folder by a wildcard pattern (Windows' own matching: '*' and '?',
// without regard to case). FindFile starts the search; each FindNextFile makes the next entry
// current and returns whether another one follows it, so the loop
//     BOOL more = finder.FindFile(pattern); while (more) { more = finder.FindNextFile(); ... }
// visits every entry.
#pragma once

#include <windows.h>

#include <cstdint>

#include "classlib/cstring.h"
#include "classlib/ctime.h"

class CFileFind {
public:
    CFileFind() = default;
    virtual ~CFileFind();
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    BOOL FindFile(const char* pattern = "*.*");
    BOOL FindNextFile();
    void Close();

    // The current entry (valid after a FindNextFile).
    CString GetFileName() const { return current_.cFileName; }
    CString GetFilePath() const { return root_ + current_.cFileName; }
    CString GetFileTitle() const;
    // The folder part of the pattern, with its closing separator ("" for the current folder).
    CString GetRoot() const { return root_; }
    uint64_t GetLength() const;
    BOOL IsDirectory() const { return (current_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    BOOL IsReadOnly() const { return (current_.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0; }
    BOOL IsDots() const;
    BOOL GetLastWriteTime(CTime& time) const;
    BOOL GetLastWriteTime(FILETIME* time) const;
    DWORD GetAttributes() const { return current_.dwFileAttributes; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool hasNext_ = false;
    bool hasCurrent_ = false;
    WIN32_FIND_DATAA next_{};
    WIN32_FIND_DATAA current_{};
    CString root_;
};
