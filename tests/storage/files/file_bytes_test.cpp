// Replacing a file whole through a staged file: the file holds the old bytes or the new ones at
// every moment, a failure leaves it as it was and removes only a staged file the call made, and a
// reader holding the file for a moment only delays the replacement.
#include <gtest/gtest.h>

#include <windows.h>

#include <span>
#include <string>
#include <thread>

#include "classlib/clock.h"
#include "storage/files/file_bytes.h"
#include "storage/files/retry_file.h"
#include "testing/fake_clock.h"
#include "testing/stop_everywhere.h"
#include "testing/temp_folder_test.h"

namespace {

using testkit::FolderFiles;
using testkit::ReadFileBytes;
using testkit::WriteFileBytes;

// Views the string's own bytes as the span that ReplaceFileWhole takes; the string must outlive
// the call.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class ReplaceFileWholeTest : public testkit::TempFolderTest {
protected:
    // Every test replaces list.tmp in the test folder through the staged name list.~nw.
    bool Replace(const std::string& bytes) {
        return ReplaceFileWhole(PathOf("list.tmp").c_str(), PathOf("list.~nw").c_str(), Bytes(bytes));
    }
};

// The file is first made, then grown to 10000 bytes, then emptied. After each success the folder
// holds list.tmp alone, so the staged file never stays, even for zero bytes.
TEST_F(ReplaceFileWholeTest, MakesOrReplacesTheFileAndLeavesNoStagedFile) {
    EXPECT_TRUE(Replace("first"));
    EXPECT_EQ(testkit::FilesIn(Dir()), (FolderFiles{{"list.tmp", "first"}}));
    EXPECT_TRUE(Replace(std::string(10000, 'b')));
    EXPECT_EQ(testkit::FilesIn(Dir()), (FolderFiles{{"list.tmp", std::string(10000, 'b')}}));
    EXPECT_TRUE(Replace(""));
    EXPECT_EQ(testkit::FilesIn(Dir()), (FolderFiles{{"list.tmp", ""}}));
}

// The leftover staged file is longer than "new". The result holding exactly "new" shows its old
// bytes do not carry over.
TEST_F(ReplaceFileWholeTest, AStagedFileAStoppedWriterLeftIsUsedAndGoes) {
    ASSERT_TRUE(WriteFileBytes(PathOf("list.~nw"), std::string(300, 'z')));
    ASSERT_TRUE(WriteFileBytes(PathOf("list.tmp"), "old"));
    EXPECT_TRUE(Replace("new"));
    EXPECT_EQ(testkit::FilesIn(Dir()), (FolderFiles{{"list.tmp", "new"}}));
}

