// Function IDs and the two list caches: padding rules, the function file path, the bytes of
// "funclist.tmp" and "looklist.tmp" (header, entries, order, name-record precedence), and the
// walk over the function groups.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "storage/locations/function_group_cursor.h"
#include "storage/locations/function_ids.h"
#include "storage/locations/list_caches.h"
#include "tests/storage/recdb/database_file_builder.h"
#include "tests/storage/locations/location_test_support.h"
#include "tests/storage/recdb/record_file_builder.h"
#include "testing/temp_folder.h"

namespace {

using recordfile::File;
using recordfile::Record;

// The cast lets negative counters such as -3 be written as their 32-bit two's-complement bytes.
std::string Le32(int32_t v) { return recordfile::Le32(static_cast<uint32_t>(v)); }
std::string Field(const std::string& text, size_t width) { return dbtest::Field(text, width); }

class FunctionIds : public loctest::LocationTest {};

TEST_F(FunctionIds, PadAndUnpadTable) {
    struct Case {
        uint8_t fill;
        const char* id;
        int padResult;
        const char* padded;
        const char* unpadded;
    };
    // Traced from the table: fill 1 zero-pads a 4-character ID to 7 ("1234" to "0001234") and
    // leaves other lengths, while unpadding drops a leading "000" from "0001234" and "000123" but
    // not from "0001" or "00123"; fill 0 refuses IDs that are not 4 characters (result 0, output
    // unchanged); fill 2 pads like fill 1 but never unpads.
    const Case cases[] = {
        {1, "1234", 1, "0001234", "1234"},
        {1, "0001234", 1, "0001234", "1234"},
        {1, "000123", 1, "000123", "123"},
        {1, "00123", 1, "00123", "00123"},
        {1, "0001", 1, "0000001", "0001"},
        {0, "1234", 1, "1234", "1234"},
        {0, "12345", 0, "12345", "12345"},
        {0, "0001234", 0, "0001234", "0001234"},
        {2, "1234", 1, "0001234", "1234"},
        {2, "0001234", 1, "0001234", "0001234"},
        {1, "", 1, "", ""},
    };
    for (const Case& c : cases) {
        SetByte(HostSettings::kFunctionIdFill, c.fill);
        CString out;
        EXPECT_EQ(PadFunctionId(c.id, out), c.padResult) << int(c.fill) << " " << c.id;
        EXPECT_EQ(std::string(out), c.padded) << int(c.fill) << " " << c.id;
        // Unpadding reads the case's own ID, not the padded output, so both columns are checked
        // independently.
        UnpadFunctionId(c.id, out);
        EXPECT_EQ(std::string(out), c.unpadded) << int(c.fill) << " " << c.id;
    }
}

TEST_F(FunctionIds, FilePathPadsTheIdWithZeros) {
    CString id("42");
    CString path;
    // The ID is padded to seven digits and written back into `id`, so the caller sees "0000042"
    // afterwards.
    ASSERT_TRUE(FunctionFilePath("C:\\f", id, path));
    EXPECT_EQ(std::string(path), "C:\\f\\F0000042");
    EXPECT_EQ(std::string(id), "0000042");
    id = "1234567";
    ASSERT_TRUE(FunctionFilePath("C:\\f", id, path));
    EXPECT_EQ(std::string(path), "C:\\f\\F1234567");
    // Eight characters, a backslash, "..", or a space are refused, leaving the path empty and the
    // ID untouched.
    for (const char* bad : {"12345678", "1\\2", "..", "a b"}) {
        id = bad;
        EXPECT_FALSE(FunctionFilePath("C:\\f", id, path)) << bad;
        EXPECT_TRUE(path.IsEmpty());
        EXPECT_EQ(std::string(id), bad);
    }
}

TEST_F(FunctionIds, FolderAndNames) {
    EXPECT_EQ(std::string(FunctionFolder("X:\\own")), "X:\\own");
    // Both null and empty fall back to the FUNCTION folder under the test directory.
    EXPECT_EQ(std::string(FunctionFolder(nullptr)), Dir() + "\\FUNCTION");
    EXPECT_EQ(std::string(FunctionFolder("")), Dir() + "\\FUNCTION");
    EXPECT_STREQ(FunctionListCacheName(), "funclist.tmp");
    EXPECT_STREQ(FunctionUpdateFileName(), "funcupdt.tmp");
    EXPECT_STREQ(LookupListCacheName(), "looklist.tmp");
    EXPECT_STREQ(LookupUpdateFileName(), "lookupdt.tmp");
}

class ListCaches : public loctest::LocationTest {
protected:
    void SetUp() override {
        LocationTest::SetUp();
        functions_ = PathOf("FUNCTION");
        lookups_ = PathOf("lookup");
        ASSERT_TRUE(CreateDirectoryA(functions_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(lookups_.c_str(), nullptr));
    }
    void Put(const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(testkit::WriteFileBytes(path, bytes)) << path;
    }
    std::string FunctionHeader(int32_t counter, uint8_t groups, const std::string& folder) const {
        // The header is 4 + 128 + 1 + 129 = 262 bytes: counter, base folder, groups-in-use byte,
        // group folder.
        return Le32(counter) + Field(Dir(), 128) + static_cast<char>(groups) + Field(folder, 129);
    }
    // Each entry is 1 + 8 + 60 + 1 = 70 bytes; byte 59 of the name is forced to zero, so at most
    // 59 characters survive.
    static std::string FunctionEntry(const std::string& id, const std::string& name60) {
        std::string name = name60;
        name.resize(60, '\0');
        name[59] = '\0';
        return std::string(1, '\0') + Field(id, 8) + name + std::string(1, '\0');
    }

    std::string functions_;
    std::string lookups_;
};

TEST_F(ListCaches, FunctionCacheListsShortIdsFirstWithTheLaterNameRecord) {
    const std::string longName = "a rather long name of the second record";
    // Of the seven files, F7777 (part 002) and F12345 (five-digit ID) make no entry; F5555 with no
    // name records and the unreadable F6666 still get entries with empty names; "fab12" is listed
    // as "AB12".
    Put(functions_ + "\\F0000042001.00H", File({Record('E', 1, std::string("seven\0", 6))}));
    Put(functions_ + "\\F9999001.00H",
        File({Record('E', 1, std::string("short\0", 6)), Record('E', 8, longName + '\0')}));
    Put(functions_ + "\\fab12001.00H",
        File({Record('E', 8, longName + '\0'), Record('E', 1, std::string("first\0", 6))}));
    Put(functions_ + "\\F5555001.00H", File());                            // no name records
    Put(functions_ + "\\F6666001.00H", "not a record file");               // damaged
    Put(functions_ + "\\F7777002.00H", File({Record('E', 1, "part 2")}));  // not a first part
    Put(functions_ + "\\F12345001.00H", File({Record('E', 1, "five")}));   // neither 4 nor 7

    SetByte(HostSettings::kFunctionGroupsInUse, 0);
    WriteFunctionListCache(17, nullptr);
    const std::string cache = testkit::ReadFileBytes(PathOf("funclist.tmp"));
    ASSERT_GE(cache.size(), 262u);
    EXPECT_EQ(cache.substr(0, 262), FunctionHeader(17, 0, ""));

    // The entries of one pass come in the folder's order; compare them as a set per pass.
    std::string overwritten = longName;
    // At F9999 the record read later overwrites the name whole; at "fab12" the later, shorter
    // "first\0" overwrites only its first six bytes, so the long name's tail stays after the
    // terminator.
    overwritten.replace(0, 6, std::string("first\0", 6));
    ASSERT_EQ(cache.size(), 262u + 70u * 5u);
    std::vector<std::string> firstPass;
    // The four 4-character IDs fill the first pass, and the seven-character ID comes in a later
    // pass at the end of the file.
    for (int i = 0; i < 4; ++i) firstPass.push_back(cache.substr(262 + 70 * static_cast<size_t>(i), 70));
    std::sort(firstPass.begin(), firstPass.end());
    std::vector<std::string> expected = {FunctionEntry("9999", longName), FunctionEntry("AB12", overwritten),
                                         FunctionEntry("5555", ""), FunctionEntry("6666", "")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(firstPass, expected);
    EXPECT_EQ(cache.substr(262 + 70 * 4), FunctionEntry("0000042", "seven"));
}

TEST_F(ListCaches, FunctionNamesAreCutToFiftyNineCharacters) {
    // Sixty characters come out as 59 plus a terminator at offset 262 + 9, past the entry's lead
    // byte and ID.
    Put(functions_ + "\\F1111001.00H", File({Record('E', 8, std::string(60, 'n'))}));
    WriteFunctionListCache(1, nullptr);
    const std::string cache = testkit::ReadFileBytes(PathOf("funclist.tmp"));
    ASSERT_EQ(cache.size(), 262u + 70u);
    EXPECT_EQ(cache.substr(262 + 9, 60), std::string(59, 'n') + '\0');
}

TEST_F(ListCaches, GroupsOnWithoutFolderWritesTheHeaderOnly) {
    Put(functions_ + "\\F1111001.00H", File({Record('E', 1, "one")}));
    SetByte(HostSettings::kFunctionGroupsInUse, 1);
    // With groups in use and no folder given, no entry is listed at all, not even from FUNCTION,
    // and a negative counter is stored as it stands.
    WriteFunctionListCache(-3, nullptr);
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("funclist.tmp")), FunctionHeader(-3, 1, ""));
}

TEST_F(ListCaches, GroupsOnWithAFolderListsThatFolder) {
    testkit::TempFolder group;
    Put(group.File("F2222001.00H"), File({Record('E', 1, "two")}));
    Put(functions_ + "\\F1111001.00H", File({Record('E', 1, "one")}));
    SetByte(HostSettings::kFunctionGroupsInUse, 1);
    // Only the given group folder is listed; F1111 in FUNCTION is left out, and the folder's path
    // goes into the header.
    WriteFunctionListCache(5, group.path().c_str());
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("funclist.tmp")),
              FunctionHeader(5, 1, group.path()) + FunctionEntry("2222", "two"));
}

