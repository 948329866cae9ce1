// A writer process killed in the middle of database writes: after each kill the database still
// opens, takes further records, and every record whose write had returned before the kill reads
// back by its key and in the walk. A writer killed while it replaces records in place leaves
// every key readable with its old or its new value, the records it never touched as they were,
// and the files no larger. The test program runs itself as the writer.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "storage/recdb/record_database.h"
#include "testing/temp_folder.h"
#include "tests/storage/recdb/killed_writer.h"

namespace {

using killtest::KilledWriter;
using killtest::LogLines;
using killtest::Spin;
using killtest::WriterLog;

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

// The writer: appends records until it is killed; after each write that returned 0 it logs the
// record's key, and it logs "failed" for a write that did not.
TEST(RecordDatabaseKill, WriterProcess) {
    const char* folder = std::getenv(kFolderVariable);
    const char* round = std::getenv(kRoundVariable);
    if (!folder || !round) GTEST_SKIP() << "run by KilledWritersLoseNoRecord";
    CRecordDatabase db(folder, kName, false, false);
    ASSERT_EQ(db.Create(4, 3), kDatabaseOk);
    const std::string logPath = std::string(folder) + "\\" + kWrittenLog;
    WriterLog log(logPath);
    ASSERT_TRUE(log.Opened());
    for (int number = 0; number < kMostPerRound; ++number) {
        const std::string key = KeyOf(std::atoi(round), number);
        const std::string record = RecordOf(key);
        const bool written = db.Write(record.data(), kRecordSize, key.c_str(), "killed writer", true, false) == 0;
        log.Written(written, key);
    }
}

TEST(RecordDatabaseKill, KilledWritersLoseNoRecord) {
    testkit::TempFolder folder;
    const std::string logPath = folder.File(kWrittenLog);
    size_t logged = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        {
            KilledWriter writer("RecordDatabaseKill.WriterProcess", kFolderVariable, folder.path(), kRoundVariable,
                                round);
            ASSERT_TRUE(writer.Started());
            // Wait for a few more records, then kill after a delay that differs from round to
            // round, so the kills land at different points of a write.
            const size_t wanted = logged + 1 + static_cast<size_t>(round % 4);
            ASSERT_TRUE(writer.WaitForLines(logPath, wanted)) << "the writer ended by itself";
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

// Replacements: a few keys rewritten in place over and over, and keys that are never touched.
constexpr char kReplaceName[] = "replacedb";
constexpr int kReplaceSize = 2000000;  // large, so that kills often land inside a record's write
constexpr int kReplaceRounds = 24;
const char* const kReplacedKeys[] = {"R0", "R1", "R2", "R3"};
const char* const kUntouchedKeys[] = {"S0", "S1"};
constexpr int kReplacedCount = 4;

// The value of `key` written at `step` of `round` (round -1: the first value).
std::string ReplacementOf(const std::string& key, int round, int step) {
    std::string bytes = RecordOf(key + "/" + std::to_string(round) + "/" + std::to_string(step));
    bytes.resize(kReplaceSize, static_cast<char>(step * 13 + round));
    return bytes;
}

std::string ReplaceLog(const std::string& folder, int round) {
    return folder + "\\replaced-" + std::to_string(round) + ".txt";
}

std::string DataFile(const std::string& base, int number) {
    char extension[8];
    std::snprintf(extension, sizeof extension, ".%03d", number);
    return base + extension;
}

int64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return static_cast<int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// The writer: step s of the round replaces key s mod 4 in place; after each write that returned
// 0 it logs the step, and "failed" for a write that did not.
TEST(RecordDatabaseKill, ReplacingWriterProcess) {
    const char* folder = std::getenv(kFolderVariable);
    const char* round = std::getenv(kRoundVariable);
    if (!folder || !round) GTEST_SKIP() << "run by KilledReplacementsLeaveOldOrNewValues";
    CRecordDatabase db(folder, kReplaceName, false, false);
    WriterLog log(ReplaceLog(folder, std::atoi(round)));
    ASSERT_TRUE(log.Opened());
    for (int step = 0; step < kMostPerRound; ++step) {
        const std::string key = kReplacedKeys[step % kReplacedCount];
        const std::string record = ReplacementOf(key, std::atoi(round), step);
        const bool written = db.Write(record.data(), kReplaceSize, key.c_str(), "replaced", true, false) == 0;
        log.Written(written, std::to_string(step));
    }
}

TEST(RecordDatabaseKill, KilledReplacementsLeaveOldOrNewValues) {
    testkit::TempFolder folder;
    const std::string base = folder.File(kReplaceName);
    std::map<std::string, std::string> values;  // what each key holds
    {
        CRecordDatabase db(folder.path().c_str(), kReplaceName, false, false);
        ASSERT_EQ(db.Create(4, 3), kDatabaseOk);
        std::vector<std::string> keys(std::begin(kUntouchedKeys), std::end(kUntouchedKeys));
        keys.insert(keys.end(), std::begin(kReplacedKeys), std::end(kReplacedKeys));
        for (const std::string& key : keys) {
            values[key] = ReplacementOf(key, -1, -1);
            ASSERT_EQ(db.Write(values[key].data(), kReplaceSize, key.c_str(), "first", true, false), kDatabaseOk);
        }
    }
    // Replacements in place never make a file grow.
    std::vector<int64_t> sizes = {FileSize(base + ".idx"), FileSize(base + ".nmx")};
    for (int n = 0; FileSize(DataFile(base, n)) >= 0; ++n) sizes.push_back(FileSize(DataFile(base, n)));
    const auto currentSizes = [&] {
        std::vector<int64_t> now = {FileSize(base + ".idx"), FileSize(base + ".nmx")};
        for (int n = 0; FileSize(DataFile(base, n)) >= 0; ++n) now.push_back(FileSize(DataFile(base, n)));
        return now;
    };

    int killedInsideReplacement = 0;  // kills that left a replacement's journal behind
    for (int round = 0; round < kReplaceRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string logPath = ReplaceLog(folder.path(), round);
        {
            KilledWriter writer("RecordDatabaseKill.ReplacingWriterProcess", kFolderVariable, folder.path(),
                                kRoundVariable, round);
            ASSERT_TRUE(writer.Started());
            const size_t wanted = 1 + static_cast<size_t>(round % 3);
            ASSERT_TRUE(writer.WaitForLines(logPath, wanted)) << "the writer ended by itself";
            if (round % 2 == 0) {
                ::Sleep(static_cast<DWORD>((round * 7) % 13));
            } else {
                // Kill while a replacement is under way: once its journal has been written (the
                // record's own write follows), after a pause that differs from round to round.
                const std::string journal = base + "-journal";
                const ULONGLONG deadline = ::GetTickCount64() + 5000;
                while (FileSize(journal) < kReplaceSize && ::GetTickCount64() < deadline) {
                }
                Spin((round * 379) % 3000);
            }
            writer.Kill();
        }
        const std::vector<std::string> steps = LogLines(logPath);
        for (size_t i = 0; i < steps.size(); ++i) ASSERT_EQ(steps[i], std::to_string(i)) << "a write failed";
        for (size_t step = 0; step < steps.size(); ++step) {
            const std::string key = kReplacedKeys[step % kReplacedCount];
            values[key] = ReplacementOf(key, round, static_cast<int>(step));
        }
        // The write under way when the writer was killed may or may not have happened.
        const int pending = static_cast<int>(steps.size());
        const std::string pendingKey = kReplacedKeys[pending % kReplacedCount];
        const std::string pendingValue = ReplacementOf(pendingKey, round, pending);

        if (FileSize(base + "-journal") >= 0) ++killedInsideReplacement;
        CRecordDatabase db(folder.path().c_str(), kReplaceName, false, false);
        EXPECT_EQ(FileSize(base + "-journal"), -1) << "the open left the journal";
        EXPECT_EQ(FileSize(base + "-journal-not-applied"), -1) << "a journal did not fit the files it was written for";
        std::vector<char> buffer(kReplaceSize);
        for (auto& [key, value] : values) {
            ASSERT_EQ(db.ReadAnyVersion(key.c_str(), buffer.data(), kReplaceSize), kDatabaseOk) << key << " unreadable";
            const std::string read(buffer.data(), buffer.size());
            if (key == pendingKey && read == pendingValue) value = pendingValue;
            ASSERT_TRUE(read == value) << key << " holds neither its old nor its new value";
        }
        std::multiset<std::string> walked;
        for (int r = db.First(buffer.data(), kReplaceSize); r == kWalkRecord;
             r = db.Next(buffer.data(), kReplaceSize)) {
            walked.insert(std::string(buffer.data(), buffer.size()));
        }
        std::multiset<std::string> expected;
        for (const auto& [key, value] : values) expected.insert(value);
        EXPECT_TRUE(walked == expected) << "the walk does not deliver each key's value once";
        EXPECT_EQ(currentSizes(), sizes);
    }
    EXPECT_GT(killedInsideReplacement, 0) << "no kill landed inside a replacement";
}

}  // namespace
