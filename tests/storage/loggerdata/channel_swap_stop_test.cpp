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
#include "tests/storage/loggerdata/channel_swap_stop_support.h"

namespace {

using swaptest::ChannelSwapStopTest;
using swaptest::Files;
using swaptest::kId;
using swaptest::SetFiles;
using swaptest::Swapped;
using testkit::FileChange;

TEST_F(ChannelSwapStopTest, ASwapStoppedAnywhereIsSettledByTheNextListingToTheOldFilesOrTheNew) {
    const Files before = SetFiles();
    const Files after = Swapped(before);
    const testkit::StopReport report = testkit::StopEverywhere({
        [&] { Put(before); },
        [&] { SwapDataChannels(kId); },
        [&] { return SettledWhole(before, after); },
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

// A record whose files are known by name alone, and whose names fit two of its steps that call
// for different changes (the file it made goes when it is undone, stays when it is done): the
// listing shows every set damaged, nothing is renamed or removed, and the next swap says why it
// does not run.
TEST_F(ChannelSwapStopTest, ARecordTheNamesCannotSettleStandsAndTheSwapSaysSo) {
    const Files before = SetFiles();
    Put(before);
    const std::vector<uint8_t> bytes =
        renameplan::EncodeRenamePlan({{{"M0001001.03D", 0}},
                                      {{"M0001001.03D", "M0001001.XXX"}, {"M0001001.XXX", "M0001001.03D"}},
                                      {},
                                      {"V0001001.01D"}});
    ASSERT_TRUE(testkit::WriteFileBytes(Folder() + "\\12swaprecord", std::string(bytes.begin(), bytes.end())));
    Files expected = before;
    expected["12swaprecord"] = std::string(bytes.begin(), bytes.end());
    bool damaged = false;
    Listed(&damaged);
    EXPECT_TRUE(damaged);
    EXPECT_EQ(Held(), expected);
    const ChannelSwapOutcome refused = SwapDataChannels(kId);
    EXPECT_EQ(refused.status, ChannelSwapStatus::kNoBackupFolder);
    EXPECT_NE(std::string(refused.message).find("names alone do not tell how far that swap went"), std::string::npos)
        << refused.message;
    EXPECT_EQ(Held(), expected);
}

// A record under the swap's name that no swap wrote, or that names files the folder does not
// hold as it says (not by index, nor by name), is set aside; the files stay as they are. One whose
// indexes do not fit but whose names show a step of the swap (the folder is a copy, or the files
// were put back by hand) is settled from the names: here none was renamed, and the record goes.
TEST_F(ChannelSwapStopTest, ARecordThatIsNoSwapsOrDoesNotFitIsSetAside) {
    const Files before = SetFiles();
    const auto encoded = [](const renameplan::RenamePlan& plan) {
        const std::vector<uint8_t> bytes = renameplan::EncodeRenamePlan(plan);
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string stale = encoded({{{"M0001001.01D", 12345}, {"M0001001.02D", 678}},
                                       {{"M0001001.01D", "M0001001.XXD"}, {"M0001001.02D", "M0001001.01D"}},
                                       {},
                                       {}});
    const std::string others = encoded(
        {{{"M0009001.01D", 12345}}, {{"M0009001.01D", "M0009001.XXD"}, {"M0009001.XXD", "M0009001.02D"}}, {}, {}});
    const struct {
        const char* what;
        std::string record;
        renameplan::Settled settled;
    } cases[] = {
        {"not a record", "some notes of the user", renameplan::Settled::kSetAside},
        {"a record of other files", others, renameplan::Settled::kSetAside},
        {"a record whose indexes do not fit", stale, renameplan::Settled::kRolledBack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put(before);
        ASSERT_TRUE(testkit::WriteFileBytes(Folder() + "\\12swaprecord", c.record));
        EXPECT_EQ(SettleChannelSwap(Folder().c_str()), c.settled);
        Files expected = before;
        if (c.settled == renameplan::Settled::kSetAside) expected["12swaprecord-not-applied"] = c.record;
        EXPECT_EQ(Held(), expected);
    }
}

}  // namespace
