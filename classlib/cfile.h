// CFile: an unbuffered binary file over a Windows file handle, with the class library's open
// flags and share modes. Open reports failures through a CFileException object; the other
// members throw CFileException. Windows' own semantics apply: share modes are enforced
// between opens, names are case-insensitive, Rename never replaces an existing file.
#pragma once

#include <windows.h>

#include <cstdint>

#include "classlib/cfile_exception.h"
#include "classlib/cstring.h"
#include "classlib/ctime.h"

struct CFileStatus {
    CTime m_ctime;  // creation
    CTime m_atime;  // last access
    CTime m_mtime;  // last write; 0 in SetStatus leaves the times alone
    uint64_t m_size = 0;
    BYTE m_attribute = 0;  // FILE_ATTRIBUTE_* low byte
    char m_szFullName[MAX_PATH] = {};
};

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens name with the flags; on failure fills *error (when given) and returns false.
    virtual BOOL Open(const char* name, unsigned flags, CFileException* error = nullptr);
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();

    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual uint64_t Seek(int64_t offset, UINT from);
    virtual uint64_t GetPosition() const;
    virtual uint64_t GetLength() const;
    virtual void SetLength(uint64_t length);
    virtual void Flush();

    void SeekToBegin() { Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }

    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    HANDLE GetHandle() const { return m_hFile; }
    // The name as passed to Open, its full path, and its last component.
    const CString& GetOpenName() const { return m_strOpenName; }
    CString GetFilePath() const { return m_strFilePath; }
    CString GetFileName() const;

    static BOOL GetStatus(const char* name, CFileStatus& status);
    static void SetStatus(const char* name, const CFileStatus& status);
    static void Rename(const char* oldName, const char* newName);
    static void Remove(const char* name);

protected:
    // Opens the raw handle only (no stream set-up); used by Open and derived classes.
    BOOL OpenHandle(const char* name, unsigned flags, CFileException* error);
    [[noreturn]] void ThrowLastError() const;

    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    CString m_strOpenName;
    CString m_strFilePath;
};
