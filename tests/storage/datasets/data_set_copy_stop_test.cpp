// A copy of a data set over the target's files of that set, stopped at any moment, as a kill stops
// it: before any of its changes (the record, each copy, each rename, each removal) or inside the
// record's write at any byte. The next listing of the target's sets settles what it left: the
// target then holds the set as it was or as copied, whole, with nothing beside it, and the next
// copy works.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

#include "storage/datasets/data_set_listing.h"
#include "storage/datasets/data_set_replace.h"
#include "testing/stop_everywhere.h"
#include "testing/temp_folder_test.h"
#include "tests/storage/datasets/data_set_test_support.h"

namespace {

using Files = std::map<std::string, std::string>;

class DataSetCopyStopTest : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(CreateDirectoryA(Source().c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(Target().c_str(), nullptr));
    }
    std::string Source() const { return PathOf("source"); }
    std::string Target() const { return PathOf("target"); }
    static void Put(const std::string& folder, const Files& files) {
        testkit::PutSnapshot(folder, {});
        for (const auto& [name, bytes] : files) ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\" + name, bytes));
    }
    Files Held() const { return testkit::FilesIn(Target()); }
};

TEST_F(DataSetCopyStopTest, ACopyStoppedAnywhereIsSettledByTheNextListingToTheOldSetOrTheNew) {
    datasettest::Header header;
    header.comment = "copied";
    // The source's set: two channels, one of two parts; the target's: the first channel with other
    // bytes, a channel the source lacks (kept), and another set (never touched).
    const Files source = {{"A0001001.01H", datasettest::HeaderFile(header)},
                          {"A0001001.01D", datasettest::SampleFile(2, 288, 2)},
                          {"A0001002.01D", datasettest::SampleFile(2, 10, 2)},
                          {"A0001001.02H", datasettest::HeaderFile(header) + "2"},
                          {"A0001001.02D", std::string(600, 's')}};
    header.comment = "old";
    const Files before = {{"A0001001.01H", datasettest::HeaderFile(header)},
                          {"A0001001.01D", std::string(500, 'o')},
                          {"A0001001.03H", datasettest::HeaderFile(header) + "3"},
                          {"A0001001.03D", std::string(40, '3')},
                          {"A0002001.01H", datasettest::HeaderFile(header) + "other"}};
    Files after = before;
    for (const auto& [name, bytes] : source) after[name] = bytes;
    Put(Source(), source);

    const testkit::StopReport report = testkit::StopEverywhere({
        [&] { Put(Target(), before); },
        [&] { ReplaceDataSetFiles(Source().c_str(), Target().c_str(), "A0001"); },
        [&]() -> std::string {
            const DataSetList listed = ListDataSets(Target().c_str(), DataSetReadOptions{});
            const Files held = Held();
            if (held != before && held != after) {
                std::string names;
                for (const auto& [name, bytes] : held) names += name + " ";
                return "the target holds neither the set of before nor the copy: " + names;
            }
            for (const auto& entry : listed) {
                if (DamagedIcon(entry->icon) == entry->icon) return "a set is listed as damaged";
            }
            const DataSetReplaceOutcome next = ReplaceDataSetFiles(Source().c_str(), Target().c_str(), "A0001");
            if (next.result != 0) return "the next copy fails: " + std::string(next.message);
            if (Held() != after) return "the next copy did not leave the copied set";
            return {};
        },
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
    EXPECT_GT(report.stops, 15u);
    // The copies are on the disk before they take their names.
    size_t flushed = 0;
    for (const testkit::FileChange& change : report.changes) {
        if (change.kind == testkit::FileChange::Kind::kMove) break;
        flushed += change.kind == testkit::FileChange::Kind::kFlush && change.path.find("~new~") != std::string::npos;
    }
    EXPECT_EQ(flushed, source.size());
}

}  // namespace
