// CRetryFile: the file class through which every record, data, list, word, settings and export
// file is opened. Those files are shared with the suite's other programs, so an open that fails
// for a passing reason (sharing or lock violation, access refused, ...) is tried again 500 ms
// later, up to 60 times; when the open finally gives up for any cause but "file not found",
// one line is appended to "FileErrors.txt" in the current folder.
#pragma once

#include "classlib/cstdio_file.h"

class CRetryFile : public CStdioFile {
public:
    static constexpr int kBudget = 60;
    static constexpr int kShortBudget = 5;
    static constexpr unsigned kPauseMs = 500;

    CRetryFile() = default;

    // Forwards to OpenWithRetries; the exception object is never filled.
    BOOL Open(const char* name, unsigned flags, CFileException* ignored = nullptr) override;
    // Closes only an open file, so closing twice does nothing.
    void Close() override;

    // The retrying open; flags are the class library's, passed through. Non-zero when open.
    virtual BOOL OpenWithRetries(const char* name, unsigned flags);
    // Writes a text; a text ending in CR LF is written with a single LF there, which the text
    // mode turns back into CR LF (so the file never gets CR CR LF).
    virtual void WriteLine(const char* text);

protected:
    // One attempt of the open (the base class's open); the cause of a failure goes into error.
    virtual BOOL TryOpen(const char* name, unsigned flags, CFileException& error);
};

// The line appended to "FileErrors.txt" when an open gives up (without its line end's CR):
// "dd/mm/yyyy hh:mm:ss <program path>: <name> (tries:<n> cause:<c>)\n", local time.
CString FileErrorLine(const SYSTEMTIME& localNow, const char* programPath, const char* name, int tries, int cause);