TEST_F(ListCaches, RebuildReplacesTheWholeFile) {
    // A 5000-byte file shrinks to the 262-byte header, so the rebuild replaces the file rather
    // than writing over its start.
    Put(PathOf("funclist.tmp"), std::string(5000, 'x'));
    SetByte(HostSettings::kFunctionGroupsInUse, 1);
    WriteFunctionListCache(2, nullptr);
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("funclist.tmp")).size(), 262u);
}

TEST_F(ListCaches, LookupCacheBytes) {
    Put(lookups_ + "\\L0001001.00H", File({Record('D', 2, std::string("Table one\0", 10))}));
    Put(lookups_ + "\\L0002001.00H", File({Record('D', 1, "other")}));
    Put(lookups_ + "\\l0003001.00H", File({Record('D', 2, std::string(30, 't'))}));
    Put(lookups_ + "\\L0004001.00H", File({Record('D', 2, std::string(31, 'x'))}));  // too long
    Put(lookups_ + "\\L00005001.00H", File({Record('D', 2, "five")}));
    WriteLookupListCache(9);
    const std::string cache = testkit::ReadFileBytes(PathOf("looklist.tmp"));
    // Lookup layout: a 132-byte header (counter and folder) and 37-byte entries (lead byte,
    // 4-digit ID, terminator, 30-byte name, terminator); the five-digit L00005 is skipped, and the
    // lower-case "l0003" is listed.
    ASSERT_EQ(cache.size(), 132u + 37u * 4u);
    EXPECT_EQ(cache.substr(0, 132), Le32(9) + Field(Dir(), 128));
    auto entry = [](const std::string& id, const std::string& name) {
        std::string n = name;
        n.resize(30, '\0');
        return std::string(1, '\0') + id + std::string(1, '\0') + n + std::string(1, '\0');
    };
    std::vector<std::string> entries;
    for (size_t i = 0; i < 4; ++i) entries.push_back(cache.substr(132 + 37 * i, 37));
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> expected = {entry("0001", "Table one"), entry("0002", ""),
                                         entry("0003", std::string(29, 't')), entry("0004", "")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries, expected);
}

