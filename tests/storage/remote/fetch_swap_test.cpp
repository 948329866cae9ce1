// The all-or-none swap of a database's fetched files: the old files "testdb.idx", ".nmx" and
// ".000" with their stamps and a rollback journal that the caller set aside to get ready, the
// new copies waiting under "FTPPART-" (".001" is new to the folder). Whatever step fails, and
// wherever a kill stops the swap (or the settle after it), the folder ends with the old files
// or the new ones, byte for byte, and nothing of the swap's own.
#include "storage/remote/fetch_swap.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "testing/temp_folder_test.h"
#include "tests/storage/remote/folder_files.h"
#include "tests/storage/remote/swap_record_builder.h"

namespace {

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

class FetchSwapTest : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        Lay();
    }
    void Lay() {
        ASSERT_TRUE(swaptest::PutFiles(Dir(), OldSet()));
        ASSERT_TRUE(swaptest::PutFiles(Dir(), Waiting()));
        // The caller's own step: the journal would not fit the new files.
        ASSERT_TRUE(MoveFileA(PathOf("testdb-journal").c_str(), PathOf(kAside).c_str()));
    }

    static constexpr const char* kAside = "testdb-journal-not-applied";
    const std::vector<CString> files_ = {"testdb.idx", "testdb.nmx", "testdb.000", "testdb.001"};
    const std::vector<fetchswap::Rename> undo_ = {{"testdb-journal", kAside}};

    // The folder before the swap.
    static FolderFiles OldSet() {
        return {{"testdb.idx", "old index"},        {"testdb.nmx", "old names"},
                {"testdb.000", "old data"},         {"FTPTIME-testdb.idx", "stamp-ix"},
                {"FTPTIME-testdb.nmx", "stamp-nm"}, {"FTPTIME-testdb.000", "stamp-00"},
                {"testdb-journal", "the journal"},  {"other.idx", "another database"}};
    }
    static FolderFiles Waiting() {
        return {{"FTPPART-testdb.idx", "new index"},
                {"FTPPART-testdb.nmx", "new names, longer"},
                {"FTPPART-testdb.000", "new data"},
                {"FTPPART-testdb.001", "a new data file"}};
    }
    // The folder once the new files are in place (stamps are the fetch's to write after).
    static FolderFiles NewSet() {
        FolderFiles files = OldSet();
        files.erase("testdb-journal");
        files[kAside] = "the journal";
        files["testdb.idx"] = "new index";
        files["testdb.nmx"] = "new names, longer";
        files["testdb.000"] = "new data";
        files["testdb.001"] = "a new data file";
        return files;
    }

    FetchSwap Swap(const FetchSwapSteps& steps = {}) {
        return SwapFetchedFiles(Dir().c_str(), "testdb", files_, undo_, steps);
    }
    FetchSwapSettled Settle(const FetchSwapSteps& steps = {}) {
        return SettleFetchSwap(Dir().c_str(), "testdb", steps);
    }
    std::string Record() const { return PathOf("FTPSWAP-testdb"); }

    // Back to the folder before the swap, waiting copies and the caller's step included.
    void Relay() {
        for (const auto& entry : FilesIn(Dir())) {
            SetFileAttributesA(PathOf(entry.first).c_str(), FILE_ATTRIBUTE_NORMAL);
            ASSERT_TRUE(DeleteFileA(PathOf(entry.first).c_str())) << entry.first;
        }
        Lay();
    }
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
    const std::string whole =
        swaptest::SwapRecord({"testdb.idx", "testdb.nmx", "testdb.000", "testdb.001"}, {{"testdb-journal", kAside}});
    ASSERT_TRUE(testkit::WriteFileBytes(Record(), whole.substr(0, whole.size() - 9)));
    FolderFiles before = FilesIn(Dir());
    before.erase("FTPSWAP-testdb");
    EXPECT_EQ(Settle(), FetchSwapSettled::Discarded);
    EXPECT_EQ(FilesIn(Dir()), before);
}

TEST_F(FetchSwapTest, ARecordHeldOpenIsARunningSwapAndIsLeftAlone) {
    // Where a swap killed after its first two renames leaves the folder, but still running.
    ASSERT_TRUE(testkit::WriteFileBytes(
        Record(),
        swaptest::SwapRecord({"testdb.idx", "testdb.nmx", "testdb.000", "testdb.001"}, {{"testdb-journal", kAside}})));
    ASSERT_TRUE(MoveFileA(PathOf("testdb.idx").c_str(), PathOf("FTPOLD-testdb.idx").c_str()));
    ASSERT_TRUE(MoveFileA(PathOf("testdb.nmx").c_str(), PathOf("FTPOLD-testdb.nmx").c_str()));
    const FolderFiles during = FilesIn(Dir());
    HANDLE held =
        CreateFileA(Record().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Settle(), FetchSwapSettled::Blocked);
    EXPECT_EQ(Swap(), FetchSwap::RolledBack) << "no second swap over a running one";
    CloseHandle(held);
    FolderFiles expected = during;
    expected.erase(kAside);
    expected["testdb-journal"] = "the journal";  // the second swap gave back what it was given
    EXPECT_EQ(FilesIn(Dir()), expected);

    // Once it is let go, a settle rolls it back. (The journal is back already: its rename in the
    // record finds nothing to do.)
    EXPECT_EQ(Settle(), FetchSwapSettled::RolledBack);
    EXPECT_EQ(FilesIn(Dir()), OldSet());
}

TEST_F(FetchSwapTest, ASwapThatCannotBeginOnlyGivesBackTheCallersRenames) {
    const struct {
        const char* what;
        std::vector<CString> files;
        const char* folder;   // made in place of this old copy
        const char* missing;  // this waiting copy removed
    } cases[] = {
        {"a waiting copy is missing", {"testdb.idx", "testdb.nmx"}, nullptr, "FTPPART-testdb.nmx"},
        {"an old copy is a folder", {"testdb.idx", "testdb.002"}, "testdb.002", nullptr},
        {"a file named twice", {"testdb.idx", "TESTDB.IDX"}, nullptr, nullptr},
        {"a name of the fetch's own", {"testdb.idx", "FTPTIME-testdb.idx"}, nullptr, nullptr},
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
        FolderFiles expected = FilesIn(Dir());
        expected.erase(kAside);
        expected["testdb-journal"] = "the journal";
        EXPECT_EQ(SwapFetchedFiles(Dir().c_str(), "testdb", c.files, undo_), FetchSwap::RolledBack);
        EXPECT_EQ(FilesIn(Dir()), expected);
        if (c.folder) {
            EXPECT_TRUE(RemoveDirectoryA(PathOf(c.folder).c_str()));
            ASSERT_TRUE(DeleteFileA(PathOf(std::string("FTPPART-") + c.folder).c_str()));
        }
        Relay();
    }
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
    expected["FTPSWAP-testdb"] =
        swaptest::SwapRecord({"testdb.idx", "testdb.nmx", "testdb.000", "testdb.001"}, {{"testdb-journal", kAside}});
    EXPECT_EQ(FilesIn(Dir()), expected);
    EXPECT_EQ(Settle(steps), FetchSwapSettled::Blocked);
    EXPECT_EQ(Settle(), FetchSwapSettled::Completed);
    EXPECT_EQ(FilesIn(Dir()), NewSet());
}

}  // namespace
