// A writer child process for the kill tests: the test program runs itself with a gtest filter
// naming its writer test, handing it a folder and a round through two environment variables, and
// kills it at a chosen moment. The writer logs each write that returned as one line; a line cut
// by the kill is not counted.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/temp_folder.h"

namespace killtest {

// The complete lines of a writer's log.
inline std::vector<std::string> LogLines(const std::string& path) {
    std::vector<std::string> lines;
    const std::string text = testkit::ReadFileBytes(path);
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The writer's side of the log: each line goes to the file as one append, so that a kill leaves
// whole lines and at most one cut short.
class WriterLog {
public:
    explicit WriterLog(const std::string& path)
        : file_(::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~WriterLog() {
        if (Opened()) ::CloseHandle(file_);
    }
    WriterLog(const WriterLog&) = delete;
    WriterLog& operator=(const WriterLog&) = delete;

    bool Opened() const { return file_ != INVALID_HANDLE_VALUE; }
    // Logs the write `what` when it returned, else "failed".
    void Written(bool written, const std::string& what) {
        const std::string line = (written ? what : std::string("failed")) + "\n";
        DWORD done = 0;
        ::WriteFile(file_, line.data(), static_cast<DWORD>(line.size()), &done, nullptr);
    }

private:
    HANDLE file_;
};

// Busy-waits `micros` microseconds, to aim a kill finer than a sleep can.
inline void Spin(int micros) {
    LARGE_INTEGER frequency, start, now;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    const LONGLONG ticks = frequency.QuadPart * micros / 1000000;
    do {
        ::QueryPerformanceCounter(&now);
    } while (now.QuadPart - start.QuadPart < ticks);
}

// True when the open record file is longer than its stored length: a write has put its journal
// behind its records and is changing the file.
inline bool HoldsAJournal(HANDLE file) {
    LARGE_INTEGER size{}, at{};
    at.QuadPart = 8;
    uint32_t stored = 0;
    DWORD got = 0;
    return ::GetFileSizeEx(file, &size) && ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
           ::ReadFile(file, &stored, 4, &got, nullptr) && got == 4 && static_cast<uint64_t>(size.QuadPart) > stored;
}

inline HANDLE OpenToWatch(const std::string& path) {
    return ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Waits (up to a few seconds) until the record file holds a write's journal.
inline void WaitForAJournal(const std::string& path) {
    const HANDLE file = OpenToWatch(path);
    if (file == INVALID_HANDLE_VALUE) return;
    for (int tries = 0; tries < 1000000 && !HoldsAJournal(file); ++tries) {
    }
    ::CloseHandle(file);
}

// True when the record file ends with the footer of the journal a write keeps in it while it runs.
inline bool EndsWithAJournal(const std::string& bytes) {
    return bytes.size() >= 8 && bytes.compare(bytes.size() - 8, 8, "DVRFJEND") == 0;
}

class KilledWriter {
public:
    // Starts this program as `test` ("Suite.Name"), with `folderVariable` set to `folder` and
    // `roundVariable` to `round` in its environment only.
    KilledWriter(const char* test, const char* folderVariable, const std::string& folder, const char* roundVariable,
                 int round) {
        ::SetEnvironmentVariableA(folderVariable, folder.c_str());
        ::SetEnvironmentVariableA(roundVariable, std::to_string(round).c_str());
        char self[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string command = std::string("\"") + self + "\" --gtest_filter=" + test;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        started_ = ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                    &process_) != 0;
        ::SetEnvironmentVariableA(folderVariable, nullptr);
        ::SetEnvironmentVariableA(roundVariable, nullptr);
    }
    ~KilledWriter() {
        if (!started_) return;
        Kill();
        ::CloseHandle(process_.hThread);
        ::CloseHandle(process_.hProcess);
    }
    KilledWriter(const KilledWriter&) = delete;
    KilledWriter& operator=(const KilledWriter&) = delete;

    bool Started() const { return started_; }
    // True while the writer runs.
    bool Running() const { return ::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
    // Waits until the log at `logPath` holds `lines` complete lines, the writer ends, or a minute
    // has passed; true when the writer is still running then.
    bool WaitForLines(const std::string& logPath, size_t lines) const {
        for (int waited = 0; LogLines(logPath).size() < lines && Running() && waited < 60000; ++waited) ::Sleep(1);
        return Running();
    }
    void Kill() {
        ::TerminateProcess(process_.hProcess, 9);
        ::WaitForSingleObject(process_.hProcess, INFINITE);
    }
    // Kills the writer at a moment `seen` holds (it looks at the writer's files): each time it does,
    // the writer is stopped and `seen` asked again; the writer is killed while it still holds, else
    // let go on. After a few seconds without it, the writer is killed where it is.
    template <typename Seen>
    void KillWhen(Seen seen) {
        for (const ULONGLONG until = ::GetTickCount64() + 5000; ::GetTickCount64() < until;) {
            if (!seen()) continue;
            if (::SuspendThread(process_.hThread) == static_cast<DWORD>(-1)) break;
            if (seen()) break;
            ::ResumeThread(process_.hThread);
        }
        Kill();
    }
    // Kills the writer at a moment its record file at `path` holds a write's journal.
    void KillWithAJournalIn(const std::string& path) {
        const HANDLE file = OpenToWatch(path);
        if (file == INVALID_HANDLE_VALUE) return Kill();
        KillWhen([file] { return HoldsAJournal(file); });
        ::CloseHandle(file);
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

}  // namespace killtest
