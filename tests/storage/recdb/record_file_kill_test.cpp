// A writer process killed at chosen moments while it writes records into one record file:
// single records appended, records larger than a page replaced in place, and lists of three
// records appended in one write. The first round surveys the file changes the writer's writes
// make; every later round stops the writer just before one of the changes of a write, drawn from
// those, and kills it there. After each kill, before anything else touches the file, readers
// get every record whose write had returned and the write under way wholly or not at all (a
// replaced record its old or its new value); the next write succeeds and leaves a file that
// verifies with those records.
// The test program runs itself as the writer.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "storage/recdb/record_file.h"
#include "testing/temp_folder.h"
#include "testing/killed_writer.h"
#include "tests/storage/recdb/record_file_builder.h"

namespace {

using killtest::KilledWriter;
using killtest::LogLines;
using killtest::WriterLog;

constexpr char kFolderVariable[] = "DORVANE_RECORD_KILL_FOLDER";
constexpr char kRoundVariable[] = "DORVANE_RECORD_KILL_ROUND";
constexpr char kFileName[] = "killed.rec";
constexpr int kRounds = 60;
constexpr int kMostSteps = 99999;
// Bulk at the start of the file, which each write reads to work out its change.
constexpr int kBulkRecords = 4;
constexpr size_t kBulkSize = 60000;
constexpr uint8_t kBulkTag = 7;
constexpr uint8_t kAppendTag = 1;
constexpr uint8_t kReplacedTag = 2;
constexpr uint8_t kListTag = 3;
constexpr uint8_t kMarkTag = 9;  // the parent's write after each kill
constexpr int kReplacedCount = 4;
constexpr size_t kReplacedSize = 6000;  // larger than a page of the file
constexpr int kListItems = 3;

// Step s of a round: s mod 3 is 0 for one record appended, 1 for a replacement in place, 2 for
// a list of three records appended.
enum class Kind { kAppend, kReplace, kList };
Kind KindOf(int step) { return static_cast<Kind>(step % 3); }
int ReplacedIdOf(int step) { return (step / 3) % kReplacedCount; }

// The payload of item `item` of `step` in `round`, of `size` bytes; round -1 gives the first
// values of the replaced records.
std::string Content(int round, int step, int item, size_t size) {
    std::string bytes(size, '\0');
    unsigned seed = static_cast<unsigned>(round * 7919 + step * 131 + item * 17 + 3);
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(seed >> 16);
    }
    return bytes;
}

size_t SizeOf(int round, int step, int item) {
    return 500 + static_cast<size_t>(round * 131 + step * 977 + item * 4001) % 60000;
}

struct Written {
    uint8_t tag;
    uint8_t id;
    std::string payload;
};

// The records that step `step` of `round` writes, in list order.
std::vector<Written> RecordsOf(int round, int step) {
    switch (KindOf(step)) {
    case Kind::kAppend:
        return {{kAppendTag, static_cast<uint8_t>(step % 250), Content(round, step, 0, SizeOf(round, step, 0))}};
    case Kind::kReplace:
        return {{kReplacedTag, static_cast<uint8_t>(ReplacedIdOf(step)), Content(round, step, 0, kReplacedSize)}};
    case Kind::kList: break;
    }
    std::vector<Written> list;
    for (int item = 0; item < kListItems; ++item) {
        list.push_back({kListTag, static_cast<uint8_t>(item), Content(round, step, item, SizeOf(round, step, item))});
    }
    return list;
}

std::string LogPath(const std::string& folder, int round) {
    return folder + "\\written-" + std::to_string(round) + ".txt";
}

// The writer: runs the steps of its round until it is killed; after each write that returned 1
// it logs the step, and "failed" for a write that did not.
TEST(RecordFileKill, WriterProcess) {
    const char* folder = std::getenv(kFolderVariable);
    const char* roundText = std::getenv(kRoundVariable);
    if (!folder || !roundText) GTEST_SKIP() << "run by KilledWritesAreTakenWholeByTheNextWrite";
    const int round = std::atoi(roundText);
    const std::string path = std::string(folder) + "\\" + kFileName;
    WriterLog log(LogPath(folder, round));
    ASSERT_TRUE(log.Opened());
    for (int step = 0; step < kMostSteps; ++step) {
        std::vector<Written> records = RecordsOf(round, step);
        std::vector<RecordDescriptor> list(records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            list[i].tag = records[i].tag;
            list[i].id = records[i].id;
            list[i].buffer = records[i].payload.data();
            list[i].elementSize = 1;
            list[i].count = static_cast<int32_t>(records[i].payload.size());
            list[i].next = i + 1 < list.size() ? &list[i + 1] : nullptr;
        }
        const bool replace = KindOf(step) == Kind::kReplace;
        const bool written = CRecordFile::WriteRecordList(path.c_str(), list.data(), replace) == 1;
        log.Written(written, std::to_string(step));
    }
}

