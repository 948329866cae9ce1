// CStdioFile: a buffered file with the class library's text mode. Unless opened with
// typeBinary, reads turn CR LF into LF and writes turn LF into CR LF. Opening for writing
// without modeCreate, or with modeCreate|modeNoTruncate, appends every write at the end, as a
// C stream opened with "a" does. ReadString reads lines.
#pragma once

#include <vector>

#include "classlib/cfile.h"

class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    ~CStdioFile() override;

    BOOL Open(const char* name, unsigned flags, CFileException* error = nullptr) override;
    void Close() override;
    void Abort() override;

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    uint64_t Seek(int64_t offset, UINT from) override;
    uint64_t GetPosition() const override;
    void SetLength(uint64_t length) override;

    // Writes a zero-terminated text (LF becomes CR LF in text mode).
    virtual void WriteString(const char* text);
    // fgets: up to max-1 characters, stopping after a line end, which is kept; the buffer is
    // always terminated. Null when nothing was left to read.
    virtual char* ReadString(char* buffer, UINT max);
    // One whole line without its line end; false at the end of the file.
    virtual BOOL ReadString(CString& line);

    bool IsTextMode() const { return text_; }

private:
    int GetRaw();
    int PeekRaw();
    int GetChar();  // one character after text translation, or -1 at the end
    void DropReadBuffer();

    bool text_ = false;
    bool append_ = false;
    std::vector<char> buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
};
