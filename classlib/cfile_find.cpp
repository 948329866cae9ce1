/*
 * Walks the entries of a Windows wildcard search, keeping one entry ahead. FindFile opens the
 * search and reads the first entry into next_; each FindNextFile moves next_ into current_ and
 * reads the next one, so the accessors show current_ only after a FindNextFile.
 */
#include "classlib/cfile_find.h"

#include <cstring>

CFileFind::~CFileFind() { Close(); }

void CFileFind::Close() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    hasNext_ = hasCurrent_ = false;
}

BOOL CFileFind::FindFile(const char* pattern) {
    Close();
    if (!pattern) pattern = "*.*";
    const std::string p(pattern);
    const size_t cut = p.find_last_of("\\/:");
    // Keeps everything up to the last '\', '/' or ':': "C:\maps\*.map" gives "C:\maps\", "C:*.txt"
    // gives "C:" and "*.map" gives "".
    root_ = cut == std::string::npos ? CString() : CString(p.substr(0, cut + 1));
    handle_ = FindFirstFileA(pattern, &next_);
    hasNext_ = handle_ != INVALID_HANDLE_VALUE;
    return hasNext_;
}

BOOL CFileFind::FindNextFile() {
    if (!hasNext_) return FALSE;
    // After the last entry this still returns FALSE with current_ valid, which is why the loop
    // handles the entry after the call.
    current_ = next_;
    hasCurrent_ = true;
    hasNext_ = ::FindNextFileA(handle_, &next_) != 0;
    return hasNext_;
}

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

uint64_t CFileFind::GetLength() const {
    // Joins the two 32-bit halves: high 1 and low 0 give 4294967296.
    return (static_cast<uint64_t>(current_.nFileSizeHigh) << 32) | current_.nFileSizeLow;
}

BOOL CFileFind::IsDots() const {
    return IsDirectory() && (std::strcmp(current_.cFileName, ".") == 0 || std::strcmp(current_.cFileName, "..") == 0);
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const {
    // FALSE before the first FindNextFile, when current_ is still empty.
    if (!hasCurrent_) return FALSE;
    time = CTime(current_.ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const {
    if (!hasCurrent_ || !time) return FALSE;
    *time = current_.ftLastWriteTime;
    return TRUE;
}
