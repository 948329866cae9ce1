// A writer process killed in the middle of database writes: after each kill the database still
// opens, takes further records, and every record whose write had returned before the kill reads
// back by its key and in the walk. A writer killed while it replaces records in place leaves
// every key readable with its old or its new value, the records it never touched as they were,
// and the files no larger. A writer killed while it makes changes of every other kind (a record
// replaced by a larger one, one by a smaller one, a key deleted, a new record in a deleted one's
// place) leaves every key with its old or its new value, or gone where the change deletes it,
// and the walk gives each live key once. The test program runs itself as the writer.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "storage/files/retry_file.h"
#include "storage/recdb/record_database.h"
#include "testing/temp_folder.h"
#include "testing/killed_writer.h"

namespace {

using killtest::KilledWriter;
using killtest::LogLines;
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
    // Each aimed round stops the writer in one of its first four writes, before a change drawn from
    // those the surveyed write made.
    killtest::AimedKills kills(4, 20261216);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(kills.Run("RecordDatabaseKill.WriterProcess", kFolderVariable, folder.path(), kRoundVariable, round,
                              logPath));
        const std::vector<std::string> keys = LogLines(logPath);
        ASSERT_GE(keys.size(), logged);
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
    kills.Report("write");
}

// Replacements: a few keys rewritten in place over and over, and keys that are never touched.
constexpr char kReplaceName[] = "replacedb";
constexpr int kReplaceSize = 2000000;  // a record many pages long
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

    // Each aimed round stops the writer in one of its first three replacements, before a change
    // drawn from those the surveyed replacement made.
    killtest::AimedKills kills(3, 20261217);
    for (int round = 0; round < kReplaceRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string logPath = ReplaceLog(folder.path(), round);
        ASSERT_TRUE(kills.Run("RecordDatabaseKill.ReplacingWriterProcess", kFolderVariable, folder.path(),
                              kRoundVariable, round, logPath));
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
    kills.Report("replacement");
}

// Changes of every kind, over keys whose records are large enough that a kill often lands inside
// one of a change's writes.
constexpr char kMixedName[] = "mixeddb";
constexpr int kMixedRounds = 24;
constexpr int kMixedBase = 300000;
constexpr int kMixedKinds = 4;

// Step s of a round: s mod 4 is 0 for key G<n> replaced by a record larger than its place (it is
// appended and the old one let go), 1 for key S replaced by a smaller one (in place), 2 and 3 for
// key D deleted when it is there, else written again (into a deleted record's place of its size).
int MixedKindOf(int step) { return step % kMixedKinds; }
std::string GrownKeyOf(int step) { return "G" + std::to_string((step / kMixedKinds) % 3); }

// A record of `size` bytes for a key, told apart by round and step.
std::string MixedRecordOf(const std::string& key, int round, int step, int size) {
    std::string bytes = RecordOf(key + "/" + std::to_string(round) + "/" + std::to_string(step));
    bytes.resize(static_cast<size_t>(size), static_cast<char>(step * 29 + round * 3 + 1));
    return bytes;
}

std::string MixedLog(const std::string& folder, int round) {
    return folder + "\\mixed-" + std::to_string(round) + ".txt";
}

// What a step changes: the key, and its value after the step (empty: the key is deleted).
struct MixedChange {
    std::string key;
    std::string value;
};

// The change of step `step` of `round`, given what the keys hold before it.
MixedChange MixedChangeOf(int round, int step, const std::map<std::string, std::string>& values) {
    switch (MixedKindOf(step)) {
    case 0: {
        const std::string key = GrownKeyOf(step);
        const int size = static_cast<int>(values.at(key).size()) + 4096;
        return {key, MixedRecordOf(key, round, step, size)};
    }
    case 1: {
        const int size = std::max(1000, static_cast<int>(values.at("S").size()) - 997);
        return {"S", MixedRecordOf("S", round, step, size)};
    }
    default:
        if (values.count("D")) return {"D", ""};
        return {"D", MixedRecordOf("D", round, step, kMixedBase)};
    }
}