// The records of a file image in file order, read by their heads from offset 4 (the header
// record first); `whole` tells whether they run exactly to the end of the image.
std::vector<Written> ScanRecords(const std::string& bytes, bool& whole) {
    std::vector<Written> records;
    size_t at = 4;
    while (at + 4 <= bytes.size()) {
        const size_t length = static_cast<unsigned char>(bytes[at + 2]) | static_cast<unsigned char>(bytes[at + 3])
                                                                              << 8;
        if (length <= 4 || length > bytes.size() - at) break;
        records.push_back(
            {static_cast<uint8_t>(bytes[at]), static_cast<uint8_t>(bytes[at + 1]), bytes.substr(at + 4, length - 4)});
        at += length;
    }
    whole = at == bytes.size();
    return records;
}

bool Same(const Written& a, const Written& b) { return a.tag == b.tag && a.id == b.id && a.payload == b.payload; }

TEST(RecordFileKill, KilledWritesAreTakenWholeByTheNextWrite) {
    testkit::TempFolder folder;
    const std::string path = folder.File(kFileName);
    {
        std::string file = recordfile::File();
        for (int i = 0; i < kBulkRecords; ++i) {
            file += recordfile::Record(kBulkTag, static_cast<uint8_t>(i), Content(-2, i, 0, kBulkSize));
        }
        for (int id = 0; id < kReplacedCount; ++id) {
            file += recordfile::Record(kReplacedTag, static_cast<uint8_t>(id), Content(-1, -1, id, kReplacedSize));
        }
        recordfile::FixTrailer(file);
        ASSERT_TRUE(testkit::WriteFileBytes(path, file));
    }
    std::vector<std::string> replaced;  // what each replaced record holds
    for (int id = 0; id < kReplacedCount; ++id) replaced.push_back(Content(-1, -1, id, kReplacedSize));
    std::vector<Written> appended;  // the records appended so far, in file order

    // Each aimed round stops the writer in its first, second or third write (one of each kind),
    // before a change drawn from those the surveyed write of that kind made.
    killtest::AimedKills kills(3, 20261214);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string logPath = LogPath(folder.path(), round);
        ASSERT_TRUE(
            kills.Run("RecordFileKill.WriterProcess", kFolderVariable, folder.path(), kRoundVariable, round, logPath));
        const std::vector<std::string> steps = LogLines(logPath);
        for (size_t i = 0; i < steps.size(); ++i) ASSERT_EQ(steps[i], std::to_string(i)) << "a write failed";
        for (size_t step = 0; step < steps.size(); ++step) {
            for (Written& record : RecordsOf(round, static_cast<int>(step))) {
                if (record.tag == kReplacedTag) {
                    replaced[record.id] = record.payload;
                } else {
                    appended.push_back(record);
                }
            }
        }
        const int pending = static_cast<int>(steps.size());  // the write under way, done or not
        const std::vector<Written> pendingRecords = RecordsOf(round, pending);

        // What the kill left, as readers see it before anything else touches the file: the records
        // of every write that returned, and the write under way wholly or not at all.
        {
            std::vector<std::string> replacedNow(kReplacedCount);
            std::vector<RecordDescriptor> items(kReplacedCount);
            for (int id = 0; id < kReplacedCount; ++id) {
                replacedNow[id].resize(kReplacedSize);
                items[id] = {kReplacedTag, static_cast<uint8_t>(id), replacedNow[id].data(), 1,
                             static_cast<int32_t>(kReplacedSize)};
                if (id > 0) items[id - 1].next = &items[id];
            }
            ASSERT_EQ(ReadRecordList(path.c_str(), items.data()), 0) << "readers refuse the file the kill left";
            for (int id = 0; id < kReplacedCount; ++id) {
                const bool pendingHere = KindOf(pending) == Kind::kReplace && ReplacedIdOf(pending) == id;
                ASSERT_TRUE(replacedNow[id] == replaced[id] ||
                            (pendingHere && replacedNow[id] == pendingRecords[0].payload))
                    << "readers get replaced record " << id << " with neither value";
            }
            if (KindOf(pending) == Kind::kList) {
                // The list's records: all of them or none.
                int present = 0;
                for (const Written& record : pendingRecords) {
                    std::vector<char> probe(record.payload.size() + 1);
                    RecordDescriptor item{record.tag, record.id, probe.data(), 1, static_cast<int32_t>(probe.size())};
                    ASSERT_EQ(ReadRecordList(path.c_str(), &item), 0);
                    const bool same = item.bytesRead == static_cast<int32_t>(record.payload.size()) &&
                                      std::string(probe.data(), record.payload.size()) == record.payload;
                    present += same ? 1 : 0;
                }
                ASSERT_TRUE(present == 0 || present == static_cast<int>(pendingRecords.size()))
                    << present << " of the list's records are there";
            }
        }

        // The next write takes the file and leaves it whole.
        std::string mark = "after round " + std::to_string(round);
        RecordDescriptor markItem{kMarkTag, static_cast<uint8_t>(round), mark.data(), 1,
                                  static_cast<int32_t>(mark.size())};
        ASSERT_EQ(CRecordFile::WriteRecordList(path.c_str(), &markItem, false), 1)
            << "the write after the kill was refused";
        const std::string after = testkit::ReadFileBytes(path);
        bool whole = false;
        ASSERT_EQ(
            CRecordFile::Verify(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(after.data()), after.size())),
            CRecordFile::kGood);
        const std::vector<Written> records = ScanRecords(after, whole);
        ASSERT_TRUE(whole);

        // The bulk and the replaced records where they were; the replaced ones old or new.
        ASSERT_GE(records.size(), static_cast<size_t>(1 + kBulkRecords + kReplacedCount + 1));
        EXPECT_EQ(records[0].tag, CRecordFile::kHeaderTag);
        for (int i = 0; i < kBulkRecords; ++i) {
            ASSERT_TRUE(Same(records[1 + i], {kBulkTag, static_cast<uint8_t>(i), Content(-2, i, 0, kBulkSize)})) << i;
        }
        for (int id = 0; id < kReplacedCount; ++id) {
            const Written& record = records[1 + kBulkRecords + id];
            ASSERT_EQ(record.tag, kReplacedTag);
            ASSERT_EQ(record.id, id);
            if (KindOf(pending) == Kind::kReplace && ReplacedIdOf(pending) == id &&
                record.payload == pendingRecords[0].payload) {
                replaced[id] = record.payload;  // the replacement under way was done
            }
            ASSERT_TRUE(record.payload == replaced[id]) << "replaced record " << id << " holds neither value";
        }
        std::vector<char> readBack(kReplacedSize);
        RecordDescriptor readItem{kReplacedTag, 1, readBack.data(), 1, static_cast<int32_t>(readBack.size())};
        ASSERT_EQ(ReadRecordList(path.c_str(), &readItem), 0);
        EXPECT_EQ(std::string(readBack.data(), readBack.size()), replaced[1]);

        // Then every appended record whose write returned, the first records of the write under
        // way (none, some or all), and the parent's mark last.
        const size_t firstAppended = 1 + kBulkRecords + kReplacedCount;
        const size_t present = records.size() - firstAppended;
        ASSERT_GE(present, appended.size() + 1) << "appended records are missing";
        for (size_t i = 0; i < appended.size(); ++i) {
            ASSERT_TRUE(Same(records[firstAppended + i], appended[i])) << "appended record " << i << " differs";
        }
        const size_t ofPending = present - appended.size() - 1;
        ASSERT_TRUE(ofPending == 0 || (KindOf(pending) != Kind::kReplace && ofPending == pendingRecords.size()))
            << ofPending << " records of the write under way are there";
        const size_t firstPending = firstAppended + appended.size();
        for (size_t i = 0; i < ofPending; ++i) {
            ASSERT_TRUE(Same(records[firstPending + i], pendingRecords[i]))
                << "record " << i << " of the write under way differs";
            appended.push_back(pendingRecords[i]);
        }
        ASSERT_TRUE(Same(records.back(), {kMarkTag, static_cast<uint8_t>(round), mark}));
        appended.push_back(records.back());
    }
    kills.Report("write");
}

}  // namespace
