// A writer process killed in the middle of database writes: after each kill the database still
// opens, takes further records, and every record whose write had returned before the kill reads
// back by its key and in the walk. The test program runs itself as the writer.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "storage/recdb/record_database.h"
#include "testing/temp_folder.h"

namespace {

constexpr char kFolderVariable[] = "DORVANE_KILL_WRITER_FOLDER";
constexpr char kRoundVariable[] = "DORVANE_KILL_WRITER_ROUND";
constexpr char kName[] = "killdb";
constexpr char kWrittenLog[] = "written.txt";
constexpr int kRecordSize = 3000;  // a data file takes about 340 of them
constexpr int kRounds = 30;
constexpr int kMostPerRound = 99999;

// Keys are unique over all rounds: the round, then the record's number in it.
std::string KeyOf(int round, int number) {
    char key[16];
    std::snprintf(key, sizeof key, "%02d%05d", round, number);
    return key;
}

std::string RecordOf(const std::string& key) {
    std::string bytes(kRecordSize, '\0');
    unsigned seed = 0;
    for (char ch : key) seed = seed * 31 + static_cast<unsigned char>(ch);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((seed + i * 7) & 0xFF);
    return bytes;
}

// The complete lines of the writer's log (a line cut by the kill is left out).
std::vector<std::string> LogLines(const std::string& path) {
    std::vector<std::string> lines;
    const std::string text = testkit::ReadFileBytes(path);
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The writer: appends records until it is killed; after each write that returned 0 it logs the
// record's key, and it logs "failed" for a write that did not.
TEST(RecordDatabaseKill, WriterProcess) {
    const char* folder = std::getenv(kFolderVariable);
    const char* round = std::getenv(kRoundVariable);
    if (!folder || !round) GTEST_SKIP() << "run by KilledWritersLoseNoRecord";
    CRecordDatabase db(folder, kName, false, false);
    ASSERT_EQ(db.Create(4, 3), kDatabaseOk);
    const std::string logPath = std::string(folder) + "\\" + kWrittenLog;
    const HANDLE log = ::CreateFileA(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(log, INVALID_HANDLE_VALUE);
    for (int number = 0; number < kMostPerRound; ++number) {
        const std::string key = KeyOf(std::atoi(round), number);
        const std::string record = RecordOf(key);
        const bool written = db.Write(record.data(), kRecordSize, key.c_str(), "killed writer", true, false) == 0;
        const std::string line = (written ? key : std::string("failed")) + "\n";
        DWORD done = 0;
        ::WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &done, nullptr);
    }
    ::CloseHandle(log);
}

class KilledWriter {
public:
    KilledWriter(const std::string& folder, int round) {
        ::SetEnvironmentVariableA(kFolderVariable, folder.c_str());
        ::SetEnvironmentVariableA(kRoundVariable, std::to_string(round).c_str());
        char self[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string command = std::string("\"") + self + "\" --gtest_filter=RecordDatabaseKill.WriterProcess";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        started_ = ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                    &process_) != 0;
        ::SetEnvironmentVariableA(kFolderVariable, nullptr);
        ::SetEnvironmentVariableA(kRoundVariable, nullptr);
    }
    ~KilledWriter() {
        if (!started_) return;
        Kill();
        ::CloseHandle(process_.hThread);
        ::CloseHandle(process_.hProcess);
    }
    bool Started() const { return started_; }
    // True while the writer runs.
    bool Running() const { return ::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
    void Kill() {
        ::TerminateProcess(process_.hProcess, 9);
        ::WaitForSingleObject(process_.hProcess, INFINITE);
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

TEST(RecordDatabaseKill, KilledWritersLoseNoRecord) {
    testkit::TempFolder folder;
    const std::string logPath = folder.File(kWrittenLog);
    size_t logged = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        {
            KilledWriter writer(folder.path(), round);
            ASSERT_TRUE(writer.Started());
            // Wait for a few more records, then kill after a delay that differs from round to
            // round, so the kills land at different points of a write.
            const size_t wanted = logged + 1 + static_cast<size_t>(round % 4);
            for (int waited = 0; LogLines(logPath).size() < wanted && writer.Running() && waited < 60000; ++waited) {
                ::Sleep(1);
            }
            ASSERT_TRUE(writer.Running()) << "the writer ended by itself";
            ::Sleep(static_cast<DWORD>((round * 7) % 13));
            writer.Kill();
        }
        const std::vector<std::string> keys = LogLines(logPath);
        ASSERT_GT(keys.size(), logged);
        logged = keys.size();

        CRecordDatabase db(folder.path().c_str(), kName, false, false);
        int stored = 0, current = 0, zoneLength = 0, numberLength = 0;
        ASSERT_TRUE(db.ReadHeader(stored, current, zoneLength, numberLength));
        EXPECT_EQ(stored, 310);
        std::vector<char> buffer(kRecordSize);
        for (const std::string& key : keys) {
            ASSERT_NE(key, "failed") << "a write after an earlier kill failed";
            ASSERT_EQ(db.ReadAnyVersion(key.c_str(), buffer.data(), kRecordSize), kDatabaseOk) << key;
            ASSERT_EQ(std::string(buffer.data(), buffer.size()), RecordOf(key)) << key;
        }
        std::set<std::string> walked;
        for (int r = db.First(buffer.data(), kRecordSize); r == kWalkRecord; r = db.Next(buffer.data(), kRecordSize)) {
            walked.insert(std::string(buffer.data(), buffer.size()));
        }
        for (const std::string& key : keys) EXPECT_TRUE(walked.count(RecordOf(key))) << key << " not walked";
    }
}

}  // namespace
