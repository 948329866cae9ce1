// Whole-folder operations of the mirror transfer: which names count as a location's files,
// deleting a folder with one level of subfolders, a folder that cannot be deleted because a
// file in it is held open, and copying files (not subfolders) under upper-cased names.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "storage/files/folder_tree.h"
#include "tests/storage/locations/save_test_support.h"
#include "testing/stop_everywhere.h"
#include "testing/temp_folder.h"
#include "testing/temp_folder_test.h"

namespace {

using savetest::Listing;
using savetest::MakeFolder;

// Fixture over a temporary folder; Listing gives a folder's entries separated by spaces, with each
// subfolder ending in a backslash.
class FolderTree : public testkit::TempFolderTest {
protected:
    // A folder with files of every kind of name and a subfolder with a file.
    std::string Populated(const std::string& name) {
        // This helper returns a value, so it checks with EXPECT: gtest's ASSERT macros compile
        // only in functions returning void.
        const std::string folder = PathOf(name);
        EXPECT_TRUE(MakeFolder(folder));
        // The names cover upper- and lower-case extensions, no dot, a dot only at the start, and
        // two dots. Each file's bytes are its own name, so a copy can be traced back to its
        // source.
        for (const char* file : {"A.DAT", "b.txt", "noext", ".hidden", "two.dots.x"}) {
            EXPECT_TRUE(testkit::WriteFileBytes(folder + "\\" + file, file));
        }
        EXPECT_TRUE(MakeFolder(folder + "\\sub"));
        EXPECT_TRUE(testkit::WriteFileBytes(folder + "\\sub\\inner.dat", "inner"));
        return folder;
    }
};

TEST_F(FolderTree, DeleteFolderFilesTakesOnlyNamesWithAnExtension) {
    const std::string folder = Populated("f");
    // Only A.DAT, b.txt and two.dots.x go: a name whose only dot comes first counts as having no
    // extension, and the subfolder is left alone.
    EXPECT_EQ(DeleteFolderFiles(folder.c_str()), 1);
    EXPECT_EQ(Listing(folder), ".hidden noext sub\\");
    EXPECT_EQ(Listing(folder + "\\sub"), "inner.dat");
    EXPECT_EQ(DeleteFolderFiles(PathOf("missing").c_str()), 1);
}

TEST_F(FolderTree, DeleteFolderFilesReportsAFileItCannotDelete) {
    const std::string folder = Populated("f");
    savetest::HeldFile held(folder + "\\A.DAT");
    ASSERT_TRUE(held.ok());
    // The result is 0, yet b.txt and two.dots.x are gone, so one failure does not stop the other
    // deletions.
    EXPECT_EQ(DeleteFolderFiles(folder.c_str()), 0);
    EXPECT_EQ(Listing(folder), ".hidden A.DAT noext sub\\");
}

TEST_F(FolderTree, DeleteFolderTreeRemovesFilesAndOneLevelOfSubfolders) {
    const std::string folder = PathOf("f");
    ASSERT_TRUE(MakeFolder(folder));
    ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\A.DAT", "a"));
    ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\noext", "n"));
    ASSERT_TRUE(MakeFolder(folder + "\\backup"));
    ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\backup\\A.DAT", "a"));
    ASSERT_TRUE(MakeFolder(folder + "\\swap.old"));
    ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\swap.old\\B.DAT", "b"));
    // Unlike DeleteFolderFiles, this also takes names without an extension and subfolders with
    // their files, then the folder itself.
    EXPECT_EQ(DeleteFolderTree(folder.c_str()), 1);
    EXPECT_FALSE(testkit::PathExists(folder));
}

TEST_F(FolderTree, DeleteFolderTreeOfAMissingFolderSucceeds) {
    EXPECT_EQ(DeleteFolderTree(PathOf("missing").c_str()), 1);
}

TEST_F(FolderTree, FolderWithAHeldFileOrDeeperLevelsStays) {
    {
        const std::string folder = PathOf("held");
        ASSERT_TRUE(MakeFolder(folder));
        ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\A.DAT", "a"));
        ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\B.DAT", "b"));
        savetest::HeldFile held(folder + "\\A.DAT");
        ASSERT_TRUE(held.ok());
        // B.DAT is deleted around the held A.DAT; the folder stays because it is not empty.
        EXPECT_EQ(DeleteFolderTree(folder.c_str()), 0);
        EXPECT_EQ(Listing(folder), "A.DAT");
    }
    const std::string deep = PathOf("deep");
    ASSERT_TRUE(MakeFolder(deep));
    ASSERT_TRUE(MakeFolder(deep + "\\one"));
    ASSERT_TRUE(MakeFolder(deep + "\\one\\two"));
    // The second level is not removed, so neither are one nor the folder itself.
    EXPECT_EQ(DeleteFolderTree(deep.c_str()), 0);
    EXPECT_EQ(Listing(deep), "one\\");
}

TEST_F(FolderTree, CopyFolderFilesCopiesFilesUpperCasedAndEmptiesTheTargetFirst) {
    const std::string source = Populated("src");
    ASSERT_TRUE(SetFileAttributesA((source + "\\b.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string target = PathOf("dst");
    ASSERT_TRUE(MakeFolder(target));
    ASSERT_TRUE(testkit::WriteFileBytes(target + "\\STALE.DAT", "stale"));
    ASSERT_TRUE(testkit::WriteFileBytes(target + "\\keep", "no extension"));

    // STALE.DAT is deleted first, while keep, which has no extension, stays. .hidden, noext and
    // sub are not copied, and the read-only attribute is not carried over.
    EXPECT_EQ(CopyFolderFiles(source.c_str(), target.c_str()), 1);
    EXPECT_EQ(Listing(target), "A.DAT B.TXT TWO.DOTS.X keep");
    EXPECT_EQ(testkit::ReadFileBytes(target + "\\B.TXT"), "b.txt");
    EXPECT_EQ(GetFileAttributesA((target + "\\B.TXT").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    // Windows will not delete a read-only file, so the attribute is cleared again.
    SetFileAttributesA((source + "\\b.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FolderTree, CopyFolderFilesMakesTheTargetFolder) {
    const std::string source = Populated("src");
    EXPECT_EQ(CopyFolderFiles(source.c_str(), PathOf("new\\deeper").c_str()), 1);
    EXPECT_EQ(Listing(PathOf("new\\deeper")), "A.DAT B.TXT TWO.DOTS.X");
    // A missing source copies nothing and succeeds, yet the target folder is still made.
    EXPECT_EQ(CopyFolderFiles(PathOf("missing").c_str(), PathOf("empty").c_str()), 1);
    EXPECT_TRUE(savetest::IsFolder(PathOf("empty")));
}

TEST_F(FolderTree, CopyFolderFilesReportsFailures) {
    const std::string source = Populated("src");
    // A target that cannot be made: a file in its place.
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("file"), "x"));
    EXPECT_EQ(CopyFolderFiles(source.c_str(), PathOf("file").c_str()), 0);
    // A stale target file that cannot be deleted.
    const std::string target = PathOf("dst");
    ASSERT_TRUE(MakeFolder(target));
    ASSERT_TRUE(testkit::WriteFileBytes(target + "\\OLD.DAT", "old"));
    {
        savetest::HeldFile held(target + "\\OLD.DAT");
        ASSERT_TRUE(held.ok());
        // The copy goes on after failing to empty the target, so the new files land beside
        // OLD.DAT.
        EXPECT_EQ(CopyFolderFiles(source.c_str(), target.c_str()), 0);
        EXPECT_EQ(Listing(target), "A.DAT B.TXT OLD.DAT TWO.DOTS.X");
    }
    // A copy that cannot replace a file held open.
    savetest::HeldFile held(target + "\\A.DAT");
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(CopyFolderFiles(source.c_str(), target.c_str()), 0);
}

}  // namespace

namespace {

// A folder copy stopped anywhere leaves every file of the target as it was or as copied, whole;
// the next copy leaves the target holding the source's files alone.
TEST_F(FolderTree, ACopyStoppedAnywhereLeavesEveryFileOldOrNew) {
    const std::string source = PathOf("source");
    const std::string target = PathOf("target");
    ASSERT_TRUE(MakeFolder(source));
    ASSERT_TRUE(MakeFolder(target));
    // The two versions of A.DAT differ in length and bytes, so a file cut short or mixed from both
    // matches neither.
    const testkit::FolderFiles sourceFiles = {{"a.dat", std::string(5000, 'a')}, {"b.dat", "new b"}};
    for (const auto& [name, bytes] : sourceFiles) ASSERT_TRUE(testkit::WriteFileBytes(source + "\\" + name, bytes));
    const testkit::FolderFiles before = {{"A.DAT", std::string(7000, 'o')}, {"GONE.DAT", "gone"}};
    const testkit::FolderFiles after = {{"A.DAT", std::string(5000, 'a')}, {"B.DAT", "new b"}};
    // The first function resets the target to the old files, and the second is the copy that gets
    // stopped. The third returns an empty string when what was left is acceptable, and a
    // description otherwise.
    const testkit::StopReport report = testkit::StopEverywhere({
        [&] {
            testkit::PutSnapshot(target, {});
            for (const auto& [name, bytes] : before) ASSERT_TRUE(testkit::WriteFileBytes(target + "\\" + name, bytes));
        },
        [&] { CopyFolderFiles(source.c_str(), target.c_str()); },
        [&]() -> std::string {
            for (const auto& [name, bytes] : testkit::FilesIn(target)) {
                const auto old = before.find(name);
                const auto copied = after.find(name);
                if (name.rfind("~cp~", 0) == 0) continue;  // no file of the location's: the next copy removes it
                // A name passes if its bytes equal the old file or the copy of that name; GONE.DAT
                // may remain and B.DAT may be missing.
                if ((old == before.end() || old->second != bytes) &&
                    (copied == after.end() || copied->second != bytes)) {
                    return name + " is neither the old file nor the copy";
                }
            }
            // A whole copy afterwards must leave exactly the upper-cased source files: GONE.DAT
            // removed and A.DAT replaced.
            if (CopyFolderFiles(source.c_str(), target.c_str()) != 1 || testkit::FilesIn(target) != after) {
                return "the next copy did not leave the source's files alone";
            }
            return {};
        },
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
}

}  // namespace
