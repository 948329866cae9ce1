// The channel swap on a fake clock: which names change and which files end where (each file
// holds its own original name, so a file's content tells where it came from), what the backup
// folder holds, the refusals that make and rename nothing (an unsafe ID, leftovers of an
// interrupted swap, a backup path that cannot be made, a copy that fails), a rename that fails
// in the second pass (the set is put back, or the text says which file is where), and two swaps
// in one second.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "storage/loggerdata/channel_swap.h"
#include "tests/storage/locations/location_test_support.h"
#include "tests/storage/locations/save_test_support.h"
#include "testing/temp_folder.h"

namespace {

using Files = std::map<std::string, std::string>;  // name -> content

// 15 March 2024 12:00:00 UTC, the fixture's clock.
constexpr char kBackupName[] = "12swapbackup_120000150324";
// The ID passed to the swaps below. The expected backup paths and messages show the swap working
// on it in Folder(), which sits inside Zone().
constexpr char kId[] = "AB01012";

// Each helper writes files whose content is their own name. After a swap, a file's content
// therefore shows which name it had before, and a backup copy's content shows which file it was
// copied from.
class ChannelSwapTest : public loctest::LocationTest {
protected:
    std::string Zone() const { return PathOf("RAB01___"); }
    std::string Folder() const { return Zone() + "\\RAB01012"; }