// The writer: runs the steps of its round from what the keys hold (read from the database) until
// it is killed; logs each step that returned 0, "failed" for one that did not.
TEST(RecordDatabaseKill, MixedWriterProcess) {
    const char* folder = std::getenv(kFolderVariable);
    const char* roundText = std::getenv(kRoundVariable);
    if (!folder || !roundText) GTEST_SKIP() << "run by KilledChangesOfEveryKindLeaveOldOrNewValues";
    const int round = std::atoi(roundText);
    CRecordDatabase db(folder, kMixedName, false, false);
    WriterLog log(MixedLog(folder, round));
    ASSERT_TRUE(log.Opened());
    std::map<std::string, std::string> values;
    std::vector<char> buffer(4 * kMixedBase);
    for (const char* key : {"G0", "G1", "G2", "S", "D"}) {
        if (db.ReadAnyVersion(key, buffer.data(), static_cast<int>(buffer.size())) != kDatabaseOk) {
            ASSERT_STREQ(key, "D");
            continue;
        }
        // The records carry no length of their own: the writer knows it from the index.
        CRetryFile index;
        ASSERT_TRUE(index.OpenWithRetries((std::string(folder) + "\\" + kMixedName + ".idx").c_str(),
                                          CFile::modeRead | CFile::shareDenyNone));
        const int64_t entry = db.FindKey(index, key);
        ASSERT_GE(entry, 0);
        int32_t size = 0;
        index.Seek(entry + 8, CFile::begin);
        ASSERT_EQ(index.Read(&size, 4), 4u);
        values[key] = std::string(buffer.data(), static_cast<size_t>(size));
    }
    for (int step = 0; step < kMostPerRound; ++step) {
        const MixedChange change = MixedChangeOf(round, step, values);
        const int result = change.value.empty() ? db.Delete(change.key.c_str())
                                                : db.Write(change.value.data(), static_cast<int>(change.value.size()),
                                                           change.key.c_str(), "mixed", true, false);
        log.Written(result == 0, std::to_string(step));
        if (result != 0) continue;
        if (change.value.empty()) {
            values.erase(change.key);
        } else {
            values[change.key] = change.value;
        }
    }
}

TEST(RecordDatabaseKill, KilledChangesOfEveryKindLeaveOldOrNewValues) {
    testkit::TempFolder folder;
    std::map<std::string, std::string> values;  // what each live key holds
    {
        CRecordDatabase db(folder.path().c_str(), kMixedName, false, false);
        ASSERT_EQ(db.Create(4, 3), kDatabaseOk);
        for (const char* key : {"G0", "G1", "G2", "S", "U"}) {
            values[key] = MixedRecordOf(key, -1, -1, kMixedBase);
            ASSERT_EQ(db.Write(values[key].data(), kMixedBase, key, "first", true, false), kDatabaseOk);
        }
    }
    const std::string base = folder.File(kMixedName);
    // Each aimed round stops the writer in one of its first five changes, before a change of the
    // files drawn from those the surveyed change made.
    killtest::AimedKills kills(5, 20261218);
    for (int round = 0; round < kMixedRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string logPath = MixedLog(folder.path(), round);
        ASSERT_TRUE(kills.Run("RecordDatabaseKill.MixedWriterProcess", kFolderVariable, folder.path(), kRoundVariable,
                              round, logPath));
        const std::vector<std::string> steps = LogLines(logPath);
        for (size_t i = 0; i < steps.size(); ++i) ASSERT_EQ(steps[i], std::to_string(i)) << "a change failed";
        for (size_t step = 0; step < steps.size(); ++step) {
            const MixedChange change = MixedChangeOf(round, static_cast<int>(step), values);
            if (change.value.empty()) {
                values.erase(change.key);
            } else {
                values[change.key] = change.value;
            }
        }
        // The change under way may or may not have happened.
        const MixedChange pending = MixedChangeOf(round, static_cast<int>(steps.size()), values);

        CRecordDatabase db(folder.path().c_str(), kMixedName, false, false);
        EXPECT_EQ(FileSize(base + "-journal"), -1) << "the open left the journal";
        EXPECT_EQ(FileSize(base + "-journal-not-applied"), -1) << "a journal did not fit the files it was written for";
        std::vector<char> buffer(4 * kMixedBase);
        bool pendingDone = false;
        for (const char* key : {"G0", "G1", "G2", "S", "U", "D"}) {
            const bool live = db.ReadAnyVersion(key, buffer.data(), static_cast<int>(buffer.size())) == kDatabaseOk;
            const auto expected = values.find(key);
            const bool isPending = pending.key == key;
            if (!live) {
                ASSERT_TRUE(expected == values.end() || (isPending && pending.value.empty()))
                    << key << " is gone, though no change deleted it";
                if (expected != values.end()) pendingDone = true;
                continue;
            }
            const std::string old = expected == values.end() ? std::string() : expected->second;
            const bool isOld = !old.empty() && std::string(buffer.data(), old.size()) == old;
            const bool isNew = isPending && !pending.value.empty() &&
                               std::string(buffer.data(), pending.value.size()) == pending.value;
            ASSERT_TRUE(isOld || isNew) << key << " holds neither its old nor its new value";
            if (isNew && !isOld) pendingDone = true;
        }
        if (pendingDone) {
            if (pending.value.empty()) {
                values.erase(pending.key);
            } else {
                values[pending.key] = pending.value;
            }
        }
        // The walk gives each live key's record once.
        std::multiset<std::string> walked;
        for (int r = db.First(buffer.data(), static_cast<int>(buffer.size())); r == kWalkRecord;
             r = db.Next(buffer.data(), static_cast<int>(buffer.size()))) {
            walked.insert(std::string(buffer.data(), 64));
        }
        std::multiset<std::string> expected;
        for (const auto& [key, value] : values) expected.insert(value.substr(0, 64));
        ASSERT_TRUE(walked == expected) << "the walk does not give each live key once (" << walked.size() << " of "
                                        << expected.size() << ")";
    }
    kills.Report("change");
}
}  // namespace
