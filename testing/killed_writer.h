// A writer child process for the kill tests: the test program runs itself with a gtest filter
// naming its writer test, handing it a folder and a round through two environment variables, and
// kills it. The writer logs each operation that returned as one line (WriterLog); a line cut by
// the kill is not counted.
// A kill is aimed by the writer's state, never by timing: the parent names a file change (after
// how many logged operations, then which change), the writer stops itself just before making it,
// tells the parent where it stopped and waits; the parent kills it there. Where to aim comes from
// a survey: a writer started without an aim records the changes each of its operations makes.
// Writers join the test program's child job (watchdog.h), so none outlives the test program.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testing/temp_folder.h"
#include "testing/watchdog.h"
#include "testing/write_cut.h"

namespace killtest {

// The environment variable that tells a writer its aim or where to put its survey.
constexpr char kAimVariable[] = "DORVANE_KILL_AIM";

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

// Where a writer stops: once it has logged `opsBefore` operations, just before the change that
// `change` names (its ordinal counted from then on; the log's own changes never count).
struct Aim {
    size_t opsBefore = 0;
    testkit::ChangeAim change;
};

// The changes each operation of a surveyed writer made, by the operation's place in its log
// (flushes and the log's own changes left out).
using Survey = std::vector<std::vector<testkit::FileChange>>;

// How many of `changes` the aim at `suffix` (empty: any path) counts.
inline size_t CountedOf(const std::vector<testkit::FileChange>& changes, const std::string& suffix = {}) {
    testkit::ChangeAim aim;
    aim.suffix = suffix;
    size_t counted = 0;
    for (const testkit::FileChange& change : changes) counted += testkit::Counts(aim, change) ? 1 : 0;
    return counted;
}

// An aim at the change numbered `pick` (wrapped round their count) of those the aim at `suffix`
// counts among `changes`, the surveyed changes of the operation that follows `opsBefore` others.
inline Aim AimAt(size_t opsBefore, const std::vector<testkit::FileChange>& changes, size_t pick,
                 const std::string& suffix = {}) {
    Aim aim;
    aim.opsBefore = opsBefore;
    aim.change.suffix = suffix;
    const size_t counted = CountedOf(changes, suffix);
    aim.change.ordinal = counted == 0 ? 0 : pick % counted;
    return aim;
}

// Deterministic draws, so that a run's aims are the same on every machine.
class Draws {
public:
    explicit Draws(unsigned seed) : seed_(seed) {}
    size_t Below(size_t bound) {
        seed_ = seed_ * 1103515245u + 12345u;
        return bound == 0 ? 0 : (seed_ >> 8) % bound;
    }

private:
    unsigned seed_;
};

namespace detail {

inline std::string FullPathOf(const std::string& path) {
    char full[MAX_PATH * 2] = {};
    const DWORD n = ::GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return n > 0 && n < sizeof full ? std::string(full, n) : path;
}

inline bool Append(const std::string& path, const std::string& text) {
    const HANDLE file = ::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    const bool written = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) != 0;
    ::CloseHandle(file);
    return written;
}

// The fields of `line` between '|' (or tab) separators.
inline std::vector<std::string> Fields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t end; (end = line.find(separator, start)) != std::string::npos; start = end + 1) {
        fields.push_back(line.substr(start, end - start));
    }
    fields.push_back(line.substr(start));
    return fields;
}

}  // namespace detail