    // The location folder holding these files, each containing its own name unless given.
    void Write(const std::vector<std::string>& names, const std::string& folder = "") {
        // An empty folder argument means the location folder itself.
        const std::string into = folder.empty() ? Folder() : folder;
        // The zone folder is made before the location folder inside it. Both are made even when
        // the files go into another folder, so the location folder exists for every test that
        // calls this.
        savetest::MakeFolder(Zone());
        savetest::MakeFolder(into);
        // ASSERT_TRUE in a void helper returns only from the helper, not from the test, so the
        // calling test goes on after a failed write.
        for (const std::string& name : names) ASSERT_TRUE(testkit::WriteFileBytes(into + "\\" + name, name));
    }
    // Every file of a folder (not its subfolders) with its content.
    static Files Read(const std::string& folder) {
        Files files;
        WIN32_FIND_DATAA found;
        // When the folder does not exist, the search handle is invalid and the result is an empty
        // map. A backup folder that was never made therefore compares equal to one with no files.
        const HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return files;
        do {
            // Entries marked as directories are skipped, including "." and ".." and the backup
            // folder. Read(Folder()) therefore compares only the files directly in the location
            // folder.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            files[found.cFileName] = testkit::ReadFileBytes(folder + "\\" + found.cFileName);
        } while (FindNextFileA(h, &found));
        FindClose(h);
        return files;
    }
    // The files as they were written: each holds its own name.
    static Files AsWritten(const std::vector<std::string>& names) {
        Files files;
        for (const std::string& name : names) files[name] = name;
        return files;
    }
    // Whether anything other than what the test wrote was made under the data folder.
    std::string Subfolders(const std::string& folder) const {
        std::string list = savetest::Listing(folder);
        std::string folders;
        size_t start = 0;
        // After the last name, end is the listing's size, so start moves one past it and the loop
        // stops. Empty pieces from two spaces in a row are dropped by the name.empty() check.
        while (start < list.size()) {
            size_t end = list.find(' ', start);
            if (end == std::string::npos) end = list.size();
            const std::string name = list.substr(start, end - start);
            if (!name.empty() && name.back() == '\\') folders += (folders.empty() ? "" : " ") + name;
            start = end + 1;
        }
        return folders;
    }
};

// One table row: the file names written before the swap, what the location folder must hold after
// it, and which names the backup folder must hold.
struct SwapCase {
    const char* what;
    std::vector<std::string> before;
    Files after;                     // name -> the name the file had before
    std::set<std::string> backedUp;  // names in the backup folder
};

// The cases show that every twelve-character name is copied to the backup, even one that is not
// renamed, such as .03D or a V name. A channel-1 file with no channel-2 partner, such as .01S,
// simply becomes channel 2. A file whose name does not have exactly twelve characters is left out
// of both the renaming and the backup.
TEST_F(ChannelSwapTest, ExchangesChannelOneAndTwoAfterBackingUpEveryTwelveCharacterName) {
    const SwapCase cases[] = {
        {"both channels, every kind of file",
         {"A0001001.01D", "A0001001.02D", "A0001001.01H", "A0001001.02H", "A0001001.01S", "A0001001.03D"},
         {{"A0001001.01D", "A0001001.02D"},
          {"A0001001.02D", "A0001001.01D"},
          {"A0001001.01H", "A0001001.02H"},
          {"A0001001.02H", "A0001001.01H"},
          {"A0001001.02S", "A0001001.01S"},
          {"A0001001.03D", "A0001001.03D"}},
         {"A0001001.01D", "A0001001.02D", "A0001001.01H", "A0001001.02H", "A0001001.01S", "A0001001.03D"}},
        {"names beginning with V keep theirs; shorter and longer names are neither swapped nor backed up",
         {"V0001001.01D", "v0001001.02D", "A0001.01D", "M0001001X.01D", "AB.01D", "S0002001.02D"},
         {{"V0001001.01D", "V0001001.01D"},
          {"v0001001.02D", "v0001001.02D"},
          {"A0001.01D", "A0001.01D"},
          {"M0001001X.01D", "M0001001X.01D"},
          {"AB.01D", "AB.01D"},
          {"S0002001.01D", "S0002001.02D"}},
         {"V0001001.01D", "V0001001.02D", "S0002001.02D"}},
        {"lower-case names are swapped and backed up under upper-case names",
         {"a0001001.01d", "a0001001.02d"},
         {{"a0001001.02d", "a0001001.01d"}, {"a0001001.01d", "a0001001.02d"}},
         {"A0001001.01D", "A0001001.02D"}},
        {"only channel 1 present", {"A0001001.01D"}, {{"A0001001.02D", "A0001001.01D"}}, {"A0001001.01D"}},
        {"an empty folder", {}, {}, {}},
    };
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case uses the same folder and the same backup name, because the clock does not
        // move. The zone is removed before each case so that no files or backup are left over from
        // the case before.
        testkit::RemoveTree(Zone());
        Write(c.before);

        const ChannelSwapOutcome outcome = SwapDataChannels(kId);

        EXPECT_EQ(outcome.status, ChannelSwapStatus::kSwapped);
        EXPECT_EQ(outcome.message, "");
        EXPECT_EQ(std::string(outcome.backupFolder), Folder() + "\\" + kBackupName);
        // In the lower-case case, the file now named a0001001.02d holds "a0001001.01d". The rename
        // kept the case of the name it was given.
        EXPECT_EQ(Read(Folder()), c.after);

        Files backup = Read(Folder() + "\\" + kBackupName);
        std::set<std::string> backedUp;
        for (const auto& [name, content] : backup) {
            backedUp.insert(name);
            // Each copy's content is its original name, possibly in lower case, and the backup
            // names are upper case. Content is therefore upper-cased before it is compared. For
            // example, the copy named A0001001.01D holds "a0001001.01d", which upper-cases to the
            // same text.
            EXPECT_EQ(CString(content.c_str()).MakeUpper(), CString(name.c_str())) << "the copy of " << name;
        }
        EXPECT_EQ(backedUp, c.backedUp);
    }
}

// The three cases show the layout of the backup name: "12swapbackup_", then hours, minutes and
// seconds in UTC, then day, month and two-digit year, each as two digits.
TEST_F(ChannelSwapTest, TheBackupIsNamedAfterTheUtcTimeOfTheClock) {
    EXPECT_EQ(SwapBackupName(1710504000), "12swapbackup_120000150324");
    EXPECT_EQ(SwapBackupName(946684799), "12swapbackup_235959311299");  // 31 December 1999
    EXPECT_EQ(SwapBackupName(1234567890), "12swapbackup_233130130209");
}