// A stale cache that cannot be replaced (read-only here) stays as it is; the pick lists what the
// rebuild found all the same, and no staged file is left.
TEST_F(ListCaches, ACacheThatCannotBeWrittenStillGivesTheTablesFound) {
    Put(lookups_ + "\\L0001001.00H", File({Record('D', 2, std::string("Found\0", 6))}));
    // Update counter 3 is newer than the cache's counter 2, so the pick must rebuild.
    Put(lookups_ + "\\lookupdt.tmp", Le32(3));
    const std::string stale =
        Le32(2) + Field(Dir(), 128) + std::string(1, '\0') + "0009" + '\0' + Field("Stale", 30) + '\0';
    Put(PathOf("looklist.tmp"), stale);
    ASSERT_TRUE(SetFileAttributesA(PathOf("looklist.tmp").c_str(), FILE_ATTRIBUTE_READONLY));
    const LookupListCache listed = ListedLookupTables();
    // The attribute is restored before any assertion can stop the test, so the folder can still be
    // cleaned up.
    SetFileAttributesA(PathOf("looklist.tmp").c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(listed.entries.size(), 1u);
    EXPECT_EQ(std::string(listed.entries[0].Text(LookupListEntry::kName, LookupListEntry::kNameWidth)), "Found");
    // The listed header carries the rebuild's counter 3, while the file on disk still holds the
    // stale counter 2.
    EXPECT_EQ(listed.header.Get<int32_t>(LookupListHeader::kCounter), 3);
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("looklist.tmp")), stale);
    EXPECT_FALSE(testkit::PathExists(PathOf(kLookupListStagedName)));
}

