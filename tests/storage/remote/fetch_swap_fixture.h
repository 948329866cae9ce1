// The fetch swap tests' fixture: a database "testdb" whose old files, stamps and rollback journal
// lie in the test's folder with the new copies waiting under "FTPPART-" (".001" new to the
// folder); the swap a fetch makes (the journal set aside by the caller once the record names it),
// its settle, and the folder before and after.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "storage/remote/fetch_swap.h"
#include "testing/temp_folder_test.h"
#include "tests/storage/remote/folder_files.h"
#include "tests/storage/remote/swap_record_builder.h"

namespace swaptest {

class FetchSwapTest : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        Lay();
    }
    void Lay() {
        ASSERT_TRUE(swaptest::PutFiles(Dir(), OldSet()));
        ASSERT_TRUE(swaptest::PutFiles(Dir(), Waiting()));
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

    // The fetch's swap: the record names the caller's step, the caller takes it (the journal
    // would not fit the new files), and the swap runs. RolledBack, with no step taken, when the
    // swap cannot begin.
    FetchSwap Swap(const FetchSwapSteps& steps = {}) {
        FetchedFilesSwap swap(Dir().c_str(), "testdb", files_, steps);
        if (!swap.Begin(undo_)) return FetchSwap::RolledBack;
        EXPECT_TRUE(MoveFileA(PathOf("testdb-journal").c_str(), PathOf(kAside).c_str()));
        return swap.Finish();
    }
    // The record the swap writes.
    std::string WrittenRecord() const {
        return swaptest::SwapRecord({"testdb.idx", "testdb.nmx", "testdb.000", "testdb.001"},
                                    {{"testdb-journal", kAside}}, {"testdb.001"});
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

}  // namespace swaptest
