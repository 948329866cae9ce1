// A record-file write stopped at any moment, as a kill stops it: before any of its changes, or
// inside any of its writes at any byte (testing/write_cut.h), nothing after reaching the disk.
// Whatever it left, every reader gets every record as before the write or every record as after
// it, never a mix and never a refusal the file did not have; the next write takes the file, puts
// it back as the stopped write found it, and leaves the records of before (or after) with its own,
// and no journal or set-aside file stays behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "storage/recdb/record_file.h"
#include "classlib/clock.h"
#include "testing/fake_clock.h"
#include "testing/temp_folder_test.h"
#include "testing/write_cut.h"
#include "tests/storage/recdb/record_write_cases.h"

namespace {

using recordfile::File;
using recordfile::Payload;
using recordfile::Record;
using recordfile::WriteCase;
using recordfile::WriteItem;
using testkit::FileChange;
using testkit::ScopedWriteCut;
using testkit::StopPoint;
using testkit::WriteCut;

constexpr char kName[] = "w.rec";
constexpr char kProbe[] = "probe.rec";
constexpr uint8_t kMarkTag = 9;

// What readers get from a file: every live record by tag and id in file order; a file they refuse
// gives none, as one without records does (a file that was not there and one created empty are
// both "no records").
struct View {
    bool refused = false;  // told in messages only
    std::map<std::pair<int, int>, std::vector<std::string>> records;
    bool operator==(const View& other) const { return records == other.records; }
};

std::string Describe(const View& view) {
    if (view.refused) return "refused";
    std::string text;
    for (const auto& [key, payloads] : view.records) {
        text += "(" + std::to_string(key.first) + "," + std::to_string(key.second) + ")x" +
                std::to_string(payloads.size()) + " ";
    }
    return text;
}

// The tags and ids of the live records of a file's bytes, scanned from the format alone.
std::vector<std::pair<int, int>> KeysOf(const std::string& bytes) {
    std::vector<std::pair<int, int>> keys;
    for (size_t at = 35; at + 4 <= bytes.size();) {
        const size_t length = static_cast<unsigned char>(bytes[at + 2]) | static_cast<unsigned char>(bytes[at + 3])
                                                                              << 8;
        if (length <= 4 || length > bytes.size() - at) break;
        const auto tag = static_cast<unsigned char>(bytes[at]);
        if (tag != 0xFF) keys.emplace_back(tag, static_cast<unsigned char>(bytes[at + 1]));
        at += length;
    }
    return keys;
}

class RecordFileStopTest : public testkit::TempFolderTest {
protected:
    RecordFileStopTest() : scoped_(clock_) {}

    // What ReadRecordList gives of `path` for every key of `keys`: as many items of each as the
    // keys name it, and one more.
    View ReadView(const char* path, const std::vector<std::pair<int, int>>& keys) {
        std::map<std::pair<int, int>, int> counts;
        for (const auto& key : keys) ++counts[key];
        std::vector<std::vector<char>> buffers;
        std::vector<RecordDescriptor> list;
        for (const auto& [key, count] : counts) {
            for (int i = 0; i <= count; ++i) {
                buffers.emplace_back(65535);
                list.push_back(RecordDescriptor{static_cast<uint8_t>(key.first), static_cast<uint8_t>(key.second),
                                                buffers.back().data(), 1, 65535});
            }
        }
        for (size_t i = 0; i + 1 < list.size(); ++i) list[i].next = &list[i + 1];
        View view;
        if (ReadRecordList(path, list.empty() ? nullptr : list.data()) != 0) {
            view.refused = true;
            return view;
        }
        size_t at = 0;
        for (const auto& [key, count] : counts) {
            for (int i = 0; i <= count; ++i, ++at) {
                if (list[at].bytesRead > 0) view.records[key].emplace_back(buffers[at].data(), list[at].bytesRead);
            }
        }
        return view;
    }

    // Puts the file as the case's write finds it (missing when `exists` is false).
    void Prepare(const std::string& before, bool exists) {
        ::DeleteFileA(PathOf(kName).c_str());
        if (exists) {
            ASSERT_TRUE(testkit::WriteFileBytes(PathOf(kName), before));
        }
    }

    int WriteItems(const char* path, std::vector<WriteItem> items, bool replace) {
        std::vector<RecordDescriptor> list = recordfile::ListOf(items);
        return CRecordFile::WriteRecordList(path, list.data(), replace);
    }

    int WriteMark(const char* path) { return WriteItems(path, {{kMarkTag, 1, "the next write"}}, false); }

    // The view of a file holding `bytes` (missing when not `exists`), and after the next write.
    std::pair<View, View> ViewsOf(const std::string& bytes, bool exists, const std::vector<std::pair<int, int>>& keys) {
        ::DeleteFileA(PathOf(kProbe).c_str());
        if (exists) {
            EXPECT_TRUE(testkit::WriteFileBytes(PathOf(kProbe), bytes));
        }
        const View now = ReadView(kProbe, keys);
        EXPECT_EQ(WriteMark(kProbe), 1);
        const View next = ReadView(kProbe, keys);
        ::DeleteFileA(PathOf(kProbe).c_str());
        return {now, next};
    }

