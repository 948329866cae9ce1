/*
 * Implements CRetryFile's retrying open and its line writing. OpenWithRetries calls TryOpen in a
 * loop and lets RuleFor map each failure's cause to a full retry, a short retry or a stop. It
 * sleeps between attempts through the current clock. On giving up, it hands the last cause to
 * LogGiveUp, which appends one line built by FileErrorLine.
 */
#include "storage/files/retry_file.h"

#include <string>

#include "classlib/clock.h"

namespace {

enum class RetryRule { Full, Short, Stop };

// Unlisted causes, fileNotFound among them, end the loop after the try that gave them.
RetryRule RuleFor(int cause) {
    switch (cause) {
    case CFileException::genericException:
    case CFileException::tooManyOpenFiles:
    case CFileException::accessDenied:
    case CFileException::hardIO:
    case CFileException::sharingViolation:
    case CFileException::lockViolation: return RetryRule::Full;
    case CFileException::none:
    case CFileException::badPath: return RetryRule::Short;
    default: return RetryRule::Stop;
    }
}

CString ProgramPath() {
    char path[MAX_PATH + 1] = {};
    // n is 0 when the call fails, which gives an empty path.
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return CString(path, static_cast<int>(n));
}

// Appends one line to "FileErrors.txt" in the current folder in one write, opened plainly (a log
// that cannot be opened is skipped: logging must never retry or recurse). A line that a stopped
// writer left cut short is ended first, so every line that follows stands on its own.
void LogGiveUp(const char* name, int tries, int cause) {
    // With append-only access each write lands at the end whatever the file pointer is, so the
    // seek used to read the last byte cannot misplace the line.
    const HANDLE log =
        CreateFileA("FileErrors.txt", GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) return;
    SYSTEMTIME now{};
    CTime::GetCurrentTime().GetAsSystemTime(now);
    std::string line = FileErrorLine(now, ProgramPath(), name, tries, cause).str();
    if (!line.empty() && line.back() == '\n') line.insert(line.size() - 1, "\r");
    LARGE_INTEGER size{};
    char last = '\n';
    DWORD read = 0;
    // A size or read that fails is treated as a line already ended.
    if (GetFileSizeEx(log, &size) && size.QuadPart > 0) {
        LARGE_INTEGER at{};
        at.QuadPart = size.QuadPart - 1;
        if (!SetFilePointerEx(log, at, nullptr, FILE_BEGIN) || !ReadFile(log, &last, 1, &read, nullptr) || read != 1) {
            last = '\n';
        }
    }
    if (last != '\n') line.insert(0, "\r\n");
    DWORD written = 0;
    WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(log);
}

}  // namespace

CString FileErrorLine(const SYSTEMTIME& localNow, const char* programPath, const char* name, int tries, int cause) {
    CString line;
    line.Format("%02d/%02d/%04d %02d:%02d:%02d %s: %s (tries:%d cause:%d)\n", localNow.wDay, localNow.wMonth,
                localNow.wYear, localNow.wHour, localNow.wMinute, localNow.wSecond, programPath, name, tries, cause);
    return line;
}

BOOL CRetryFile::Open(const char* name, unsigned flags, CFileException*) { return OpenWithRetries(name, flags); }

void CRetryFile::Close() {
    if (IsOpen()) CStdioFile::Close();
}

BOOL CRetryFile::TryOpen(const char* name, unsigned flags, CFileException& error) {
    return CStdioFile::Open(name, flags, &error);
}

BOOL CRetryFile::OpenWithRetries(const char* name, unsigned flags) {
    CFileException error;
    int budget = kBudget;
    int tries = 0;
    while (budget != 0) {
        ++tries;
        if (TryOpen(name, flags, error)) return TRUE;
        switch (RuleFor(error.m_cause)) {
        case RetryRule::Full:
            // The pause follows every failed try, the last included, so 60 full retries take about
            // 30 seconds of sleep.
            CurrentClock().SleepMs(kPauseMs);
            --budget;
            break;
        case RetryRule::Short:
            CurrentClock().SleepMs(kPauseMs);
            // A bad path drops the budget to five when more than ten is left, so from a fresh
            // start it gets six tries in all: 60 → 5 → 4 → 3 → 2 → 1 → 0.
            budget = budget > 10 ? kShortBudget : budget - 1;
            break;
        case RetryRule::Stop: budget = 0; break;
        }
    }
    // error holds the cause from the last attempt.
    if (error.m_cause != CFileException::fileNotFound) LogGiveUp(name, tries, error.m_cause);
    return FALSE;
}

void CRetryFile::WriteLine(const char* text) {
    if (!text) return;
    const size_t n = std::char_traits<char>::length(text);
    // For example, "ab\r\n" is written as "ab\n".
    if (n >= 2 && text[n - 2] == '\r' && text[n - 1] == '\n') {
        std::string copy(text, n - 2);
        copy += '\n';
        WriteString(copy.c_str());
    } else {
        WriteString(text);
    }
}
