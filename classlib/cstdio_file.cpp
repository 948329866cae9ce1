/*
 * Puts a read buffer in front of CFile's handle. GetRaw refills it, GetChar folds CR LF into LF in
 * text mode, and Read and ReadString draw from it. Before a write, a seek or a length change, the
 * unread part is handed back to the handle, so the handle and GetPosition agree with the logical
 * position. Text-mode writes put CR before each LF, and every write goes to the end when append_
 * is set.
 */
#include "classlib/cstdio_file.h"

#include <algorithm>

namespace {
constexpr size_t kBufferSize = 8192;
}

CStdioFile::~CStdioFile() = default;

BOOL CStdioFile::Open(const char* name, unsigned flags, CFileException* error) {
    // The text and binary flags belong to this class alone; the handle is opened with the other
    // flags.
    if (!OpenHandle(name, flags & ~(typeText | typeBinary), error)) return FALSE;
    text_ = !(flags & typeBinary);
    // Without modeCreate only write-only access appends; with modeCreate only modeNoTruncate does.
    const bool writeOnly = (flags & 3) == modeWrite;
    append_ = (flags & modeCreate) ? (flags & modeNoTruncate) != 0 : writeOnly;
    buffer_.assign(kBufferSize, 0);
    pos_ = end_ = 0;
    return TRUE;
}

void CStdioFile::Close() {
    pos_ = end_ = 0;
    CFile::Close();
}

void CStdioFile::Abort() {
    pos_ = end_ = 0;
    CFile::Abort();
}

void CStdioFile::DropReadBuffer() {
    if (pos_ < end_) {
        LARGE_INTEGER back;
        // Moves the handle back over bytes read ahead but not used: 8192 read and 100 used move it
        // back 8092.
        back.QuadPart = -static_cast<LONGLONG>(end_ - pos_);
        SetFilePointerEx(m_hFile, back, nullptr, FILE_CURRENT);
    }
    pos_ = end_ = 0;
}

int CStdioFile::GetRaw() {
    if (pos_ == end_) {
        DWORD got = 0;
        if (!ReadFile(m_hFile, buffer_.data(), static_cast<DWORD>(buffer_.size()), &got, nullptr)) {
            ThrowLastError();
        }
        pos_ = 0;
        end_ = got;
        // Zero bytes read means the end of the file; pos_ equals end_ again, so the next call
        // tries the handle once more.
        if (got == 0) return -1;
    }
    return static_cast<unsigned char>(buffer_[pos_++]);
}

int CStdioFile::PeekRaw() {
    const int ch = GetRaw();
    // Puts the byte back so the next GetRaw returns it again.
    if (ch >= 0) --pos_;
    return ch;
}

int CStdioFile::GetChar() {
    const int ch = GetRaw();
    // A CR with no LF after it is returned as it is, also at the end of the file, where PeekRaw
    // gives -1.
    if (ch == '\r' && text_ && PeekRaw() == '\n') {
        ++pos_;
        return '\n';
    }
    return ch;
}

UINT CStdioFile::Read(void* buffer, UINT count) {
    char* out = static_cast<char*>(buffer);
    UINT done = 0;
    if (!text_) {
        // Binary reads first drain what is buffered, then take the rest from the handle.
        const size_t buffered = std::min<size_t>(end_ - pos_, count);
        std::copy_n(buffer_.data() + pos_, buffered, out);
        pos_ += buffered;
        done = static_cast<UINT>(buffered);
        if (done < count) done += CFile::Read(out + done, count - done);
        return done;
    }
    while (done < count) {
        const int ch = GetChar();
        if (ch < 0) break;
        out[done++] = static_cast<char>(ch);
    }
    return done;
}

void CStdioFile::Write(const void* buffer, UINT count) {
    DropReadBuffer();
    if (append_) CFile::Seek(0, end);
    const char* in = static_cast<const char*>(buffer);
    if (!text_) {
        CFile::Write(in, count);
        return;
    }
    std::string translated;
    translated.reserve(count + count / 16 + 2);
    for (UINT i = 0; i < count; ++i) {
        if (in[i] == '\n') translated += '\r';
        translated += in[i];
    }
    CFile::Write(translated.data(), static_cast<UINT>(translated.size()));
}

uint64_t CStdioFile::Seek(int64_t offset, UINT from) {
    // The handle is ahead of the logical position by the unread bytes, so a relative offset has
    // them subtracted.
    if (from == current) offset -= static_cast<int64_t>(end_ - pos_);
    pos_ = end_ = 0;
    return CFile::Seek(offset, from);
}

uint64_t CStdioFile::GetPosition() const { return CFile::GetPosition() - (end_ - pos_); }

void CStdioFile::SetLength(uint64_t length) {
    DropReadBuffer();
    CFile::SetLength(length);
}

void CStdioFile::WriteString(const char* text) {
    if (text) Write(text, static_cast<UINT>(std::char_traits<char>::length(text)));
}

char* CStdioFile::ReadString(char* buffer, UINT max) {
    if (!buffer || max == 0) return nullptr;
    UINT n = 0;
    while (n + 1 < max) {
        const int ch = GetChar();
        if (ch < 0) break;
        buffer[n++] = static_cast<char>(ch);
        if (ch == '\n') break;
    }
    buffer[n] = '\0';
    return n ? buffer : nullptr;
}

BOOL CStdioFile::ReadString(CString& line) {
    std::string text;
    int ch = GetChar();
    if (ch < 0) {
        line.Empty();
        return FALSE;
    }
    for (; ch >= 0 && ch != '\n'; ch = GetChar()) text += static_cast<char>(ch);
    line = CString(std::move(text));
    return TRUE;
}