    // Stops the case's write at every point and checks what it left; the number of stops.
    size_t StopEverywhere(const WriteCase& c, bool exists, uint64_t everyByteUpTo) {
        std::vector<std::pair<int, int>> keys = KeysOf(c.before);
        for (const auto& key : KeysOf(c.after)) keys.push_back(key);
        keys.emplace_back(kMarkTag, 1);
        const auto [before, beforeNext] = ViewsOf(c.before, exists, keys);
        const auto [after, afterNext] = ViewsOf(c.after, true, keys);
        EXPECT_NE(before, after) << "the write changes nothing readers see";

        Prepare(c.before, exists);
        std::vector<FileChange> changes;
        {
            ScopedWriteCut record;
            EXPECT_EQ(WriteItems(kName, c.items, c.replace), 1);
            changes = WriteCut::Recorded();
        }
        EXPECT_EQ(testkit::ReadFileBytes(PathOf(kName)), c.after);
        EXPECT_EQ(testkit::FilesIn(Dir()).size(), 1u) << "the write left a file beside its own";

        const std::vector<StopPoint> points = testkit::StopPoints(changes, everyByteUpTo, 97);
        size_t failed = 0;
        std::string first;
        for (const StopPoint& point : points) {
            const std::string fault = StopAt(c, exists, point, changes, keys, {before, after}, {beforeNext, afterNext});
            if (fault.empty()) continue;
            if (failed++ == 0) first = fault;
        }
        EXPECT_EQ(failed, 0u) << failed << " of " << points.size() << " stops fail; the first: " << first;
        return points.size();
    }

    // Runs the case's write stopped at `point`, then reads and writes as above: what is wrong, or
    // nothing.
    std::string StopAt(const WriteCase& c, bool exists, const StopPoint& point, const std::vector<FileChange>& changes,
                       const std::vector<std::pair<int, int>>& keys, std::pair<View, View> views,
                       std::pair<View, View> nextViews) {
        Prepare(c.before, exists);
        const std::string where = testkit::Describe(point, changes);
        {
            ScopedWriteCut stop(point.whole, point.bytes);
            WriteItems(kName, c.items, c.replace);
        }
        const View seen = ReadView(kName, keys);
        if (seen != views.first && seen != views.second) {
            return where + ": readers get neither the records of before nor those of after: " + Describe(seen) +
                   " (before: " + Describe(views.first) + ", after: " + Describe(views.second) + ")";
        }
        if (WriteMark(kName) != 1) return where + ": the next write was refused";
        const View next = ReadView(kName, keys);
        if (next != nextViews.first && next != nextViews.second) {
            return where + ": after the next write readers get " + Describe(next);
        }
        const testkit::FolderFiles files = testkit::FilesIn(Dir());
        if (files.size() != 1 || files.count(kName) != 1) {
            return where + ": the folder holds " + std::to_string(files.size()) + " files after the next write";
        }
        return {};
    }

    testkit::FakeClock clock_;
    ScopedClock scoped_;
};

// The small writes of every kind, stopped before each change and at every byte of every write.
TEST_F(RecordFileStopTest, ASmallWriteStoppedAnywhereLeavesTheRecordsOfBeforeOrAfter) {
    for (const WriteCase& c : recordfile::WriteCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_GT(StopEverywhere(c, true, UINT64_MAX), 3u);
    }
}

// A write into a file that is not there yet: stopped anywhere, readers find no records (as before)
// or all of them, and the next write takes the file.
TEST_F(RecordFileStopTest, AFirstWriteIntoANewFileStoppedAnywhereLeavesNoRecordsOrAll) {
    const WriteCase c{"a new file",
                      "",
                      {{'A', 0, Payload(8, 'a')}, {0x22, 1, Payload(700, 's')}},
                      false,
                      File({Record('A', 0, Payload(8, 'a')), Record(0x22, 1, Payload(700, 's'))})};
    EXPECT_GT(StopEverywhere(c, false, UINT64_MAX), 3u);
}

// Writes larger than a page of the file: a record replaced in place, and one replaced by a record
// of another length (the old one marked deleted, the new one appended behind a record that stays),
// stopped before each change, at every byte of the first 300 of each write, every 97th, the last 8
// and every byte that ends a page of the file.
TEST_F(RecordFileStopTest, ALargeWriteStoppedAnywhereLeavesTheRecordsOfBeforeOrAfter) {
    const std::string bulk = Record(7, 0, Payload(3000, 'k'));
    const std::string other = Record('B', 0, Payload(8, 'b'));
    const WriteCase cases[] = {
        {"a record of 6,000 bytes replaced in place",
         File({bulk, Record(5, 0, Payload(6000, 'p')), other}),
         {{5, 0, Payload(6000, 'q')}},
         true,
         File({bulk, Record(5, 0, Payload(6000, 'q')), other})},
        {"a record of 10,000 bytes replaced by one of 12,476",
         File({Record(112, 0, Payload(10000, 'o')), Record(112, 1, Payload(1876, 's'))}),
         {{112, 0, Payload(12476, 'n')}},
         true,
         File({Record(0xFF, 0, Payload(10000, 'o')), Record(112, 1, Payload(1876, 's')),
               Record(112, 0, Payload(12476, 'n'))})},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_GT(StopEverywhere(c, true, 300), 100u);
    }
}

}  // namespace