TEST_F(ReplaceFileWholeTest, ARefusedReplacementLeavesTheFileAndRemovesTheStagedFile) {
    ASSERT_TRUE(WriteFileBytes(PathOf("list.tmp"), "old"));
    // A read-only target refuses the rename. The old bytes stay and the staged file is gone. The
    // attribute is reset afterwards so the folder can be cleaned.
    ASSERT_TRUE(SetFileAttributesA(PathOf("list.tmp").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(Replace("new"));
    EXPECT_EQ(testkit::FilesIn(Dir()), (FolderFiles{{"list.tmp", "old"}}));
    SetFileAttributesA(PathOf("list.tmp").c_str(), FILE_ATTRIBUTE_NORMAL);

    // A folder of the file's name cannot be replaced either.
    ASSERT_TRUE(DeleteFileA(PathOf("list.tmp").c_str()));
    ASSERT_TRUE(CreateDirectoryA(PathOf("list.tmp").c_str(), nullptr));
    // Only the folder is left, so FilesIn lists nothing: the staged file is removed here too.
    EXPECT_FALSE(Replace("new"));
    EXPECT_TRUE(testkit::FilesIn(Dir()).empty());
}

TEST_F(ReplaceFileWholeTest, AStagedFileAnotherWriterHoldsIsLeftToIt) {
    ASSERT_TRUE(WriteFileBytes(PathOf("list.tmp"), "old"));
    // No sharing is granted, so every open of the staged name by the replacement fails while this
    // handle is held.
    const HANDLE other = CreateFileA(PathOf("list.~nw").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ASSERT_TRUE(WriteFile(other, "theirs", 6, &put, nullptr));
    testkit::FakeClock clock;  // the retrying open waits its whole budget on this clock, at once
    {
        ScopedClock waits(clock);
        EXPECT_FALSE(Replace("mine"));
    }
    CloseHandle(other);
    // One fake sleep per retry shows the open gave up only after its whole CRetryFile::kBudget.
    EXPECT_EQ(clock.Sleeps().size(), static_cast<size_t>(CRetryFile::kBudget)) << "the open did not wait its budget";
    FolderFiles files = testkit::FilesIn(Dir());
    EXPECT_EQ(files.erase("FileErrors.txt"), 1u) << "the open that gave up is not logged";
    EXPECT_EQ(files, (FolderFiles{{"list.tmp", "old"}, {"list.~nw", "theirs"}}));
}

// The real clock is used here, so the retrying open really waits. The holder closes its handle
// after 700 ms, within that wait, and the replacement then succeeds.
TEST_F(ReplaceFileWholeTest, AWriterWaitsForAnotherThatHoldsTheStagedFile) {
    ASSERT_TRUE(WriteFileBytes(PathOf("list.tmp"), "old"));
    const HANDLE other = CreateFileA(PathOf("list.~nw").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    std::thread release([other] {
        Sleep(700);
        CloseHandle(other);
    });
    const bool replaced = Replace("mine");
    release.join();
    EXPECT_TRUE(replaced);
    EXPECT_EQ(testkit::FilesIn(Dir()), (FolderFiles{{"list.tmp", "mine"}}));
}

TEST_F(ReplaceFileWholeTest, AReaderHoldingTheFileOnlyDelaysTheReplacement) {
    ASSERT_TRUE(WriteFileBytes(PathOf("list.tmp"), "old"));
    // The reader shares read and write but not delete. This holds off the replacement of list.tmp
    // until the handle closes.
    const HANDLE reader = CreateFileA(PathOf("list.tmp").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::thread release([reader] {
        Sleep(700);
        CloseHandle(reader);
    });
    const bool replaced = Replace("new");
    release.join();
    EXPECT_TRUE(replaced);
    EXPECT_EQ(testkit::FilesIn(Dir()), (FolderFiles{{"list.tmp", "new"}}));
}

// Stopped anywhere, the file holds the old bytes or the new ones; a staged file may stay behind
// until the next replacement, which takes it.
TEST_F(ReplaceFileWholeTest, StoppedAnywhereTheFileIsOldOrNew) {
    const std::string before(5000, 'o');
    const std::string after(9000, 'n');
    const testkit::StopReport report = testkit::StopEverywhere({
        [&] {
            // Each run starts from an empty folder plus a 5000-byte list.tmp, so every stop is
            // judged against the same before and after.
            testkit::PutSnapshot(Dir(), {});
            ASSERT_TRUE(WriteFileBytes(PathOf("list.tmp"), before));
        },
        [&] { Replace(after); },
        [&]() -> std::string {
            const std::string now = ReadFileBytes(PathOf("list.tmp"));
            if (now != before && now != after) return "the file holds " + std::to_string(now.size()) + " bytes";
            // A later Replace that succeeds and leaves list.tmp alone proves that any staged file
            // a stop left is taken over and removed.
            if (!Replace("next") || testkit::FilesIn(Dir()) != FolderFiles{{"list.tmp", "next"}}) {
                return "the next replacement did not clear the folder";
            }
            return {};
        },
        300,
        97,
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
    // More than 300 stops must have been tried for the run to count.
    EXPECT_GT(report.stops, 300u);
}

}  // namespace