TEST_F(ListCaches, FunctionGroupCursorWalksTheGroups) {
    testkit::TempFolder functionsFolder;
    SetText(HostSettings::kFunctionsFolder, functionsFolder.path());
    // A group record is an 8-byte code followed by a 41-byte name.
    auto group = [](const std::string& code, const std::string& name) { return Field(code, 8) + Field(name, 41); };
    ASSERT_TRUE(dbtest::DatabaseBuilder("functndb")
                    .Add("G1", "Pumps", group("G1", "Pumps"))
                    .Add("..\\x", "Bad", group("..\\x", "Bad"))
                    .Add("G2", "Valves", group("G2", "Valves"))
                    .WriteTo(functionsFolder.path()));
    FunctionGroupCursor cursor;
    ASSERT_EQ(cursor.First(), 1);
    EXPECT_EQ(std::string(cursor.Record()->Code()), "G1");
    // A group's folder is the functions folder plus "\F" and the group code.
    EXPECT_EQ(std::string(cursor.Folder()), functionsFolder.path() + "\\FG1");
    ASSERT_EQ(cursor.Next(), 1);
    EXPECT_EQ(std::string(cursor.Record()->Name()), "Bad");
    // The record with a separator in its code is still returned in order; only its folder is left
    // empty.
    EXPECT_TRUE(cursor.Folder().IsEmpty()) << "a code with a separator names no folder";
    ASSERT_EQ(cursor.Next(), 1);
    EXPECT_EQ(std::string(cursor.Record()->Name()), "Valves");
    EXPECT_EQ(std::string(cursor.Folder()), functionsFolder.path() + "\\FG2");
    EXPECT_EQ(cursor.Next(), 0);
    // After the last record, Next keeps returning 0 rather than wrapping round.
    EXPECT_EQ(cursor.Next(), 0);
    cursor.Free();

    testkit::TempFolder empty;
    SetText(HostSettings::kFunctionsFolder, empty.path());
    FunctionGroupCursor none;
    // With no "functndb" in the folder, First finds nothing and returns 0.
    EXPECT_EQ(none.First(), 0);
}

}  // namespace