// Only the length and the dot at index 8 are checked. "a.b.c.d..01d" passes, while "A000100.101D"
// fails because its dot is at index 7. A name with no dot, an empty name and a null pointer all
// fail.
TEST_F(ChannelSwapTest, TheDataFileNameIsExactlyTwelveCharactersWithTheDotAtNine) {
    for (const char* name : {"A0001001.01D", "a.b.c.d..01d", "12345678.XXH"})
        EXPECT_TRUE(IsSwapDataFileName(name)) << name;
    for (const char* name : {"A0001.01D", "A00010011.01D", "A0001001_01D", "A000100.101D", "", "A0001001.01DD"}) {
        EXPECT_FALSE(IsSwapDataFileName(name)) << name;
    }
    EXPECT_FALSE(IsSwapDataFileName(nullptr));
}

// The fixed clock makes the second swap find its backup name already taken, so it adds "_2".
TEST_F(ChannelSwapTest, TwoSwapsInOneSecondEachKeepTheirOwnBackup) {
    Write({"A0001001.01D", "A0001001.02D"});

    const ChannelSwapOutcome first = SwapDataChannels(kId);
    const ChannelSwapOutcome second = SwapDataChannels(kId);

    ASSERT_EQ(first.status, ChannelSwapStatus::kSwapped);
    ASSERT_EQ(second.status, ChannelSwapStatus::kSwapped);
    EXPECT_EQ(std::string(second.backupFolder), Folder() + "\\" + kBackupName + "_2");
    // Swapped twice: every file is back under its own name, and each backup holds the set as it
    // was before its swap.
    EXPECT_EQ(Read(Folder()), AsWritten({"A0001001.01D", "A0001001.02D"}));
    // The first backup holds the files as written. The second was copied after the first swap, so
    // each of its files holds the other channel's name.
    EXPECT_EQ(Read(std::string(first.backupFolder)), AsWritten({"A0001001.01D", "A0001001.02D"}));
    EXPECT_EQ(Read(std::string(second.backupFolder)),
              (Files{{"A0001001.01D", "A0001001.02D"}, {"A0001001.02D", "A0001001.01D"}}));
}

// The IDs include path separators, "..", a drive colon, a space and an empty text. None of them
// may create a folder, in the test folder or at a drive root. The message names only the bare
// backup name, because no location path could be formed from such an ID.
TEST_F(ChannelSwapTest, AnUnsafeIdMakesNoFolderAnywhere) {
    for (const char* id : {"..\\..\\x", "AB:1012", "", "AB 1012", "..", "AB/1012"}) {
        SCOPED_TRACE(id);
        const ChannelSwapOutcome outcome = SwapDataChannels(id);
        EXPECT_EQ(outcome.status, ChannelSwapStatus::kNoBackupFolder);
        EXPECT_EQ(outcome.backupFolder, "");
        EXPECT_EQ(std::string(outcome.message),
                  std::string("Unable to create backup path:\n\n") + kBackupName + "\n\nSWAP WAS NOT PERFORMED");
        // An empty listing of the test folder means not even the zone folder was made.
        EXPECT_EQ(savetest::Listing(Dir()), "");
        EXPECT_FALSE(testkit::PathExists(std::string("C:\\") + kBackupName));
        EXPECT_FALSE(testkit::PathExists(std::string("Z:\\") + kBackupName));
    }
}

// The .XX name is where a channel-1 file waits while the other channel takes its name, as the
// rename order in the last test shows. Finding one means a swap was stopped partway. The swap is
// refused before the backup folder is made, although the status is the same as for a backup path
// that could not be made.
TEST_F(ChannelSwapTest, LeftoversOfAnInterruptedSwapAreRefusedBeforeAnythingIsMade) {
    const std::vector<std::string> names = {"A0001001.XXD", "A0001001.01D", "A0001001.02D"};
    Write(names);

    const ChannelSwapOutcome outcome = SwapDataChannels(kId);

    EXPECT_EQ(outcome.status, ChannelSwapStatus::kNoBackupFolder);
    EXPECT_EQ(std::string(outcome.message),
              "The location folder still holds a file of an interrupted swap:\n\n" + Folder() +
                  "\\A0001001.XXD\n\nRestore the data files from the backup of that swap first.\n\nSWAP WAS NOT "
                  "PERFORMED");
    EXPECT_EQ(Read(Folder()), AsWritten(names));
    // No backup folder or any other subfolder was left behind by the refusal.
    EXPECT_EQ(Subfolders(Folder()), "");
}

