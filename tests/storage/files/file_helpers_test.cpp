/*
 * Tests cover making folder paths level by level with their result codes, plus copying, moving,
 * replacing and deleting files, staged names, read-only checks and the file finder. Each test runs
 * in the temporary folder TempFolderTest gives. Bare names such as "data" or "src.dat" and the
 * same names through PathOf point at the same files, so the tests rely on the current folder being
 * that temporary folder. Network paths are tested through a callback standing for each level's
 * creation, so no server is needed.
 */
#include "storage/files/file_helpers.h"

#include <gtest/gtest.h>

#include "classlib/cfile.h"
#include "storage/files/file_finder.h"
#include "testing/temp_folder_test.h"

namespace {

using testkit::PathExists;
using testkit::ReadFileBytes;
using testkit::WriteFileBytes;

class FileHelpersTest : public testkit::TempFolderTest {
protected:
    // This reads the process's current folder. The path tests check that MakeDirectoryPath leaves
    // it unchanged.
    static std::string CurrentFolder() {
        char cwd[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, cwd);
        return cwd;
    }
    static bool IsFolder(const std::string& path) {
        const DWORD a = GetFileAttributesA(path.c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    }
    // Returns the first letter from Q to Y whose bit (bit 0 for A) is clear in the drive mask. It
    // returns 0 when all are mapped, which stops the test at its ASSERT_NE.
    static char UnmappedDrive() {
        const DWORD drives = GetLogicalDrives();
        for (char letter = 'Q'; letter <= 'Y'; ++letter) {
            if (!(drives & (1u << (letter - 'A')))) return letter;
        }
        return 0;
    }
};

// An existing folder, with or without a trailing backslash, and a new two-level path all count as
// made. The relative paths "data\x" and "\data\x" are bad paths even though data exists, and so is
// data\file.txt. An unmapped drive gives kFolderNoDrive. A level that is a plain file, whether
// last or in the middle, gives kFolderLevelFailed.
TEST_F(FileHelpersTest, MakeDirectoryPathResults) {
    ASSERT_TRUE(CreateDirectoryA("data", nullptr));
    ASSERT_TRUE(WriteFileBytes(PathOf("data\\plain"), "x"));
    const char unmapped = UnmappedDrive();
    ASSERT_NE(unmapped, 0);
    struct Case {
        std::string path;
        int result;
        bool made;
    } cases[] = {
        {PathOf("data"), kFolderMade, true},
        {PathOf("data\\"), kFolderMade, true},
        {PathOf("data\\new\\deeper"), kFolderMade, true},
        {PathOf("data\\file.txt"), kFolderBadPath, false},
        {"data\\x", kFolderBadPath, false},
        {"\\data\\x", kFolderBadPath, false},
        {std::string(1, unmapped) + ":\\data\\x", kFolderNoDrive, false},
        {PathOf("data\\plain"), kFolderLevelFailed, false},
        {PathOf("data\\plain\\below"), kFolderLevelFailed, false},
    };
    const std::string before = CurrentFolder();
    for (const Case& c : cases) {
        CString path(c.path);
        EXPECT_EQ(MakeDirectoryPath(path), c.result) << c.path;
        EXPECT_EQ(IsFolder(c.path), c.made) << c.path;
        EXPECT_EQ(CurrentFolder(), before) << c.path;
    }
}

// The doubled backslash and the "." level are folded away. The full path is written back into the
// CString argument, and an existing folder also counts as made.
TEST_F(FileHelpersTest, MakeDirectoryPathRewritesAMadePathAsItsFullPath) {
    ASSERT_TRUE(CreateDirectoryA("data", nullptr));
    CString made(PathOf("data\\\\new\\.\\deeper"));
    EXPECT_EQ(MakeDirectoryPath(made), kFolderMade);
    EXPECT_EQ(made, PathOf("data\\new\\deeper"));
    EXPECT_TRUE(IsFolder(PathOf("data\\new\\deeper")));

    CString existing(PathOf("data\\new"));
    EXPECT_EQ(MakeDirectoryPath(existing), kFolderMade);
    EXPECT_EQ(existing, PathOf("data\\new"));
}

// All four levels are tried from the server down, whatever the earlier ones returned. The result
// follows only the deepest level's callback: made when it reports success, kFolderLevelFailed
// otherwise.
TEST_F(FileHelpersTest, NetworkPathsCountOnlyTheDeepestLevel) {
    struct Case {
        const char* what;
        std::vector<std::string> existing;
        int result;
    } cases[] = {
        {"folder made under a server that cannot be made", {"\\\\srv\\share\\a", "\\\\srv\\share\\a\\b"}, kFolderMade},
        {"last level fails", {"\\\\srv\\share\\a"}, kFolderLevelFailed},
        {"only the deepest counts", {"\\\\srv\\share\\a\\b"}, kFolderMade},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tried;
        const int result = MakeNetworkPath("\\\\srv\\share\\a\\b\\", [&](const std::string& level) {
            tried.push_back(level);
            return std::find(c.existing.begin(), c.existing.end(), level) != c.existing.end();
        });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(tried,
                  (std::vector<std::string>{"\\\\srv", "\\\\srv\\share", "\\\\srv\\share\\a", "\\\\srv\\share\\a\\b"}));
    }
}

// The source gets a set write time and the read-only attribute. The copy must keep the time but
// not the attribute. The low byte of the result is 0 on success and 0xFF for a missing source. The
// attribute is reset at the end so cleanup can delete the file.
TEST_F(FileHelpersTest, CopyKeepsTheTimeAndClearsReadOnly) {
    ASSERT_TRUE(WriteFileBytes(PathOf("src.dat"), "payload"));
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus("src.dat", status));
    status.m_mtime = CTime(2010, 6, 15, 12, 0, 0);
    status.m_attribute = FILE_ATTRIBUTE_READONLY;
    CFile::SetStatus("src.dat", status);

