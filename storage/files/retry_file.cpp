#include "storage/files/retry_file.h"

#include "classlib/clock.h"

namespace {

enum class RetryRule { Full, Short, Stop };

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
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return CString(path, static_cast<int>(n));
}

// Appends one line to "FileErrors.txt" in the current folder, opened plainly (a log that cannot
// be opened is skipped: logging must never retry or recurse).
void LogGiveUp(const char* name, int tries, int cause) {
    CStdioFile log;
    if (!log.Open("FileErrors.txt", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite |
                                        CFile::shareDenyNone | CFile::typeText)) {
        return;
    }
    SYSTEMTIME now{};
    CTime::GetCurrentTime().GetAsSystemTime(now);
    try {
        log.WriteString(FileErrorLine(now, ProgramPath(), name, tries, cause));
        log.Close();
    } catch (const CFileException&) {
        log.Abort();
    }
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
            CurrentClock().SleepMs(kPauseMs);
            --budget;
            break;
        case RetryRule::Short:
            CurrentClock().SleepMs(kPauseMs);
            budget = budget > 10 ? kShortBudget : budget - 1;
            break;
        case RetryRule::Stop: budget = 0; break;
        }
    }
    if (error.m_cause != CFileException::fileNotFound) LogGiveUp(name, tries, error.m_cause);
    return FALSE;
}

void CRetryFile::WriteLine(const char* text) {
    if (!text) return;
    const size_t n = std::char_traits<char>::length(text);
    if (n >= 2 && text[n - 2] == '\r' && text[n - 1] == '\n') {
        std::string copy(text, n - 2);
        copy += '\n';
        WriteString(copy.c_str());
    } else {
        WriteString(text);
    }
}