// V names are never renamed, so a V name with .XX cannot be the leftover of a swap and does not
// block the swap.
TEST_F(ChannelSwapTest, AVNameWithXxIsNoLeftover) {
    Write({"V0001001.XXD", "A0001001.01D"});
    EXPECT_EQ(SwapDataChannels(kId).status, ChannelSwapStatus::kSwapped);
}

TEST_F(ChannelSwapTest, ABackupPathThatCannotBeMadeRenamesNothing) {
    const std::vector<std::string> names = {"A0001001.01D", "A0001001.02D"};
    Write(names);
    // Every name a backup of this second may take is held by a file.
    std::vector<std::string> blocking = {kBackupName};
    // Together with the base name, these are 101 blocking names: the base name and _2 through
    // _101. The comment above takes these as every name the swap may try. The refusal message
    // still names only the base path.
    for (int i = 2; i <= 101; ++i) blocking.push_back(kBackupName + std::string("_") + std::to_string(i));
    Write(blocking);

    const ChannelSwapOutcome outcome = SwapDataChannels(kId);

    EXPECT_EQ(outcome.status, ChannelSwapStatus::kNoBackupFolder);
    EXPECT_EQ(outcome.backupFolder, "");
    EXPECT_EQ(std::string(outcome.message),
              "Unable to create backup path:\n\n" + Folder() + "\\" + kBackupName + "\n\nSWAP WAS NOT PERFORMED");
    std::vector<std::string> all = names;
    all.insert(all.end(), blocking.begin(), blocking.end());
    EXPECT_EQ(Read(Folder()), AsWritten(all));
    EXPECT_EQ(Subfolders(Folder()), "");
}

TEST_F(ChannelSwapTest, ALocationFolderThatCannotBeMadeMakesNothing) {
    // A file takes the zone folder's path, so neither the zone folder nor the location folder can
    // be made, and the listing must still show only that file.
    ASSERT_TRUE(testkit::WriteFileBytes(Zone(), "a file in the zone folder's place"));

    const ChannelSwapOutcome outcome = SwapDataChannels(kId);

    EXPECT_EQ(outcome.status, ChannelSwapStatus::kNoBackupFolder);
    EXPECT_EQ(std::string(outcome.message),
              "Unable to create backup path:\n\n" + Folder() + "\\" + kBackupName + "\n\nSWAP WAS NOT PERFORMED");
    EXPECT_EQ(savetest::Listing(Dir()), "RAB01___");
}

