// The all-or-none swap of a database's fetched files: the old files "testdb.idx", ".nmx" and
// ".000" with their stamps and a rollback journal that the caller sets aside to get ready once
// the record names it, the new copies waiting under "FTPPART-" (".001" is new to the folder).
// Whatever step fails, and wherever a kill stops the swap (or the settle after it), the folder
// ends with the old files or the new ones, byte for byte, and nothing of the swap's own. A
// settle acts only on what the swap put there: a record that does not fit the folder or names
// what is not its database's changes nothing.
#include "storage/remote/fetch_swap.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "testing/temp_folder_test.h"
#include "tests/storage/remote/fetch_swap_fixture.h"
#include "tests/storage/remote/folder_files.h"
#include "tests/storage/remote/swap_record_builder.h"

namespace {

using swaptest::FetchSwapTest;
using swaptest::FilesIn;
using swaptest::FolderFiles;

// What a kill does to the swap: it stops at a step, and nothing after runs.
struct Killed {};

// Steps that count every rename and removal and act on them as the test says.
class CountedSteps {
public:
    // Fails (without renaming) the rename numbered `failRename` (from 0), or throws Killed
    // instead of the step (rename or removal) numbered `killAt` (from 0).
    static CountedSteps FailingRename(int failRename) { return CountedSteps(failRename, -1); }
    static CountedSteps KilledAt(int killAt) { return CountedSteps(-1, killAt); }

    FetchSwapSteps Steps() {
        FetchSwapSteps steps;
        steps.rename = [this](const char* from, const char* to) {
            Step();
            if (renames_++ == failRename_) return false;
            return MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH) != 0;
        };
        steps.remove = [this](const char* path) {
            Step();
            SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
            return DeleteFileA(path) != 0;
        };
        return steps;
    }
    int Taken() const { return steps_; }

private:
    CountedSteps(int failRename, int killAt) : failRename_(failRename), killAt_(killAt) {}
    void Step() {
        if (steps_++ == killAt_) throw Killed{};
    }

    int failRename_;
    int killAt_;
    int renames_ = 0;
    int steps_ = 0;
};

// The renames of a whole swap: three old copies step aside, four new ones take their names; then
// three old copies and the record are removed.
constexpr int kRenames = 7;
constexpr int kSteps = 11;

TEST_F(FetchSwapTest, EveryNewCopyTakesItsNameAndTheOldOnesGo) {
    CountedSteps counted = CountedSteps::FailingRename(-1);
    EXPECT_EQ(Swap(counted.Steps()), FetchSwap::Replaced);
    EXPECT_EQ(FilesIn(Dir()), NewSet());
    EXPECT_EQ(counted.Taken(), kSteps);
    EXPECT_EQ(Settle(), FetchSwapSettled::None);
}

TEST_F(FetchSwapTest, ARenameThatFailsAtAnyStepLeavesEveryFileAsItWas) {
    for (int failing = 0; failing < kRenames; ++failing) {
        SCOPED_TRACE("rename " + std::to_string(failing) + " fails");
        CountedSteps counted = CountedSteps::FailingRename(failing);
        EXPECT_EQ(Swap(counted.Steps()), FetchSwap::RolledBack);
        EXPECT_EQ(FilesIn(Dir()), OldSet()) << "the journal back under its name, the waiting copies gone";
        Relay();
    }
}

