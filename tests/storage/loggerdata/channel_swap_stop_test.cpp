// A channel swap stopped at any moment, as a kill stops it: before any of its changes (copies,
// flushes aside, the record, each rename) or inside the record's write at any byte. The data
// view's next listing of the location settles what it left: every data file then has the name
// it had before the swap or every one the name the swap gives it, no set is listed as damaged,
// the record is gone, and the next swap works. A swap whose settle cannot finish (a file held
// open) lists every set as damaged until it can; records that are none of a swap's are set aside.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "storage/datasets/data_set_listing.h"
#include "storage/loggerdata/channel_swap.h"
#include "storage/files/rename_plan_record.h"
#include "testing/stop_everywhere.h"
#include "tests/storage/datasets/data_set_test_support.h"
#include "tests/storage/locations/location_test_support.h"
#include "tests/storage/locations/save_test_support.h"

namespace {

using Files = std::map<std::string, std::string>;  // name -> content
using testkit::FileChange;

constexpr char kId[] = "AB01012";

// Two sets with channels 1 and 2 (headers that differ in comment and count, sample files), a
// third channel, and a file whose name begins with 'V' that keeps its name.
Files SetFiles() {
    Files files;
    for (const char* set : {"M0001001", "M0002001"}) {
        datasettest::Header one;
        one.comment = std::string(set) + " channel one";
        one.count = 10;
        datasettest::Header two = one;
        two.comment = std::string(set) + " channel two";
        two.count = 20;
        files[std::string(set) + ".01H"] = datasettest::HeaderFile(one);
        files[std::string(set) + ".02H"] = datasettest::HeaderFile(two);
        files[std::string(set) + ".01D"] = datasettest::SampleFile(2, 10, 2);
        files[std::string(set) + ".02D"] = datasettest::SampleFile(2, 20, 2) + std::string(set);
        files[std::string(set) + ".03D"] = "third channel " + std::string(set);
    }
    files["V0001001.01D"] = "variant";
    return files;
}

// The files after a swap: channels 1 and 2 exchanged, everything else as it was.
Files Swapped(const Files& before) {
    Files after;
    for (const auto& [name, bytes] : before) {
        std::string renamed = name;
        if (name[0] != 'V' && name.substr(9, 2) == "01") renamed.replace(9, 2, "02");
        if (name[0] != 'V' && name.substr(9, 2) == "02") renamed.replace(9, 2, "01");
        after[renamed] = bytes;
    }
    return after;
}

class ChannelSwapStopTest : public loctest::LocationTest {
protected:
    void SetUp() override {
        LocationTest::SetUp();
        ASSERT_TRUE(savetest::MakeFolder(PathOf("RAB01___")));
        ASSERT_TRUE(savetest::MakeFolder(Folder()));
    }
    std::string Folder() const { return PathOf("RAB01___\\RAB01012"); }
    void Put(const Files& files) const {
        testkit::PutSnapshot(Folder(), {});
        for (const auto& [name, bytes] : files) ASSERT_TRUE(testkit::WriteFileBytes(Folder() + "\\" + name, bytes));
    }
    // The files of the location folder, its backup folders aside.
    Files Held() const {
        Files files;
        for (const auto& [name, entry] : testkit::TakeSnapshot(Folder())) {
            if (!entry.folder && name.find('\\') == std::string::npos) files[name] = entry.bytes;
        }
        return files;
    }
    // The data view's listing of the location: what each set shows, and whether any is damaged.
    std::string Listed(bool* damaged = nullptr) const {
        std::string listed;
        for (const auto& entry : ListDataSets(Folder().c_str(), DataSetReadOptions{})) {
            listed += std::string(entry->headerName) + " " + std::string(entry->comment) + " " +
                      std::to_string(entry->headerCount[0]) + "/" + std::to_string(entry->headerCount[1]) + "; ";
            if (damaged && DamagedIcon(entry->icon) == entry->icon) *damaged = true;
        }
        return listed;
    }
};

TEST_F(ChannelSwapStopTest, ASwapStoppedAnywhereIsSettledByTheNextListingToTheOldFilesOrTheNew) {
    const Files before = SetFiles();
    const Files after = Swapped(before);
    const testkit::StopReport report = testkit::StopEverywhere({
        [&] { Put(before); },
        [&] { SwapDataChannels(kId); },
        [&]() -> std::string {
            bool damaged = false;
            Listed(&damaged);
            const Files held = Held();
            if (held != before && held != after) {
                std::string names;
                for (const auto& [name, bytes] : held) names += name + " ";
                return "the folder holds neither the files of before nor those of after: " + names;
            }
            if (damaged) return "a set is listed as damaged";
            const ChannelSwapOutcome next = SwapDataChannels(kId);
            if (next.status != ChannelSwapStatus::kSwapped) return "the next swap fails: " + std::string(next.message);
            if (Held() != (held == before ? after : before)) return "the next swap did not exchange the channels";
            return {};
        },
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
    size_t renames = 0;
    bool recordFlushed = false;
    for (const FileChange& change : report.changes) {
        renames += change.kind == FileChange::Kind::kMove;
        recordFlushed |= change.kind == FileChange::Kind::kFlush && change.path.ends_with("12swaprecord");
    }
    EXPECT_EQ(renames, 12u) << "a swap of eight files renames twelve times";
    EXPECT_TRUE(recordFlushed);
    // The backups are on the disk before the first rename.
    size_t flushedBefore = 0;
    for (const FileChange& change : report.changes) {
        if (change.kind == FileChange::Kind::kMove) break;
        flushedBefore +=
            change.kind == FileChange::Kind::kFlush && change.path.find("12swapbackup_") != std::string::npos;
    }
    EXPECT_EQ(flushedBefore, SetFiles().size());
}

// Stopped after some of its renames, with a file held open so that its rename back fails: the
// listing shows every set as damaged and the record stays; once the file is let go, the next
// listing puts the files back.
TEST_F(ChannelSwapStopTest, ASwapThatCannotBeSettledYetListsEverySetAsDamaged) {
    const Files before = SetFiles();
    Put(before);
    std::vector<FileChange> changes;
    {
        testkit::ScopedWriteCut record;
        SwapDataChannels(kId);
        changes = testkit::WriteCut::Recorded();
    }
    Put(before);
    size_t third = 0;  // stop before the third rename
    for (size_t i = 0, renames = 0; i < changes.size(); ++i) {
        if (changes[i].kind == FileChange::Kind::kFlush) continue;
        if (changes[i].kind == FileChange::Kind::kMove && ++renames == 3) break;
        ++third;
    }
    {
        testkit::ScopedWriteCut stop(third, 0);
        SwapDataChannels(kId);
    }
    ASSERT_NE(Held(), before) << "the stop left nothing to settle";
    const std::string renamed = Folder() + "\\M0001001.XXD";
    const HANDLE held = CreateFileA(renamed.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    bool damaged = false;
    const std::string listed = Listed(&damaged);
    EXPECT_TRUE(damaged) << listed;
    EXPECT_TRUE(testkit::PathExists(Folder() + "\\12swaprecord"));
    const ChannelSwapOutcome refused = SwapDataChannels(kId);
    EXPECT_EQ(refused.status, ChannelSwapStatus::kNoBackupFolder);
    EXPECT_NE(std::string(refused.message).find("could not be settled"), std::string::npos) << refused.message;
    CloseHandle(held);

    damaged = false;
    Listed(&damaged);
    EXPECT_FALSE(damaged);
    EXPECT_EQ(Held(), before);
}

// A record under the swap's name that no swap wrote, or that names files the folder does not
// hold as it says (they were put back by hand), is set aside; the files stay as they are.
TEST_F(ChannelSwapStopTest, ARecordThatIsNoSwapsOrDoesNotFitIsSetAside) {
    const Files before = SetFiles();
    const renameplan::RenamePlan stale{{{"M0001001.01D", 12345}, {"M0001001.02D", 678}},
                                       {{"M0001001.01D", "M0001001.XXD"}, {"M0001001.02D", "M0001001.01D"}},
                                       {},
                                       {}};
    const std::vector<uint8_t> staleBytes = renameplan::EncodeRenamePlan(stale);
    const struct {
        const char* what;
        std::string record;
    } cases[] = {
        {"not a record", "some notes of the user"},
        {"a record of other files", std::string(staleBytes.begin(), staleBytes.end())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put(before);
        ASSERT_TRUE(testkit::WriteFileBytes(Folder() + "\\12swaprecord", c.record));
        EXPECT_EQ(SettleChannelSwap(Folder().c_str()), renameplan::Settled::kSetAside);
        Files expected = before;
        expected["12swaprecord-not-applied"] = c.record;
        EXPECT_EQ(Held(), expected);
    }
}

}  // namespace
