// The names of a folder's files as one search saw them: what a pattern finds (files, not
// folders), and the look-up of a name or of a path's last component without regard to case.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "storage/files/folder_names.h"
#include "testing/temp_folder_test.h"

namespace {

class FolderNamesTest : public testkit::TempFolderTest {
protected:
    void Put(const std::string& name) { ASSERT_TRUE(testkit::WriteFileBytes(PathOf(name), "x")); }
};

TEST_F(FolderNamesTest, ThePatternsFilesAreFoundAndFoldersAreNot) {
    Put("A0001001.01D");
    Put("a0001002.01d");
    Put("A0001001.01H");
    ASSERT_TRUE(CreateDirectoryA(PathOf("B0001001.01D").c_str(), nullptr));
    const FolderNames names = FolderNames::Read(Dir().c_str(), "*.??D");
    EXPECT_EQ(names.Size(), 2u);
    EXPECT_TRUE(names.Contains("A0001001.01D"));
    EXPECT_TRUE(names.Contains("A0001002.01D"));  // stored in lower case
    EXPECT_TRUE(names.Contains("a0001001.01d"));
    EXPECT_FALSE(names.Contains("A0001001.01H"));  // not what the pattern asks for
    EXPECT_FALSE(names.Contains("B0001001.01D"));  // a folder
    EXPECT_FALSE(names.Contains("A0001003.01D"));
    EXPECT_FALSE(names.Contains("A0001001.01"));
    EXPECT_FALSE(names.Contains(nullptr));
}

TEST_F(FolderNamesTest, APathIsLookedUpByItsLastComponent) {
    const FolderNames names({"M0002001.01D", "m0002002.01d"});
    EXPECT_TRUE(names.ContainsFileOf("C:\\data\\RNTH0001\\M0002002.01D"));
    EXPECT_TRUE(names.ContainsFileOf("C:/data/m0002001.01D"));
    EXPECT_TRUE(names.ContainsFileOf("M0002001.01D"));
    EXPECT_FALSE(names.ContainsFileOf("C:\\M0002001.01D\\M0002003.01D"));
    EXPECT_FALSE(names.ContainsFileOf("C:\\data\\"));
    EXPECT_FALSE(names.ContainsFileOf(nullptr));
}

TEST_F(FolderNamesTest, NoFolderGivesNoNames) {
    Put("A0001001.01D");
    EXPECT_EQ(FolderNames::Read((Dir() + "\\nowhere").c_str(), "*").Size(), 0u);
    EXPECT_EQ(FolderNames::Read("", "*").Size(), 0u);
    EXPECT_EQ(FolderNames::Read(nullptr, "*").Size(), 0u);
    EXPECT_EQ(FolderNames::Read(Dir().c_str(), nullptr).Size(), 0u);
}

}  // namespace