    EXPECT_EQ(CopyFileClearReadOnly("src.dat", "dst.dat") & 0xFF, 0);
    CFileStatus copy;
    ASSERT_TRUE(CFile::GetStatus("dst.dat", copy));
    EXPECT_EQ(copy.m_mtime, status.m_mtime);
    EXPECT_FALSE(copy.m_attribute & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(ReadFileBytes(PathOf("dst.dat")), "payload");
    // The copy overwrites an existing target.
    ASSERT_TRUE(WriteFileBytes(PathOf("other.dat"), "old"));
    EXPECT_EQ(CopyFileClearReadOnly("src.dat", "other.dat") & 0xFF, 0);
    EXPECT_EQ(ReadFileBytes(PathOf("other.dat")), "payload");
    EXPECT_EQ(CopyFileClearReadOnly("missing.dat", "x.dat") & 0xFF, 0xFF);
    SetFileAttributesA("src.dat", FILE_ATTRIBUTE_NORMAL);
}

// The results are -1 for an existing target, leaving both files as they were; 0 for a missing
// source, making nothing; and 0 for a move done.
TEST_F(FileHelpersTest, MoveRefusesAnExistingTargetAndIgnoresAMissingSource) {
    ASSERT_TRUE(WriteFileBytes(PathOf("a"), "A"));
    ASSERT_TRUE(WriteFileBytes(PathOf("b"), "B"));
    EXPECT_EQ(MoveFileChecked("a", "b"), -1);
    EXPECT_EQ(ReadFileBytes(PathOf("a")), "A");
    EXPECT_EQ(ReadFileBytes(PathOf("b")), "B");
    EXPECT_EQ(MoveFileChecked("missing", "c"), 0);
    EXPECT_FALSE(PathExists(PathOf("c")));
    EXPECT_EQ(MoveFileChecked("a", "c"), 0);
    EXPECT_EQ(ReadFileBytes(PathOf("c")), "A");
    EXPECT_FALSE(PathExists(PathOf("a")));
}

// The replacement takes the target's place whole, or nothing moves: a target held open without
// delete sharing, a folder of the target's name, a read-only target and a missing replacement
// leave both as they were.
TEST_F(FileHelpersTest, ReplaceIsOneRenameThatLeavesBothFilesWhenItFails) {
    ASSERT_TRUE(WriteFileBytes(PathOf("new"), "NEW"));
    ASSERT_TRUE(WriteFileBytes(PathOf("target"), "OLD"));
    const HANDLE held = CreateFileA(PathOf("target").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ReplaceFileWith(PathOf("new").c_str(), PathOf("target").c_str()));
    CloseHandle(held);
    EXPECT_EQ(ReadFileBytes(PathOf("target")), "OLD");
    EXPECT_EQ(ReadFileBytes(PathOf("new")), "NEW");

    ASSERT_TRUE(CreateDirectoryA(PathOf("folder").c_str(), nullptr));
    EXPECT_FALSE(ReplaceFileWith(PathOf("new").c_str(), PathOf("folder").c_str()));
    EXPECT_TRUE(IsFolder(PathOf("folder")));
    EXPECT_FALSE(ReplaceFileWith(PathOf("missing").c_str(), PathOf("target").c_str()));
    ASSERT_TRUE(SetFileAttributesA(PathOf("target").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(ReplaceFileWith(PathOf("new").c_str(), PathOf("target").c_str()));
    ASSERT_TRUE(SetFileAttributesA(PathOf("target").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(ReadFileBytes(PathOf("target")), "OLD");
    EXPECT_EQ(ReadFileBytes(PathOf("new")), "NEW");

    // Success leaves no file under the replacement's name, so the bytes moved by a rename and were
    // not copied.
    EXPECT_TRUE(ReplaceFileWith(PathOf("new").c_str(), PathOf("target").c_str()));
    EXPECT_EQ(ReadFileBytes(PathOf("target")), "NEW");
    EXPECT_FALSE(PathExists(PathOf("new")));
    // A target that is not there yet is made.
    ASSERT_TRUE(WriteFileBytes(PathOf("other"), "OTHER"));
    EXPECT_TRUE(ReplaceFileWith(PathOf("other").c_str(), PathOf("fresh").c_str()));
    EXPECT_EQ(ReadFileBytes(PathOf("fresh")), "OTHER");
}

// The staged name of a file written whole: its extension replaced, a dot in a folder's name left
// alone, and one added where the file has none.
TEST(StagedPathOf, TheFileNamesExtensionIsReplaced) {
    const struct {
        const char* path;
        const char* staged;
    } cases[] = {
        {"C:\\site\\ZTAB01012-AI3.SLI", "C:\\site\\ZTAB01012-AI3.~nw"},
        {"C:\\Users\\me\\Desktop\\Flows.lnk", "C:\\Users\\me\\Desktop\\Flows.~nw"},
        {"funclist.tmp", "funclist.~nw"},
        {"C:\\data.v2\\points", "C:\\data.v2\\points.~nw"},
        {"C:\\a\\name.with.dots.SLI", "C:\\a\\name.with.dots.~nw"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::string(StagedPathOf(c.path).GetString()), c.staged) << c.path;
}

// Deleting a missing file returns 1 when a check is asked for and 0 when not. Deleting an existing
// file without a check returns 1 and removes it.
TEST_F(FileHelpersTest, DeleteChecksOnlyWhenAsked) {
    EXPECT_EQ(DeleteFileChecked("missing", true), 1);
    EXPECT_EQ(DeleteFileChecked("missing", false), 0);
    ASSERT_TRUE(WriteFileBytes(PathOf("f"), "x"));
    EXPECT_EQ(DeleteFileChecked("f", false), 1);
    EXPECT_FALSE(PathExists(PathOf("f")));
}

// All three helpers answer false for a missing file. ClearReadOnly answers true once it has
// cleared the attribute.
TEST_F(FileHelpersTest, ClearReadOnlyAndExistence) {
    EXPECT_FALSE(ClearReadOnly("missing"));
    EXPECT_FALSE(FileExists("missing"));
    EXPECT_FALSE(IsReadOnly("missing"));
    ASSERT_TRUE(WriteFileBytes(PathOf("r"), "x"));
    EXPECT_FALSE(IsReadOnly("r"));
    ASSERT_TRUE(SetFileAttributesA("r", FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(FileExists("r"));
    EXPECT_TRUE(IsReadOnly("r"));
    EXPECT_TRUE(ClearReadOnly("r"));
    EXPECT_FALSE(GetFileAttributesA("r") & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(IsReadOnly("r"));
}

// A folder that still holds a file is left, together with the file.
TEST_F(FileHelpersTest, RemoveDirectoryPathRemovesOnlyEmptyFolders) {
    ASSERT_TRUE(CreateDirectoryA("empty", nullptr));
    ASSERT_TRUE(CreateDirectoryA("full", nullptr));
    ASSERT_TRUE(WriteFileBytes(PathOf("full\\f"), "x"));
    RemoveDirectoryPath(PathOf("empty").c_str());
    RemoveDirectoryPath(PathOf("full").c_str());
    EXPECT_FALSE(PathExists(PathOf("empty")));
    EXPECT_TRUE(PathExists(PathOf("full\\f")));
}

// The file's last write time is set to 1300000000 Unix seconds. The pattern "MIXED.*" matches it
// whatever the case. A found name is read only after FindNextFile.
TEST_F(FileHelpersTest, FinderKeepsItsOwnCopyOfTheName) {
    ASSERT_TRUE(WriteFileBytes(PathOf("mixed.Case"), "x"));
    HANDLE h = CreateFileA("mixed.Case", FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const FILETIME when = UnixSecondsToFileTime(1300000000);
    SetFileTime(h, nullptr, nullptr, &when);
    CloseHandle(h);

    CFileFinder finder;
    ASSERT_TRUE(finder.FindFile("MIXED.*"));
    finder.FindNextFile();
    // GetFoundName(true) gives the upper-cased name and GetFoundName(false) the name as stored.
    const char* upper = finder.GetFoundName(true);
    EXPECT_STREQ(upper, "MIXED.CASE");
    EXPECT_STREQ(finder.GetFoundName(false), "mixed.Case");
    uint32_t low = 1, high = 1;
    // The 32-bit write time comes back as the same Unix seconds in low, with high at 0.
    finder.GetLastWriteTime32(low, high);
    EXPECT_EQ(low, 1300000000u);
    EXPECT_EQ(high, 0u);
}

}  // namespace
