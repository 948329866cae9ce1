// The fixture of the tests that stop a record-file write at every moment (testing/write_cut.h) and
// read what it left: what readers get of a file (every live record by tag and id, in file order),
// the write of a case's items, and the run of one case stopped at each of its stop points, with a
// hook for what a test checks more after each stop (copies of the file, another volume).
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "classlib/clock.h"
#include "storage/recdb/record_file.h"
#include "testing/fake_clock.h"
#include "testing/temp_folder_test.h"
#include "testing/write_cut.h"
#include "tests/storage/recdb/record_write_cases.h"

namespace recordfile {

inline constexpr uint8_t kNextWriteTag = 9;
inline constexpr char kNextWritePayload[] = "the next write";

// What readers get from a file: every live record by tag and id in file order; a file they refuse
// gives none, as one without records does (a file that was not there and one created empty are
// both "no records").
struct View {
    bool refused = false;  // told in messages only
    std::map<std::pair<int, int>, std::vector<std::string>> records;
    bool operator==(const View& other) const { return records == other.records; }
};

inline std::string Describe(const View& view) {
    if (view.refused) return "refused";
    std::string text;
    for (const auto& [key, payloads] : view.records) {
        text += "(" + std::to_string(key.first) + "," + std::to_string(key.second) + ")x" +
                std::to_string(payloads.size()) + " ";
    }
    return text;
}

// The tags and ids of the live records of a file's bytes, scanned from the format alone.
inline std::vector<std::pair<int, int>> KeysOf(const std::string& bytes) {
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

// What ReadRecordList gives of `path` for every key of `keys`: as many items of each as the keys
// name it, and one more.
inline View ReadView(const char* path, const std::vector<std::pair<int, int>>& keys) {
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

inline int WriteItems(const char* path, std::vector<WriteItem> items, bool replace) {
    std::vector<RecordDescriptor> list = ListOf(items);
    return CRecordFile::WriteRecordList(path, list.data(), replace);
}

// The write a test makes after a stop: one record appended.
inline int WriteNext(const char* path) { return WriteItems(path, {{kNextWriteTag, 1, kNextWritePayload}}, false); }

// A view with the next write's record added, as WriteNext leaves it.
inline View WithNextWrite(View view) {
    view.records[{kNextWriteTag, 1}].push_back(kNextWritePayload);
    return view;
}

class RecordStopTest : public testkit::TempFolderTest {
protected:
    RecordStopTest() : scoped_(clock_) {}

    // What a test checks more after each stop, before readers and the next write take the file:
    // what is wrong, or nothing.
    virtual std::string AfterStop(const std::vector<std::pair<int, int>>& /*keys*/) { return {}; }

    // Puts the file as the case's write finds it (missing when `exists` is false).
    void Prepare(const std::string& before, bool exists) {
        ::DeleteFileA(PathOf(name_).c_str());
        if (exists) {
            ASSERT_TRUE(testkit::WriteFileBytes(PathOf(name_), before));
        }
    }

    // The view of a file holding `bytes` (missing when not `exists`), and after the next write.
    std::pair<View, View> ViewsOf(const std::string& bytes, bool exists, const std::vector<std::pair<int, int>>& keys) {
        const std::string probe = PathOf("probe.rec");
        ::DeleteFileA(probe.c_str());
        if (exists) {
            EXPECT_TRUE(testkit::WriteFileBytes(probe, bytes));
        }
        const View now = ReadView(probe.c_str(), keys);
        EXPECT_EQ(WriteNext(probe.c_str()), 1);
        const View next = ReadView(probe.c_str(), keys);
        ::DeleteFileA(probe.c_str());
        return {now, next};
    }

    // Stops the case's write at every point StopPoints gives (of this part: ThisPartOf) and checks
    // what it left; the number of stops of every part together.
    size_t StopEverywhere(const WriteCase& c, bool exists, uint64_t everyByteUpTo, uint64_t stride = 97) {
        std::vector<std::pair<int, int>> keys = KeysOf(c.before);
        for (const auto& key : KeysOf(c.after)) keys.push_back(key);
        keys.emplace_back(kNextWriteTag, 1);
        const auto [before, beforeNext] = ViewsOf(c.before, exists, keys);
        const auto [after, afterNext] = ViewsOf(c.after, true, keys);
        EXPECT_NE(before, after) << "the write changes nothing readers see";

        Prepare(c.before, exists);
        std::vector<testkit::FileChange> changes;
        {
            testkit::ScopedWriteCut record;
            EXPECT_EQ(WriteItems(name_.c_str(), c.items, c.replace), 1);
            changes = testkit::WriteCut::Recorded();
        }
        EXPECT_EQ(testkit::ReadFileBytes(PathOf(name_)), c.after);
        EXPECT_EQ(testkit::FilesIn(Dir()).size(), 1u) << "the write left a file beside its own";

        const std::vector<testkit::StopPoint> points = testkit::StopPoints(changes, everyByteUpTo, stride);
        size_t failed = 0;
        std::string first;
        for (const testkit::StopPoint& point : testkit::ThisPartOf(points)) {
            const std::string fault = StopAt(c, exists, point, changes, keys, {before, after}, {beforeNext, afterNext});
            if (fault.empty()) continue;
            if (failed++ == 0) first = fault;
        }
        EXPECT_EQ(failed, 0u) << failed << " of this part's share of " << points.size()
                              << " stops fail; the first: " << first;
        return points.size();
    }

    // Runs the case's write stopped at `point`, then reads and writes as above: what is wrong, or
    // nothing.
    std::string StopAt(const WriteCase& c, bool exists, const testkit::StopPoint& point,
                       const std::vector<testkit::FileChange>& changes, const std::vector<std::pair<int, int>>& keys,
                       std::pair<View, View> views, std::pair<View, View> nextViews) {
        Prepare(c.before, exists);
        const std::string where = testkit::Describe(point, changes);
        {
            testkit::ScopedWriteCut stop(point.whole, point.bytes);
            WriteItems(name_.c_str(), c.items, c.replace);
        }
        if (const std::string fault = AfterStop(keys); !fault.empty()) return where + ": " + fault;
        const View seen = ReadView(name_.c_str(), keys);
        if (seen != views.first && seen != views.second) {
            return where + ": readers get neither the records of before nor those of after: " + Describe(seen) +
                   " (before: " + Describe(views.first) + ", after: " + Describe(views.second) + ")";
        }
        if (WriteNext(name_.c_str()) != 1) return where + ": the next write was refused";
        const View next = ReadView(name_.c_str(), keys);
        if (next != nextViews.first && next != nextViews.second) {
            return where + ": after the next write readers get " + Describe(next);
        }
        const testkit::FolderFiles files = testkit::FilesIn(Dir());
        if (files.size() != 1 || files.count(name_) != 1) {
            return where + ": the folder holds " + std::to_string(files.size()) + " files after the next write";
        }
        return {};
    }

    std::string name_ = "w.rec";  // the file the write goes into, in the test's folder
    testkit::FakeClock clock_;
    ScopedClock scoped_;
};

}  // namespace recordfile
