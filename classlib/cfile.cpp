/*
 * Wraps a Win32 file HANDLE; Close and Abort set m_hFile to INVALID_HANDLE_VALUE to mark it
 * closed. OpenHandle maps the mode, share and create flags onto CreateFileA. On failure it fills
 * an optional CFileException instead of throwing. After a successful open, the I/O calls throw
 * CFileException with the last OS error and the open name. Close throws when closing fails, while
 * Abort and the destructor close without a word. The static members work on a path with no open
 * file.
 */
#include "classlib/cfile.h"

#include <cstring>

CFile::~CFile() {
    if (IsOpen()) CloseHandle(m_hFile);
}

BOOL CFile::OpenHandle(const char* name, unsigned flags, CFileException* error) {
    if (IsOpen()) {
        // A second open on an object that already holds a file is refused with a generic cause and
        // OS error -1.
        if (error) *error = CFileException(CFileException::genericException, -1, name);
        return FALSE;
    }
    DWORD access = 0;
    // The low two bits pick the access; any value other than the three modes is refused.
    switch (flags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default:
        if (error) *error = CFileException(CFileException::genericException, -1, name);
        return FALSE;
    }
    DWORD share = 0;
    // Bits 0x70 pick the sharing. Compat and exclusive share nothing, deny-write lets others read,
    // deny-read lets others write, and any other value shares both.
    switch (flags & 0x70) {
    case shareCompat:
    case shareExclusive: share = 0; break;
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    default: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    }
    DWORD disposition = OPEN_EXISTING;
    // modeCreate alone creates or truncates (CREATE_ALWAYS), and with modeNoTruncate an existing
    // file is kept (OPEN_ALWAYS). Without modeCreate the file must already exist.
    if (flags & modeCreate) disposition = (flags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    // The handle is inheritable by child processes unless modeNoInherit is given.
    SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, (flags & modeNoInherit) ? FALSE : TRUE};
    const HANDLE h = CreateFileA(name, access, share, &sa, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const LONG os = static_cast<LONG>(GetLastError());
        if (error) *error = CFileException(CFileException::OsErrorToCause(os), os, name);
        return FALSE;
    }
    m_hFile = h;
    m_strOpenName = name;
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(name, MAX_PATH, full, nullptr);
    // GetFullPathNameA answers the needed size when the buffer is too small, so only 0 < n <
    // MAX_PATH means the full path fit. Otherwise the name as given is kept.
    m_strFilePath = (n > 0 && n < MAX_PATH) ? CString(full) : CString(name);
    return TRUE;
}

BOOL CFile::Open(const char* name, unsigned flags, CFileException* error) {
    // The text and binary type flags are stripped, so both open the same way.
    return OpenHandle(name, flags & ~(typeText | typeBinary), error);
}

void CFile::ThrowLastError() const { CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strOpenName); }

void CFile::Close() {
    if (!IsOpen()) return;
    // The handle is marked closed before throwing, so even a failed Close leaves the object
    // closed.
    const BOOL ok = CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    if (!ok) ThrowLastError();
}

void CFile::Abort() {
    if (IsOpen()) CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
}

UINT CFile::Read(void* buffer, UINT count) {
    if (count == 0) return 0;
    DWORD got = 0;
    if (!ReadFile(m_hFile, buffer, count, &got, nullptr)) ThrowLastError();
    return got;
}

void CFile::Write(const void* buffer, UINT count) {
    if (count == 0) return;
    DWORD put = 0;
    if (!WriteFile(m_hFile, buffer, count, &put, nullptr)) ThrowLastError();
    // A write that reports success but puts fewer bytes than asked is thrown as a full disk.
    if (put != count) CFileException::ThrowOsError(ERROR_DISK_FULL, m_strOpenName);
}

uint64_t CFile::Seek(int64_t offset, UINT from) {
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    // Any value other than begin or current seeks from the end.
    const DWORD method = from == begin ? FILE_BEGIN : from == current ? FILE_CURRENT : FILE_END;
    if (!SetFilePointerEx(m_hFile, distance, &position, method)) ThrowLastError();
    return static_cast<uint64_t>(position.QuadPart);
}

uint64_t CFile::GetPosition() const {
    LARGE_INTEGER zero{}, position;
    // Moving by zero from the current position reports the position without changing it.
    if (!SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT)) ThrowLastError();
    return static_cast<uint64_t>(position.QuadPart);
}

uint64_t CFile::GetLength() const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size)) ThrowLastError();
    return static_cast<uint64_t>(size.QuadPart);
}

void CFile::SetLength(uint64_t length) {
    // Moves to the new length, then cuts or extends the file there; the file pointer stays at
    // length afterwards.
    Seek(static_cast<int64_t>(length), begin);
    if (!SetEndOfFile(m_hFile)) ThrowLastError();
}

void CFile::Flush() {
    if (IsOpen() && !FlushFileBuffers(m_hFile)) ThrowLastError();
}

CString CFile::GetFileName() const {
    // Takes the name after the last backslash, slash or colon, so dir\a.dat gives a.dat; a path
    // with none comes back whole.
    const size_t cut = m_strFilePath.str().find_last_of("\\/:");
    return cut == std::string::npos ? m_strFilePath : m_strFilePath.Mid(static_cast<int>(cut) + 1);
}

BOOL CFile::GetStatus(const char* name, CFileStatus& status) {
    // Reset first, so a failed lookup leaves an empty status.
    status = CFileStatus{};
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!name || !GetFileAttributesExA(name, GetFileExInfoStandard, &data)) return FALSE;
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(name, MAX_PATH, full, nullptr);
    if (n > 0 && n < MAX_PATH) std::strcpy(status.m_szFullName, full);
    status.m_attribute = static_cast<BYTE>(data.dwFileAttributes);
    // The size joins the high and low 32-bit halves.
    status.m_size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    status.m_ctime = CTime(data.ftCreationTime);
    status.m_atime = CTime(data.ftLastAccessTime);
    status.m_mtime = CTime(data.ftLastWriteTime);
    return TRUE;
}

void CFile::SetStatus(const char* name, const CFileStatus& status) {
    // Attributes of 0 become FILE_ATTRIBUTE_NORMAL.
    const DWORD attributes = status.m_attribute ? status.m_attribute : FILE_ATTRIBUTE_NORMAL;
    if (!SetFileAttributesA(name, attributes)) {
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), name);
    }
    // A zero modification time leaves every time alone. Zero creation or access times are passed
    // as null, so the file keeps its own.
    if (status.m_mtime.GetTime() == 0) return;
    // FILE_FLAG_BACKUP_SEMANTICS lets this open a directory as well as a file.
    const HANDLE h = CreateFileA(name, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), name);
    }
    FILETIME created, accessed, written;
    const bool hasCreated = status.m_ctime.GetTime() != 0 && status.m_ctime.GetAsFileTime(created);
    const bool hasAccessed = status.m_atime.GetTime() != 0 && status.m_atime.GetAsFileTime(accessed);
    status.m_mtime.GetAsFileTime(written);
    const BOOL ok = SetFileTime(h, hasCreated ? &created : nullptr, hasAccessed ? &accessed : nullptr, &written);
    // The error is saved before CloseHandle, which may overwrite it.
    const DWORD os = GetLastError();
    CloseHandle(h);
    if (!ok) CFileException::ThrowOsError(static_cast<LONG>(os), name);
}

void CFile::Rename(const char* oldName, const char* newName) {
    if (!MoveFileA(oldName, newName)) {
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), oldName);
    }
}

void CFile::Remove(const char* name) {
    if (!DeleteFileA(name)) {
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), name);
    }
}
