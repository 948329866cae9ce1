// A power cut at any moment of a fetch's swap (crash_states.h: what was flushed stays, renames and
// removals land in order, unflushed writes whole, absent or cut at sectors): the next open's
// settle leaves the database's old files or its new ones, whole, with nothing of the swap's but
// waiting copies no file of the database is, and the next fetch puts its copies in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/crash_states.h"
#include "tests/storage/remote/fetch_swap_fixture.h"

namespace {

using swaptest::FetchSwapTest;
using swaptest::FilesIn;
using swaptest::FolderFiles;

class FetchSwapCrashTest : public FetchSwapTest {
protected:
    // The folder's files but the waiting copies: what is left of them once the record has gone
    // is no file of the database, and the next fetch writes over it.
    FolderFiles Settled() const {
        FolderFiles files = FilesIn(Dir());
        std::erase_if(files, [](const auto& file) { return file.first.rfind("FTPPART-", 0) == 0; });
        return files;
    }
};

TEST_F(FetchSwapCrashTest, APowerCutAnywhereLeavesTheOldFilesOrTheNewOnes) {
    const testkit::CrashReport report = testkit::CrashEverywhere({
        Dir(),
        [&] { Relay(); },
        [&] { EXPECT_EQ(Swap(), FetchSwap::Replaced); },
        [&]() -> std::string {
            if (!LeavesFilesWhole(Settle())) return "the settle is blocked";
            const FolderFiles held = Settled();
            if (held != OldSet() && held != NewSet()) return "neither the old files nor the new ones";
            if (FilesIn(Dir()).count(Record().substr(Record().rfind('\\') + 1))) return "the record stays";
            // The next fetch: its copies wait again and take their names.
            if (!swaptest::PutFiles(Dir(), Waiting())) return "the next fetch's copies cannot be written";
            if (SwapFetchedFiles(Dir().c_str(), "testdb", files_) != FetchSwap::Replaced) {
                return "the next fetch does not put its copies in place";
            }
            const FolderFiles after = FilesIn(Dir());
            for (const auto& [name, bytes] : Waiting()) {
                const auto placed = after.find(name.substr(sizeof "FTPPART-" - 1));
                if (placed == after.end() || placed->second != bytes) return "the next fetch left " + name + " out";
            }
            return {};
        },
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
    EXPECT_GT(report.states, 10u);
    // The record is on the disk before the first rename; the renames themselves are written
    // through, so no other flush is needed.
    EXPECT_EQ(report.flushes, 1u) << testkit::Describe(report);
}

// A database of many data files, whose record takes more than one sector: a power cut while the
// record was written may keep any of its sectors from the disk, and such a record is one cut short
// (nothing was renamed before it was on the disk), not one to set aside.
TEST_F(FetchSwapCrashTest, APowerCutInARecordOfSeveralSectorsLeavesTheOldFiles) {
    std::vector<CString> files = {"testdb.idx", "testdb.nmx"};
    for (int i = 0; i < 40; ++i) files.push_back(CString("testdb.0") + (i < 10 ? "0" : "") + std::to_string(i).c_str());
    FolderFiles old;
    FolderFiles fresh;
    for (const CString& file : files) {
        old[file.str()] = "old " + file.str();
        fresh["FTPPART-" + file.str()] = "new " + file.str();
    }
    const testkit::CrashReport report = testkit::CrashEverywhere({
        Dir(),
        [&] {
            testkit::PutSnapshot(Dir(), {});
            ASSERT_TRUE(swaptest::PutFiles(Dir(), old));
            ASSERT_TRUE(swaptest::PutFiles(Dir(), fresh));
        },
        [&] { EXPECT_EQ(SwapFetchedFiles(Dir().c_str(), "testdb", files), FetchSwap::Replaced); },
        [&]() -> std::string {
            if (!LeavesFilesWhole(Settle())) return "the settle is blocked";
            const FolderFiles held = Settled();
            bool isNew = true;
            for (const auto& [name, bytes] : old) isNew = isNew && held.count(name) && held.at(name) == "new " + name;
            if (held != old && !(isNew && held.size() == old.size())) {
                std::string names;
                for (const auto& [name, bytes] : held) names += name + " ";
                return "neither the old files nor the new ones: " + names;
            }
            return {};
        },
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
    EXPECT_EQ(report.flushes, 1u);
}

}  // namespace