TEST_F(FetchSwapTest, AnOldCopyHeldOpenWithoutDeleteSharingKeepsEveryFileAsItWas) {
    // As a virus scanner or a backup holds a file: Windows then refuses to rename it.
    for (const char* held : {"testdb.idx", "testdb.nmx", "testdb.000"}) {
        SCOPED_TRACE(held);
        HANDLE file = CreateFileA(PathOf(held).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(Swap(), FetchSwap::RolledBack);
        EXPECT_EQ(FilesIn(Dir()), OldSet());
        CloseHandle(file);
        Relay();
    }
}

TEST_F(FetchSwapTest, AKillAtAnyStepLeavesTheOldFilesOrTheNewOnesToTheSettle) {
    // Until the last new copy has its name the old files come back; from then on the new ones stay.
    for (int kill = 0; kill < kSteps; ++kill) {
        SCOPED_TRACE("killed before step " + std::to_string(kill));
        CountedSteps counted = CountedSteps::KilledAt(kill);
        EXPECT_THROW(Swap(counted.Steps()), Killed);
        const bool forward = kill >= kRenames;
        EXPECT_EQ(Settle(), forward ? FetchSwapSettled::Completed : FetchSwapSettled::RolledBack);
        EXPECT_EQ(FilesIn(Dir()), forward ? NewSet() : OldSet());
        Relay();
    }
}

TEST_F(FetchSwapTest, ASettleKilledOnItsWayIsDoneAgainByTheNext) {
    const struct {
        const char* what;
        int swapKilledAt;
        int settleSteps;  // the steps of the whole settle
        int recordStep;   // the one that removes the record
        bool forward;
    } cases[] = {
        // Two new copies back to their waiting names, three old copies and the journal back
        // (6 renames), the record, then the four waiting copies.
        {"killed after two new copies took their names", 5, 11, 6, false},
        // Two old copies, then the record.
        {"killed while the old copies were removed", 8, 3, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            CountedSteps swap = CountedSteps::KilledAt(c.swapKilledAt);
            EXPECT_THROW(Swap(swap.Steps()), Killed);
            CountedSteps whole = CountedSteps::KilledAt(-1);
            EXPECT_EQ(Settle(whole.Steps()), c.forward ? FetchSwapSettled::Completed : FetchSwapSettled::RolledBack);
            EXPECT_EQ(whole.Taken(), c.settleSteps);
            EXPECT_EQ(FilesIn(Dir()), c.forward ? NewSet() : OldSet());
            Relay();
        }
        for (int kill = 0; kill < c.settleSteps; ++kill) {
            SCOPED_TRACE("the settle killed before step " + std::to_string(kill));
            CountedSteps swap = CountedSteps::KilledAt(c.swapKilledAt);
            EXPECT_THROW(Swap(swap.Steps()), Killed);
            CountedSteps settle = CountedSteps::KilledAt(kill);
            EXPECT_THROW(Settle(settle.Steps()), Killed);
            FolderFiles expected = c.forward ? NewSet() : OldSet();
            if (kill <= c.recordStep) {
                EXPECT_EQ(Settle(), c.forward ? FetchSwapSettled::Completed : FetchSwapSettled::RolledBack);
            } else {
                // Killed among the waiting copies, once the record had gone: what is left of
                // them is no file of the database, and the next fetch writes over it.
                EXPECT_EQ(Settle(), FetchSwapSettled::None);
                for (const auto& [name, bytes] : FilesIn(Dir())) {
                    if (name.rfind("FTPPART-", 0) == 0) expected[name] = bytes;
                }
                EXPECT_EQ(expected.size(), OldSet().size() + static_cast<size_t>(c.settleSteps - kill));
            }
            EXPECT_EQ(FilesIn(Dir()), expected);
            Relay();
        }
    }
}

TEST_F(FetchSwapTest, ARecordCutShortWhileWrittenIsRemovedAndNothingElseChanges) {
    // A kill before the record was on the disk whole: the caller had renamed nothing yet.
    const std::string whole = WrittenRecord();
    for (const std::string& left : {whole.substr(0, whole.size() - 9), std::string(), std::string(40, '\0')}) {
        SCOPED_TRACE(std::to_string(left.size()) + " bytes");
        ASSERT_TRUE(testkit::WriteFileBytes(Record(), left));
        FolderFiles before = FilesIn(Dir());
        before.erase("FTPSWAP-testdb");
        EXPECT_EQ(Settle(), FetchSwapSettled::Discarded);
        EXPECT_EQ(FilesIn(Dir()), before);
    }
}

TEST_F(FetchSwapTest, ARecordHeldOpenIsARunningSwapAndIsLeftAlone) {
    // Where a swap that has set the journal aside and stepped two old copies aside stands, still
    // running.
    ASSERT_TRUE(testkit::WriteFileBytes(Record(), WrittenRecord()));
    ASSERT_TRUE(MoveFileA(PathOf("testdb-journal").c_str(), PathOf(kAside).c_str()));
    ASSERT_TRUE(MoveFileA(PathOf("testdb.idx").c_str(), PathOf("FTPOLD-testdb.idx").c_str()));
    ASSERT_TRUE(MoveFileA(PathOf("testdb.nmx").c_str(), PathOf("FTPOLD-testdb.nmx").c_str()));
    const FolderFiles during = FilesIn(Dir());
    HANDLE held =
        CreateFileA(Record().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Settle(), FetchSwapSettled::Blocked);
    FetchedFilesSwap second(Dir().c_str(), "testdb", {"testdb.000"});
    EXPECT_FALSE(second.Begin()) << "no second swap over a running one";
    EXPECT_EQ(second.Finish(), FetchSwap::RolledBack);
    CloseHandle(held);
    EXPECT_EQ(FilesIn(Dir()), during);

    // Once it is let go, a settle rolls it back, the journal included.
    EXPECT_EQ(Settle(), FetchSwapSettled::RolledBack);
    EXPECT_EQ(FilesIn(Dir()), OldSet());
}

TEST_F(FetchSwapTest, ASwapThatCannotBeginChangesNothing) {
    const struct {
        const char* what;
        std::vector<CString> files;
        std::vector<fetchswap::Rename> renames;
        const char* folder;   // made in place of this old copy
        const char* missing;  // this waiting copy removed
    } cases[] = {
        {"a waiting copy is missing", {"testdb.idx", "testdb.nmx"}, {}, nullptr, "FTPPART-testdb.nmx"},
        {"an old copy is a folder", {"testdb.idx", "testdb.002"}, {}, "testdb.002", nullptr},
        {"a file named twice", {"testdb.idx", "TESTDB.IDX"}, {}, nullptr, nullptr},
        {"a name of the fetch's own", {"testdb.idx", "FTPTIME-testdb.idx"}, {}, nullptr, nullptr},
        {"another database's file", {"testdb.idx", "other.idx"}, {}, nullptr, nullptr},
        {"a rename of another database's file",
         {"testdb.idx"},
         {{"other.idx", "other.idx-not-applied"}},
         nullptr,
         nullptr},
        {"a rename of its own index", {"testdb.000"}, {{"testdb.idx", "testdb-journal-not-applied"}}, nullptr, nullptr},
        {"an old copy's set-aside name taken", {"testdb.idx", "testdb.nmx"}, {}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.missing) {
            ASSERT_TRUE(DeleteFileA(PathOf(c.missing).c_str()));
        }
        if (c.folder) {
            ASSERT_TRUE(CreateDirectoryA(PathOf(c.folder).c_str(), nullptr));
            ASSERT_TRUE(testkit::WriteFileBytes(PathOf(std::string("FTPPART-") + c.folder), "new"));
        }
        if (c.files.back() == "other.idx") {
            ASSERT_TRUE(testkit::WriteFileBytes(PathOf("FTPPART-other.idx"), "new other"));
        }
        if (std::string(c.what) == "an old copy's set-aside name taken") {
            ASSERT_TRUE(testkit::WriteFileBytes(PathOf("FTPOLD-testdb.nmx"), "an earlier run's leftover"));
        }
        const FolderFiles before = FilesIn(Dir());
        FetchedFilesSwap swap(Dir().c_str(), "testdb", c.files);
        EXPECT_FALSE(swap.Begin(c.renames));
        EXPECT_FALSE(swap.Begun());
        EXPECT_EQ(swap.Finish(), FetchSwap::RolledBack);
        if (c.renames.empty()) {
            EXPECT_EQ(SwapFetchedFiles(Dir().c_str(), "testdb", c.files), FetchSwap::RolledBack);
        }
        EXPECT_EQ(FilesIn(Dir()), before);
        if (c.folder) {
            EXPECT_TRUE(RemoveDirectoryA(PathOf(c.folder).c_str()));
        }
        Relay();
    }
}

TEST_F(FetchSwapTest, ASwapAbandonedBeforeItRunsGivesBackWhatTheCallerRenamed) {
    // The caller named its rename and made it, then refused the replacement after all.
    FetchedFilesSwap swap(Dir().c_str(), "testdb", files_);
    ASSERT_TRUE(swap.Begin(undo_));
    EXPECT_TRUE(testkit::PathExists(Record()));
    ASSERT_TRUE(MoveFileA(PathOf("testdb-journal").c_str(), PathOf(kAside).c_str()));
    EXPECT_EQ(swap.Abandon(), FetchSwap::RolledBack);
    EXPECT_EQ(FilesIn(Dir()), OldSet());
}

TEST_F(FetchSwapTest, AJournalNameTakenSinceStaysWithTheNewJournal) {
    // A writer began a journal of its own while the swap ran: the one set aside stays aside.
    CountedSteps counted = CountedSteps::FailingRename(3);
    FetchSwapSteps steps = counted.Steps();
    const FileRenamer rename = steps.rename;
    steps.rename = [&](const char* from, const char* to) {
        if (!testkit::PathExists(PathOf("testdb-journal"))) testkit::WriteFileBytes(PathOf("testdb-journal"), "newer");
        return rename(from, to);
    };
    EXPECT_EQ(Swap(steps), FetchSwap::RolledBack);
    FolderFiles expected = OldSet();
    expected["testdb-journal"] = "newer";
    expected[kAside] = "the journal";
    EXPECT_EQ(FilesIn(Dir()), expected);
}

TEST_F(FetchSwapTest, AReadOnlyOldCopyIsReplacedToo) {
    ASSERT_TRUE(SetFileAttributesA(PathOf("testdb.nmx").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(Swap(), FetchSwap::Replaced);
    EXPECT_EQ(FilesIn(Dir()), NewSet());
    EXPECT_EQ(GetFileAttributesA(PathOf("testdb.nmx").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(FetchSwapTest, AnOldCopyThatWillNotGoStaysWithTheRecordUntilASettle) {
    FetchSwapSteps steps;
    steps.remove = [](const char* path) {
        const std::string name(path);
        if (name.ends_with("FTPOLD-testdb.000")) return false;
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        return DeleteFileA(path) != 0;
    };
    EXPECT_EQ(Swap(steps), FetchSwap::Replaced);
    FolderFiles expected = NewSet();
    expected["FTPOLD-testdb.000"] = "old data";
    expected["FTPSWAP-testdb"] = WrittenRecord();
    EXPECT_EQ(FilesIn(Dir()), expected);
    EXPECT_EQ(Settle(steps), FetchSwapSettled::Unfinished) << "the new files stand whole";
    EXPECT_EQ(Settle(), FetchSwapSettled::Completed);
    EXPECT_EQ(FilesIn(Dir()), NewSet());
}

}  // namespace

namespace {

// Steps standing for programs that hold files: a rename from or to a path ending in one of
// `renames`, and a removal of one ending in one of `removals`, fail while `holding` is set.
FetchSwapSteps HeldSteps(std::vector<std::string> renames, std::vector<std::string> removals, const bool& holding) {
    const auto endsWithOne = [](const std::string& path, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) {
                return true;
            }
        }
        return false;
    };
    FetchSwapSteps steps;
    steps.rename = [=, &holding](const char* from, const char* to) {
        if (holding && endsWithOne(from, renames)) return false;
        return MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH) != 0;
    };
    steps.remove = [=, &holding](const char* path) {
        if (holding && endsWithOne(path, removals)) return false;
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        return DeleteFileA(path) != 0;
    };
    return steps;
}

TEST_F(FetchSwapTest, ARollBackWhoseRecordStaysKeepsTheWaitingCopiesForTheSettle) {
    // The new data file is held by another program and cannot take its name; a scanner then holds
    // the record, just written and closed, so it cannot be removed.
    bool holding = true;
    const FetchSwapSteps steps = HeldSteps({"\\FTPPART-testdb.000"}, {"\\FTPSWAP-testdb"}, holding);
    EXPECT_EQ(Swap(steps), FetchSwap::RolledBack);
    FolderFiles expected = OldSet();
    expected["FTPSWAP-testdb"] = WrittenRecord();
    for (const auto& [name, bytes] : Waiting()) expected[name] = bytes;
    EXPECT_EQ(FilesIn(Dir()), expected) << "the old files back, the waiting copies kept with the record";

    // While the record is still held, a settle leaves the old files whole; once it is free, the
    // swap's own files go.
    EXPECT_EQ(Settle(steps), FetchSwapSettled::Unfinished);
    EXPECT_EQ(FilesIn(Dir()), expected);
    holding = false;
    EXPECT_EQ(Settle(steps), FetchSwapSettled::RolledBack);
    EXPECT_EQ(FilesIn(Dir()), OldSet());
}

TEST_F(FetchSwapTest, ASwapStuckHalfWayLeavesTheFilesMixedUntilASettleCanPutThemBack) {
    // The new data file cannot take its name, and on the way back the old name index cannot take
    // its name again: two files held by other programs.
    bool holding = true;
    const FetchSwapSteps steps = HeldSteps({"\\FTPPART-testdb.000", "\\FTPOLD-testdb.nmx"}, {}, holding);
    EXPECT_EQ(Swap(steps), FetchSwap::Stuck);
    EXPECT_TRUE(testkit::PathExists(Record()));
    EXPECT_TRUE(testkit::PathExists(PathOf("FTPOLD-testdb.nmx")));
    EXPECT_FALSE(testkit::PathExists(PathOf("testdb.nmx"))) << "the name index is neither old nor new";
    const FolderFiles stuck = FilesIn(Dir());
    EXPECT_EQ(Settle(steps), FetchSwapSettled::Blocked);
    EXPECT_FALSE(LeavesFilesWhole(FetchSwapSettled::Blocked));
    EXPECT_EQ(FilesIn(Dir()), stuck);
    holding = false;
    EXPECT_EQ(Settle(steps), FetchSwapSettled::RolledBack);
    EXPECT_EQ(FilesIn(Dir()), OldSet());
}

TEST_F(FetchSwapTest, ARecordThatDoesNotFitTheFolderOrItsDatabaseIsSetAsideAndNothingElseChanges) {
    using swaptest::SwapRecord;
    const std::vector<std::string> all = {"testdb.idx", "testdb.nmx", "testdb.000", "testdb.001"};
    std::string damaged = WrittenRecord();
    damaged[25] ^= 0x01;
    const struct {
        const char* what;
        std::string record;
        std::vector<std::pair<std::string, std::string>> moves;  // made before the settle
    } cases[] = {
        {"the index at its name with no old copy beside it, and a file that is not there",
         SwapRecord({"testdb.idx", "testdb.002"}),
         {{"FTPPART-testdb.idx", "gone"}}},
        {"the waiting copies gone but one, the old files back",
         WrittenRecord(),
         {{"FTPPART-testdb.idx", "gone"}, {"FTPPART-testdb.nmx", "gone"}}},
        {"another database's files", SwapRecord({"testdb.idx", "other.idx"}), {{"FTPPART-testdb.idx", "gone"}}},
        {"a rename of another database's file",
         SwapRecord({"testdb.idx"}, {{"other.idx", "other.idx-not-applied"}}),
         {{"other.idx", "other.idx-not-applied"}}},
        {"an old copy removed while another new copy still waits",
         WrittenRecord(),
         {{"testdb.idx", "gone"}, {"FTPPART-testdb.idx", "testdb.idx"}}},
        {"a record of the first layout", "DVFSWAP1" + WrittenRecord().substr(8), {{"testdb.idx", "FTPOLD-testdb.idx"}}},
        {"a whole record damaged", damaged, {{"testdb.idx", "FTPOLD-testdb.idx"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testkit::WriteFileBytes(Record(), c.record));
        for (const auto& [from, to] : c.moves) {
            if (to == "gone") {
                ASSERT_TRUE(DeleteFileA(PathOf(from).c_str())) << from;
            } else {
                ASSERT_TRUE(MoveFileA(PathOf(from).c_str(), PathOf(to).c_str())) << from;
            }
        }
        FolderFiles expected = FilesIn(Dir());
        expected.erase("FTPSWAP-testdb");
        expected["FTPSWAP-testdb-not-applied"] = c.record;
        EXPECT_EQ(Settle(), FetchSwapSettled::SetAside);
        EXPECT_EQ(FilesIn(Dir()), expected);
        EXPECT_EQ(Settle(), FetchSwapSettled::None);
        Relay();
    }
}

// A file under the old-copy name of a file new to the folder (an earlier run's leftover, or
// anything else) is none of the swap's: a swap leaves it as it is, and so does the settle of a
// swap killed at any step.
TEST_F(FetchSwapTest, AFileUnderTheOldCopyNameOfANewFileIsLeftAlone) {
    const std::string leftover = "not the swap's";
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("FTPOLD-testdb.001"), leftover));
    FolderFiles expected = NewSet();
    expected["FTPOLD-testdb.001"] = leftover;
    EXPECT_EQ(Swap(), FetchSwap::Replaced);
    EXPECT_EQ(FilesIn(Dir()), expected);
    for (int step = 0; step < kSteps; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        Relay();
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("FTPOLD-testdb.001"), leftover));
        CountedSteps counted = CountedSteps::KilledAt(step);
        try {
            Swap(counted.Steps());
        } catch (const Killed&) {
        }
        EXPECT_TRUE(LeavesFilesWhole(Settle()));
        const FolderFiles files = FilesIn(Dir());
        ASSERT_EQ(files.count("FTPOLD-testdb.001"), 1u);
        EXPECT_EQ(files.at("FTPOLD-testdb.001"), leftover);
    }
}

TEST_F(FetchSwapTest, ARecordSetAsideNeverTakesTheNameOfOneSetAsideBefore) {
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("FTPSWAP-testdb-not-applied"), "an earlier one"));
    ASSERT_TRUE(testkit::WriteFileBytes(Record(), swaptest::SwapRecord({"testdb.idx", "other.idx"})));
    EXPECT_EQ(Settle(), FetchSwapSettled::SetAside);
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("FTPSWAP-testdb-not-applied")), "an earlier one");
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("FTPSWAP-testdb-not-applied-2")),
              swaptest::SwapRecord({"testdb.idx", "other.idx"}));
}

}  // namespace