TEST_F(ChannelSwapTest, ACopyThatFailsRenamesNothing) {
    const std::vector<std::string> names = {"A0001001.01D", "A0001001.02D"};
    Write(names);
    // Opened without read sharing: it cannot be copied.
    const HANDLE held = CreateFileA((Folder() + "\\A0001001.02D").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const ChannelSwapOutcome outcome = SwapDataChannels(kId);
    // The handle is closed only after the swap returns, so the file stays locked for the whole
    // swap.
    CloseHandle(held);

    EXPECT_EQ(outcome.status, ChannelSwapStatus::kBackupFailed);
    EXPECT_EQ(std::string(outcome.message), "Unable to copy file to:\n\n" + Folder() + "\\" + kBackupName +
                                                "\\A0001001.02D\n\nSWAP WAS NOT PERFORMED");
    // Read skips folders, so this checks only that no data file was renamed, whether or not a
    // partly filled backup folder was left.
    EXPECT_EQ(Read(Folder()), AsWritten(names));
}

TEST_F(ChannelSwapTest, ARenameThatFailsInTheSecondPassPutsTheSetBack) {
    const std::vector<std::string> names = {"A0001001.01D", "A0001001.02D", "A0001001.01H", "A0001001.02H"};
    Write(names);
    // Open without delete sharing: it can be copied, not renamed.
    const HANDLE held =
        CreateFileA((Folder() + "\\A0001001.02H").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const ChannelSwapOutcome outcome = SwapDataChannels(kId);
    CloseHandle(held);

    // Pass 1 has moved .01D and .01H to their .XX names, and pass 2 has renamed .02D to .01D
    // before .02H to .01H fails. Those three renames are undone, and the backup made before them
    // stays.
    EXPECT_EQ(outcome.status, ChannelSwapStatus::kRenameFailed);
    EXPECT_EQ(std::string(outcome.message),
              "File Rename Error:\n\n" + Folder() + "\\A0001001.02H\nto\n" + Folder() +
                  "\\A0001001.01H\n\nThe files renamed before were given their names back.\n\nSWAP WAS NOT PERFORMED");
    EXPECT_EQ(Read(Folder()), AsWritten(names));
    EXPECT_EQ(Read(std::string(outcome.backupFolder)), AsWritten(names));
}

TEST_F(ChannelSwapTest, WhatCannotBePutBackIsNamedFileByFile) {
    const std::vector<std::string> names = {"A0001001.01D", "A0001001.02D", "A0001001.01H", "A0001001.02H"};
    Write(names);
    const std::string folder = Folder();
    std::vector<std::string> tried;
    // Pass 2 fails on the second file; putting back the first pass fails for the .01D file.
    const FileRenamer renamer = [&](const char* from, const char* to) {
        const std::string a = std::string(from).substr(folder.size() + 1);
        const std::string b = std::string(to).substr(folder.size() + 1);
        tried.push_back(a + ">" + b);
        if (a == "A0001001.02H" || (a == "A0001001.XXD" && b == "A0001001.01D")) return false;
        return MoveFileA(from, to) != 0;
    };

    const ChannelSwapOutcome outcome = SwapDataChannels(kId, renamer);

    // Traced with the expected order below: .01D and .01H move to .XX, .02D becomes .01D, and .02H
    // fails. Going back, .01D returns to .02D and .XXH returns to .01H, but .XXD cannot return to
    // .01D. The message names that one file.
    EXPECT_EQ(outcome.status, ChannelSwapStatus::kRestoreFailed);
    const std::string backup = folder + "\\" + kBackupName;
    EXPECT_EQ(std::string(outcome.message),
              "File Rename Error:\n\n" + folder + "\\A0001001.02H\nto\n" + folder +
                  "\\A0001001.01H\n\n*** IMPORTANT ***\n\nMANUALLY RESTORE THE DATA FILES FROM:\n\n" + backup +
                  "\n\nBACK INTO:\n\n" + folder + "\n\nFILES NOW UNDER OTHER NAMES:\nA0001001.01D is now A0001001.XXD");
    Files left = Read(folder);
    // An erase count of 1 shows the swap record was left in the folder, beside the file that still
    // has another name.
    EXPECT_EQ(left.erase("12swaprecord"), 1u) << "the record of the swap went with a file under another name";
    EXPECT_EQ(left, (Files{{"A0001001.XXD", "A0001001.01D"},
                           {"A0001001.02D", "A0001001.02D"},
                           {"A0001001.01H", "A0001001.01H"},
                           {"A0001001.02H", "A0001001.02H"}}));
    EXPECT_EQ(Read(backup), AsWritten(names));
    // The next look at the folder puts the file back by the record, which then goes.
    EXPECT_EQ(SettleChannelSwap(folder.c_str()), renameplan::Settled::kRolledBack);
    EXPECT_EQ(Read(folder), AsWritten(names));
    // The planned order: channel 1 away, channel 2 down, then back in reverse.
    const std::vector<std::string> expected = {"A0001001.01D>A0001001.XXD", "A0001001.01H>A0001001.XXH",
                                               "A0001001.02D>A0001001.01D", "A0001001.02H>A0001001.01H",
                                               "A0001001.01D>A0001001.02D", "A0001001.XXH>A0001001.01H",
                                               "A0001001.XXD>A0001001.01D"};
    EXPECT_EQ(tried, expected);
}

}  // namespace