// The writer's side: its log, where each line goes to the file as one append, so that a kill
// leaves whole lines and at most one cut short; and its aim or survey, as the parent asked.
class WriterLog {
public:
    explicit WriterLog(const std::string& path)
        : path_(detail::FullPathOf(path)),
          file_(::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {
        const char* asked = std::getenv(kAimVariable);
        const std::vector<std::string> fields = detail::Fields(asked ? asked : "", '|');
        if (fields.size() == 2 && fields[0] == "survey") {
            survey_ = fields[1];
            testkit::WriteCut::Record();
        } else if (fields.size() == 7 && fields[0] == "pause") {
            event_ = fields[1];
            stopFile_ = fields[2];
            aim_.opsBefore = std::strtoul(fields[3].c_str(), nullptr, 10);
            aim_.change.anyKind = fields[4] == "*";
            if (!aim_.change.anyKind) aim_.change.kind = testkit::KindNamed(fields[4]);
            aim_.change.ordinal = std::strtoul(fields[5].c_str(), nullptr, 10);
            aim_.change.suffix = fields[6];
            aim_.change.ignored.push_back(path_);
            aiming_ = true;
            if (aim_.opsBefore == 0) Arm();
        }
    }
    ~WriterLog() {
        if (Opened()) ::CloseHandle(file_);
    }
    WriterLog(const WriterLog&) = delete;
    WriterLog& operator=(const WriterLog&) = delete;

    bool Opened() const { return file_ != INVALID_HANDLE_VALUE; }
    // Logs the operation `what` when it returned, else "failed".
    void Written(bool written, const std::string& what) {
        std::vector<testkit::FileChange> changes;
        if (!survey_.empty()) changes = testkit::WriteCut::Off();
        const std::string line = (written ? what : std::string("failed")) + "\n";
        DWORD done = 0;
        ::WriteFile(file_, line.data(), static_cast<DWORD>(line.size()), &done, nullptr);
        if (!survey_.empty()) {
            std::string lines;
            for (const testkit::FileChange& change : changes) {
                if (change.kind == testkit::FileChange::Kind::kFlush || change.path == path_) continue;
                lines += std::to_string(logged_) + "\t" + testkit::NameOf(change.kind) + "\t" + change.path + "\t" +
                         change.target + "\t" + std::to_string(change.position) + "\t" + std::to_string(change.size) +
                         "\n";
            }
            detail::Append(survey_, lines);
            testkit::WriteCut::Record();
        }
        if (++logged_ == aim_.opsBefore && aiming_) Arm();
    }

private:
    void Arm() {
        testkit::WriteCut::PauseAt(aim_.change, [this](const testkit::FileChange& change) {
            detail::Append(stopFile_, testkit::Describe(change));
            const HANDLE event = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, event_.c_str());
            if (event) ::SetEvent(event);
        });
    }

    std::string path_;
    HANDLE file_;
    size_t logged_ = 0;
    std::string survey_;  // where the survey goes; empty when none is asked for
    bool aiming_ = false;
    Aim aim_;
    std::string event_;
    std::string stopFile_;
};

// The parent's side: starts the writer, waits for it to stop where it was aimed, and kills it.
class KilledWriter {
public:
    // Starts this program as `test` ("Suite.Name"), with `folderVariable` set to `folder` and
    // `roundVariable` to `round` in its environment only: to stop where `aim` says, or without an
    // aim to survey its changes.
    KilledWriter(const char* test, const char* folderVariable, const std::string& folder, const char* roundVariable,
                 int round, const std::optional<Aim>& aim = std::nullopt)
        : aim_(aim) {
        testkit::Watchdog::Progress();
        static int started = 0;
        const std::string name =
            "dorvane-kill-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++started);
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        notes_ = std::string(temp) + name + ".txt";
        ::DeleteFileA(notes_.c_str());
        std::string asked = "survey|" + notes_;
        if (aim) {
            event_ = ::CreateEventA(nullptr, TRUE, FALSE, name.c_str());
            asked = "pause|" + name + "|" + notes_ + "|" + std::to_string(aim->opsBefore) + "|" +
                    (aim->change.anyKind ? std::string("*") : std::string(testkit::NameOf(aim->change.kind))) + "|" +
                    std::to_string(aim->change.ordinal) + "|" + aim->change.suffix;
        }
        ::SetEnvironmentVariableA(folderVariable, folder.c_str());
        ::SetEnvironmentVariableA(roundVariable, std::to_string(round).c_str());
        ::SetEnvironmentVariableA(kAimVariable, asked.c_str());
        char self[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, self, MAX_PATH);
        started_ = testkit::StartChild(std::string("\"") + self + "\" --gtest_filter=" + test, process_);
        ::SetEnvironmentVariableA(folderVariable, nullptr);
        ::SetEnvironmentVariableA(roundVariable, nullptr);
        ::SetEnvironmentVariableA(kAimVariable, nullptr);
    }
    ~KilledWriter() {
        if (started_) {
            Kill();
            ::CloseHandle(process_.hThread);
            ::CloseHandle(process_.hProcess);
        }
        if (event_) ::CloseHandle(event_);
        ::DeleteFileA(notes_.c_str());
    }
    KilledWriter(const KilledWriter&) = delete;
    KilledWriter& operator=(const KilledWriter&) = delete;

