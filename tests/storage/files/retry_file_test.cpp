/*
 * Tests the retrying file open. A failed open is tried again after a 500 ms pause while its cause
 * allows, up to a number of tries set by that cause. A give-up writes one line to FileErrors.txt
 * with the date, the program, the file, the tries and the cause. A fake clock records the pauses,
 * so the tests count them rather than wait for them. ScriptedOpenFile scripts the causes of each
 * failed open, while other tests hold real files open exclusively; the log line's layout and
 * WriteLine's line ends are tested on their own at the end.
 */
#include "storage/files/retry_file.h"

#include <gtest/gtest.h>

#include <deque>
#include <regex>

#include "testing/fake_clock.h"
#include "testing/temp_folder_test.h"
#include "testing/write_cut.h"

namespace {

using testkit::FakeClock;
using testkit::ReadFileBytes;
using testkit::WriteFileBytes;

// A retrying file whose attempts fail with scripted causes, then succeed (or keep failing
// with the last cause).
class ScriptedOpenFile : public CRetryFile {
public:
    // The script is taken front to back, one cause per try; once it runs out, each try succeeds if
    // succeedAfter is set and otherwise keeps failing with the last scripted cause.
    explicit ScriptedOpenFile(std::deque<int> causes, bool succeedAfter)
        : causes_(std::move(causes)), succeedAfter_(succeedAfter) {}
    // Counts every call to TryOpen, scripted or past the script, so a test can check how many
    // tries the budget allowed.
    int attempts = 0;

protected:
    BOOL TryOpen(const char* name, unsigned flags, CFileException& error) override {
        ++attempts;
        if (causes_.empty()) {
            if (succeedAfter_) return TRUE;
            error.m_cause = last_;
            return FALSE;
        }
        last_ = causes_.front();
        causes_.pop_front();
        error.m_cause = last_;
        return FALSE;
    }

private:
    std::deque<int> causes_;
    bool succeedAfter_;
    // Kept so that an exhausted script repeats it; before the first scripted failure it is 0.
    int last_ = 0;
};

class RetryFileTest : public testkit::TempFolderTest {
protected:
    FakeClock clock_;
    ScopedClock useClock_{clock_};
};

std::deque<int> Repeat(int cause, int times) { return std::deque<int>(static_cast<size_t>(times), cause); }

TEST_F(RetryFileTest, CausesDecideTriesPausesAndTheLogLine) {
    struct Case {
        const char* what;
        int cause;
        int tries;
        bool logged;
    } cases[] = {
        {"generic failure uses the full budget", CFileException::genericException, 60, true},
        {"too many open files", CFileException::tooManyOpenFiles, 60, true},
        {"access denied", CFileException::accessDenied, 60, true},
        {"hardware error", CFileException::hardIO, 60, true},
        {"sharing violation", CFileException::sharingViolation, 60, true},
        {"lock violation", CFileException::lockViolation, 60, true},
        {"no cause gets the short budget", CFileException::none, 6, true},
        {"bad path gets the short budget", CFileException::badPath, 6, true},
        {"file not found stops silently", CFileException::fileNotFound, 1, false},
        {"invalid file stops", CFileException::invalidFile, 1, true},
        {"folder full stops", CFileException::directoryFull, 1, true},
        {"disk full stops", CFileException::diskFull, 1, true},
        {"end of file stops", CFileException::endOfFile, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's log, so the check below finds only this case's line and an
        // unlogged cause leaves the log empty.
        DeleteFileA("FileErrors.txt");
        // The fixture's clock is shared by all cases, so this case's pauses are counted from this
        // mark.
        const size_t sleepsBefore = clock_.Sleeps().size();
        // 100 failures are more than the largest budget of 60 tries, so the script never runs out
        // in any of these cases.
        ScriptedOpenFile file(Repeat(c.cause, 100), false);
        EXPECT_FALSE(file.OpenWithRetries("data.bin", CFile::modeRead));
        EXPECT_EQ(file.attempts, c.tries);
        const bool pauses = c.tries > 1;
        // Each failed try of a retried cause is followed by one pause, the last one included: 60
        // tries give 60 pauses, while a cause that stops at once gives none.
        EXPECT_EQ(clock_.Sleeps().size() - sleepsBefore, pauses ? size_t(c.tries) : 0u);
        for (size_t i = sleepsBefore; i < clock_.Sleeps().size(); ++i) EXPECT_EQ(clock_.Sleeps()[i], 500u);
        const std::string log = ReadFileBytes(PathOf("FileErrors.txt"));
        if (c.logged) {
            char tail[64];
            // Only the end of the line is fixed here; the date and program path before it are
            // matched by the tests further down.
            std::snprintf(tail, sizeof tail, ": data.bin (tries:%d cause:%d)\r\n", c.tries, c.cause);
            EXPECT_NE(log.find(tail), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
}

TEST_F(RetryFileTest, AShortBudgetCauseLateInTheBudgetJustCountsDown) {
    // 55 sharing violations leave 5 units; a bad path then costs one unit per try.
    std::deque<int> causes = Repeat(CFileException::sharingViolation, 55);
    for (int i = 0; i < 10; ++i) causes.push_back(CFileException::badPath);
    ScriptedOpenFile file(causes, false);
    EXPECT_FALSE(file.OpenWithRetries("x", CFile::modeRead));
    // The 55 sharing violations count against the same 60 tries, so the bad paths add only five
    // more tries rather than a fresh six.
    EXPECT_EQ(file.attempts, 60);
}

TEST_F(RetryFileTest, ASuccessAfterFailuresOpensWithoutLogging) {
    ScriptedOpenFile file(Repeat(CFileException::sharingViolation, 20), true);
    EXPECT_TRUE(file.OpenWithRetries("x", CFile::modeRead));
    // 20 failures and then a success make 21 tries, with a pause after each failure and none after
    // the success; nothing was given up, so nothing is logged.
    EXPECT_EQ(file.attempts, 21);
    EXPECT_EQ(clock_.Sleeps().size(), 20u);
    EXPECT_FALSE(testkit::PathExists(PathOf("FileErrors.txt")));
}

// A clock whose sleeps let time pass for another holder of the file: after `releaseAfter`
// pauses it closes the handle that keeps the file locked.
class ReleasingClock : public FakeClock {
public:
    // held is the handle that keeps the file locked; releaseAfter counts pauses, not milliseconds.
    ReleasingClock(HANDLE held, size_t releaseAfter) : held_(held), releaseAfter_(releaseAfter) {}
    void SleepMs(unsigned ms) override {
        FakeClock::SleepMs(ms);
        // The handle is closed right after the pause is recorded, so the try that follows that
        // pause is the first to find the file free.
        if (Sleeps().size() == releaseAfter_ && held_) {
            CloseHandle(held_);
            held_ = nullptr;
        }
    }
    // If the release point was never reached, the handle is still closed, so the file is not left
    // locked for later tests.
    ~ReleasingClock() override {
        if (held_) CloseHandle(held_);
    }

private:
    HANDLE held_;
    size_t releaseAfter_;
};

HANDLE HoldExclusively(const std::string& path) {
    // Share mode 0 refuses every other open of the file, for reading or for writing, until this
    // handle is closed.
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST_F(RetryFileTest, AFileHeldTenSecondsOpensOnTheTwentyFirstTry) {
    ASSERT_TRUE(WriteFileBytes(PathOf("shared.dat"), "data"));
    const HANDLE held = HoldExclusively(PathOf("shared.dat"));
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The file is freed after the 20th pause, so tries 1 to 20 fail and the 21st opens the file,
    // with no log line.
    ReleasingClock clock(held, 20);  // 20 pauses of 500 ms: 10 seconds
    ScopedClock use(clock);
    CRetryFile file;
    EXPECT_TRUE(file.OpenWithRetries("shared.dat", CFile::modeRead | CFile::shareDenyNone));
    EXPECT_EQ(clock.Sleeps().size(), 20u);
    EXPECT_FALSE(testkit::PathExists(PathOf("FileErrors.txt")));
}

TEST_F(RetryFileTest, AFileThatStaysLockedGivesUpAfterSixtyTriesWithOneLogLine) {
    ASSERT_TRUE(WriteFileBytes(PathOf("locked.dat"), "data"));
    const HANDLE held = HoldExclusively(PathOf("locked.dat"));
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    CRetryFile file;
    EXPECT_FALSE(file.OpenWithRetries("locked.dat", CFile::modeRead));
    CloseHandle(held);
    // A file that stays locked uses the whole budget: 60 tries and 60 pauses of 500 ms, 30 seconds
    // that the fake clock does not wait.
    EXPECT_EQ(clock_.Sleeps().size(), 60u);

    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    const std::string log = ReadFileBytes(PathOf("FileErrors.txt"));
    // regex_match needs the whole log to be this one line: a day/month/year date, a time, the
    // program's path (captured), then the file name, tries and cause.
    const std::regex line(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d (.*): locked\.dat \(tries:60 cause:11\)\r\n)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(log, match, line)) << log;
    EXPECT_EQ(match[1].str(), program);
}

// The log is opened once, plainly: a log held by another program is skipped at once (no
// retries of its own, no give-up of the log being logged), and a free one is appended to.
TEST_F(RetryFileTest, TheLogIsOpenedOnceAndAppendedTo) {
    ASSERT_TRUE(WriteFileBytes(PathOf("FileErrors.txt"), "earlier\r\n"));
    // The log itself is held, so its own open fails; the data file's give-up must go on without
    // retrying the log.
    const HANDLE held = HoldExclusively(PathOf("FileErrors.txt"));
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    CRetryFile first;
    EXPECT_FALSE(first.OpenWithRetries("no-folder\\a.dat", CFile::modeRead));
    CloseHandle(held);
    EXPECT_EQ(clock_.Sleeps().size(), 6u);  // the bad path's pauses only
    // The earlier text is untouched: the line that could not be written is dropped, and it does
    // not show up with the later line below.
    EXPECT_EQ(ReadFileBytes(PathOf("FileErrors.txt")), "earlier\r\n");

    CRetryFile second;
    EXPECT_FALSE(second.OpenWithRetries("no-folder\\b.dat", CFile::modeRead));
    EXPECT_EQ(clock_.Sleeps().size(), 12u);
    const std::string log = ReadFileBytes(PathOf("FileErrors.txt"));
    // The free log is appended to: the earlier line stays first and only the second give-up's line
    // follows it.
    const std::regex lines(
        R"(earlier\r\n\d\d/\d\d/\d{4} \d\d:\d\d:\d\d .*: no-folder\\b\.dat \(tries:6 cause:3\)\r\n)");
    EXPECT_TRUE(std::regex_match(log, lines)) << log;
}

// A line that a stopped writer left cut short (no line end) is ended before the next line, so that
// the next line stands on its own; every line is appended in one write.
TEST_F(RetryFileTest, ALineLeftCutShortIsEndedBeforeTheNextOne) {
    // The last line stops part way through its time and has no line end, as a writer cut off part
    // way would leave it.
    ASSERT_TRUE(WriteFileBytes(PathOf("FileErrors.txt"), "earlier\r\n01/02/2024 10:1"));
    CRetryFile file;
    std::vector<testkit::FileChange> changes;
    {
        // Every file change made while this is in scope is recorded, so the writes to the log can
        // be counted.
        testkit::ScopedWriteCut record;
        EXPECT_FALSE(file.OpenWithRetries("no-folder\\c.dat", CFile::modeRead));
        changes = testkit::WriteCut::Recorded();
    }
    const std::string log = ReadFileBytes(PathOf("FileErrors.txt"));
    const std::regex lines(
        R"(earlier\r\n01/02/2024 10:1\r\n\d\d/\d\d/\d{4} \d\d:\d\d:\d\d .*: no-folder\\c\.dat \(tries:6 cause:3\)\r\n)");
    EXPECT_TRUE(std::regex_match(log, lines)) << log;
    size_t writes = 0;
    // The line end that closes the cut line and the new line must go in the same write, not in
    // two.
    for (const testkit::FileChange& change : changes) writes += change.kind == testkit::FileChange::Kind::kWrite;
    EXPECT_EQ(writes, 1u);
}

TEST_F(RetryFileTest, AMissingFileCostsOneTryNoPauseAndNoLog) {
    CRetryFile file;
    EXPECT_FALSE(file.OpenWithRetries("missing.dat", CFile::modeRead));
    EXPECT_TRUE(clock_.Sleeps().empty());
    EXPECT_FALSE(testkit::PathExists(PathOf("FileErrors.txt")));
}

TEST_F(RetryFileTest, ABadPathGivesUpAfterSixTries) {
    CRetryFile file;
    EXPECT_FALSE(file.OpenWithRetries("no-folder\\x.dat", CFile::modeRead));
    EXPECT_EQ(clock_.Sleeps().size(), 6u);
    // A missing folder fails as a bad path: six tries, six pauses and a logged give-up.
    EXPECT_NE(ReadFileBytes(PathOf("FileErrors.txt")).find("no-folder\\x.dat (tries:6 cause:3)"), std::string::npos);
}

TEST_F(RetryFileTest, OpenIgnoresTheCallersExceptionObjectAndCloseIsIdempotent) {
    CRetryFile file;
    CFileException error(CFileException::diskFull, 123);
    // Open fails on the missing file, but the caller's exception object keeps the cause and OS
    // error set above.
    EXPECT_FALSE(file.Open("missing.dat", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::diskFull);
    EXPECT_EQ(error.m_lOsError, 123);
    // Closing a file that never opened, twice over, must not fail.
    file.Close();
    file.Close();
}

TEST_F(RetryFileTest, FileErrorLineHasTheExactLayout) {
    SYSTEMTIME t{};
    t.wDay = 7;
    t.wMonth = 3;
    t.wYear = 2024;
    t.wHour = 9;
    t.wMinute = 5;
    t.wSecond = 1;
    // Day and month come first and every field is zero padded: day 7, month 3 and hour 9 give
    // 07/03/2024 09:05:01. The line ends in a bare line feed, which WriteLine turns into a
    // carriage return and line feed on disk.
    EXPECT_EQ(FileErrorLine(t, "C:\\host\\host.exe", "R1\\A0001001.01D", 60, 11),
              "07/03/2024 09:05:01 C:\\host\\host.exe: R1\\A0001001.01D (tries:60 cause:11)\n");
}

TEST_F(RetryFileTest, WriteLineNeverDoublesTheCarriageReturn) {
    // A text that ends in a bare line feed gets a carriage return before it, one that already ends
    // in a carriage return and line feed is written as it is, and a text with no line end, or an
    // empty one, gets none added.
    const std::pair<const char*, const char*> cases[] = {
        {"abc\r\n", "abc\r\n"}, {"abc\n", "abc\r\n"},           {"abc", "abc"}, {"", ""},
        {"\r\n", "\r\n"},       {"a\r\nb\r\n", "a\r\r\nb\r\n"},
    };
    for (const auto& [text, onDisk] : cases) {
        {
            CRetryFile file;
            // modeCreate empties the file for each case, and the inner scope closes the file
            // before it is read back.
            ASSERT_TRUE(file.OpenWithRetries("w.txt", CFile::modeCreate | CFile::modeWrite));
            file.WriteLine(text);
        }
        EXPECT_EQ(ReadFileBytes(PathOf("w.txt")), onDisk) << text;
    }
}

}  // namespace