    bool Started() const { return started_; }
    // True while the writer runs.
    bool Running() const { return ::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
    // Waits until the log at `logPath` holds `lines` complete lines or the writer ends; true when
    // the writer is still running then.
    bool WaitForLines(const std::string& logPath, size_t lines) const {
        while (LogLines(logPath).size() < lines && Running()) ::Sleep(1);
        return Running();
    }
    // Waits until the aimed writer stops where it was aimed (then says at which change), ends, or
    // its log at `logPath` holds more than `mostLines` lines: then it missed its aim.
    std::optional<std::string> WaitForTheStop(const std::string& logPath, size_t mostLines) const {
        if (!started_ || !aim_ || !event_) return std::nullopt;
        const HANDLE waits[] = {event_, process_.hProcess};
        for (;;) {
            const DWORD woken = ::WaitForMultipleObjects(2, waits, FALSE, 50);
            if (woken == WAIT_OBJECT_0) return testkit::ReadFileBytes(notes_);
            if (woken != WAIT_TIMEOUT) return std::nullopt;
            if (LogLines(logPath).size() > mostLines) return std::nullopt;
        }
    }
    void Kill() {
        ::TerminateProcess(process_.hProcess, 9);
        ::WaitForSingleObject(process_.hProcess, INFINITE);
    }
    // What a writer started without an aim surveyed, up to its last logged operation.
    Survey Surveyed() const {
        Survey survey;
        for (const std::string& line : LogLines(notes_)) {
            const std::vector<std::string> fields = detail::Fields(line, '\t');
            if (fields.size() != 6) continue;
            const size_t op = std::strtoul(fields[0].c_str(), nullptr, 10);
            if (survey.size() <= op) survey.resize(op + 1);
            survey[op].push_back({testkit::KindNamed(fields[1]), fields[2], fields[3],
                                  std::strtoull(fields[4].c_str(), nullptr, 10),
                                  std::strtoull(fields[5].c_str(), nullptr, 10)});
        }
        return survey;
    }

private:
    std::optional<Aim> aim_;
    PROCESS_INFORMATION process_{};
    bool started_ = false;
    HANDLE event_ = nullptr;
    std::string notes_;  // the writer's survey, or where it stopped
};

// The rounds of a kill test. The first runs the writer until it has logged its first `surveyed`
// operations, surveying their changes, and kills it; each later one stops the writer where its
// aim says and kills it there. A round counts as aimed only where the writer stopped where it was
// aimed; Report tells how many did.
class AimedKills {
public:
    // Where round `round` aims, from the survey; by default before a change drawn from those of
    // the surveyed operation at `round % surveyed`, once as many operations were logged.
    using Aiming = std::function<Aim(const Survey&, Draws&, int round)>;

    AimedKills(size_t surveyed, unsigned seed, Aiming aiming = {})
        : surveyed_(surveyed), draws_(seed), aiming_(std::move(aiming)) {}

    // Runs round `round` of the writer `test` (see KilledWriter), whose log is at `logPath` (the
    // lines it holds already are not the round's); false (with a failure) when what it left cannot
    // be checked.
    bool Run(const char* test, const char* folderVariable, const std::string& folder, const char* roundVariable,
             int round, const std::string& logPath) {
        // An aimed writer that logs this many operations more than its aim lets it missed its aim.
        constexpr size_t kOpsPastTheAim = 20;
        const size_t before = LogLines(logPath).size();
        std::optional<Aim> aim;
        if (round > 0) {
            if (aiming_) {
                aim = aiming_(survey_, draws_, round);
            } else {
                const size_t opsBefore = static_cast<size_t>(round) % surveyed_;
                aim = AimAt(opsBefore, survey_[opsBefore], draws_.Below(1 << 20));
            }
        }
        KilledWriter writer(test, folderVariable, folder, roundVariable, round, aim);
        if (!writer.Started()) {
            ADD_FAILURE() << "the writer did not start";
            return false;
        }
        if (!aim) {
            writer.WaitForLines(logPath, before + surveyed_);
            writer.Kill();
            survey_ = writer.Surveyed();
            survey_.resize(std::max(survey_.size(), surveyed_));
            if (LogLines(logPath).size() < before + surveyed_) {
                ADD_FAILURE() << "the writer ended before its survey";
                return false;
            }
            return true;
        }
        ++aimed_;
        if (writer.WaitForTheStop(logPath, before + aim->opsBefore + kOpsPastTheAim)) {
            ++landed_;
            inside_ += aim->change.ordinal > 0 ? 1 : 0;
        } else {
            ADD_FAILURE() << "the writer missed its aim: change " << aim->change.ordinal << " after " << aim->opsBefore
                          << " operations";
        }
        writer.Kill();
        return true;
    }

    // Prints how many aimed rounds stopped where they were aimed, and checks that all of them
    // did, some of them after their `operation` had made a change.
    void Report(const std::string& operation) const {
        std::printf("aimed rounds that stopped where aimed: %d of %d (%d after their %s had made a change)\n", landed_,
                    aimed_, inside_, operation.c_str());
        EXPECT_EQ(landed_, aimed_) << "rounds missed their aim";
        EXPECT_GT(inside_, 0) << "no kill landed while a " << operation << " changed the files";
    }

    const Survey& Surveyed() const { return survey_; }

private:
    size_t surveyed_;
    Draws draws_;
    Aiming aiming_;
    Survey survey_;
    int aimed_ = 0;
    int landed_ = 0;
    int inside_ = 0;
};

}  // namespace killtest
