/*
 * Checks COfficeTable against files written with the recordfile builder in a temporary folder. The
 * table holds 100 entries of 60 bytes, read from the record with tag 'A' and id 0. Codes and names
 * are cut so that they end inside their fields. A missing, damaged, record-less or oversized file
 * leaves every entry empty. The fixture fills a 6000-byte entry block that each test writes as
 * "officena.mes" before building a table, so the constructor's load reads it, and Load() can be
 * called again after the file changes.
 */
#include "storage/hostside/office_table.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "classlib/clock.h"
#include "testing/fake_clock.h"
#include "testing/temp_folder_test.h"
#include "tests/storage/recdb/record_file_builder.h"

namespace {

using recordfile::File;
using recordfile::Record;

// Lays out one 60-byte entry: code in bytes 0 to 9, name in bytes 10 to 59, the rest zero. Longer
// inputs are cut, so Entry("HQ", "Head office") puts 'H' and 'Q' at 0 and 1, zeros at 2 to 9, and
// the name from byte 10.
std::string Entry(const std::string& code, const std::string& name) {
    std::string entry(60, '\0');
    entry.replace(0, std::min<size_t>(code.size(), 10), code.substr(0, 10));
    entry.replace(10, std::min<size_t>(name.size(), 50), name.substr(0, 50));
    return entry;
}

class OfficeTableTest : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // 100 entries of 60 bytes, all zero, so every office not set below reads as empty.
        entries_.assign(6000, '\0');
        Set(0, Entry("HQ", "Head office"));
        Set(7, Entry("ABCDEFGHIJ", std::string(50, 'n')));  // neither field terminated
        Set(99, Entry("LAST", "Last office"));
    }
    // Entry n starts at byte n * 60, so office 99 fills bytes 5940 to 5999.
    void Set(int office, const std::string& entry) { entries_.replace(office * 60, 60, entry); }
    bool WriteOffices(const std::string& folder, const std::string& bytes) const {
        return testkit::WriteFileBytes(folder + "\\officena.mes", bytes);
    }
    // Only the 'A' record with id 0 holds the table; the other two share a tag or an id with it,
    // so a reader matching on just one of them would load a "WRONG" entry.
    std::string Standard() const {
        // Records of other tags and ids around the one that holds the table.
        return File({Record('A', 1, Entry("WRONG", "id 1")), Record('B', 0, Entry("WRONG", "tag B")),
                     Record('A', 0, entries_)});
    }

    testkit::FakeClock clock_;
    // Members are built in declaration order, so clock_ exists before scoped_ takes it and
    // outlives it on destruction.
    ScopedClock scoped_{clock_};
    std::string entries_;
};

TEST_F(OfficeTableTest, LoadsTheHundredEntriesFromTheFile) {
    ASSERT_TRUE(WriteOffices(Dir(), Standard()));
    COfficeTable table(Dir().c_str());
    EXPECT_STREQ(table.Code(0), "HQ");
    EXPECT_STREQ(table.Name(0), "Head office");
    EXPECT_STREQ(table.Code(99), "LAST");
    EXPECT_STREQ(table.Name(99), "Last office");
    // Offices never set read as empty, and indexes outside 0 to 99 give an empty string rather
    // than failing.
    EXPECT_STREQ(table.Code(1), "");
    EXPECT_STREQ(table.Name(50), "");
    EXPECT_STREQ(table.Code(100), "");
    EXPECT_STREQ(table.Name(-1), "");
}

TEST_F(OfficeTableTest, CodesAndNamesAreTerminatedInsideTheirFields) {
    ASSERT_TRUE(WriteOffices(Dir(), Standard()));
    COfficeTable table(Dir().c_str());
    // Office 7's code fills all 10 bytes, so the table writes a zero at byte 9 and keeps 9
    // letters; the name likewise keeps 49 of its 50.
    EXPECT_STREQ(table.Code(7), "ABCDEFGHI");
    EXPECT_EQ(std::string(table.Name(7)), std::string(49, 'n'));
    const uint8_t* entry = table.Entries() + 7 * 60;
    EXPECT_EQ(entry[9], 0);
    EXPECT_EQ(entry[59], 0);
    // strlen from the entry start stops at byte 9, so the code reads as a C string without running
    // into the name.
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(entry)), 9u);
}

TEST_F(OfficeTableTest, MissingOrDamagedFilesGiveEmptyEntries) {
    const std::string empty(6000, '\0');
    {
        // No file has been written yet, so the constructor's load finds nothing.
        COfficeTable table(Dir().c_str());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.Entries()), 6000), empty);
    }
    std::string damaged = Standard();
    damaged[40] ^= 1;  // the byte sum no longer matches
    ASSERT_TRUE(WriteOffices(Dir(), damaged));
    {
        COfficeTable table(Dir().c_str());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.Entries()), 6000), empty);
    }
    // A file without the table record.
    ASSERT_TRUE(WriteOffices(Dir(), File({Record('A', 1, Entry("X", "y"))})));
    COfficeTable table(Dir().c_str());
    EXPECT_STREQ(table.Code(0), "");
}

TEST_F(OfficeTableTest, LoadStartsFromEmptyEntries) {
    ASSERT_TRUE(WriteOffices(Dir(), Standard()));
    COfficeTable table(Dir().c_str());
    ASSERT_STREQ(table.Code(0), "HQ");
    ASSERT_TRUE(WriteOffices(Dir(), File({Record('A', 0, Entry("ONLY", "One office"))})));
    // The reload clears all 6000 bytes first, so the one-entry record replaces office 0 and
    // nothing of the earlier offices survives.
    table.Load();
    EXPECT_STREQ(table.Code(0), "ONLY");
    EXPECT_STREQ(table.Code(99), "") << "entries the shorter record does not cover are empty";
    ASSERT_TRUE(DeleteFileA((Dir() + "\\officena.mes").c_str()));
    // With the file gone the reload still clears, leaving office 0 empty.
    table.Load();
    EXPECT_STREQ(table.Code(0), "");
}

TEST_F(OfficeTableTest, WithoutAFolderTheCurrentFolderIsRead) {
    ASSERT_TRUE(WriteOffices(Dir(), Standard()));
    // The fixture makes Dir() the current folder, so the bare file name finds the file written
    // there.
    COfficeTable table(nullptr);
    EXPECT_STREQ(table.FilePath(), "officena.mes");
    EXPECT_STREQ(table.Code(0), "HQ");
}

TEST_F(OfficeTableTest, LayoutIsVirtualTableEntriesAndFolder) {
    ASSERT_TRUE(WriteOffices(Dir(), Standard()));
    COfficeTable table(Dir().c_str());
    // Twelve bytes means 4-byte pointers: bytes 0 to 3 the virtual table pointer, 4 to 7 the entry
    // buffer, 8 to 11 the folder string, which the copies below read straight out of the object.
    ASSERT_EQ(sizeof(COfficeTable), 12u);
    uint8_t bytes[12];
    std::memcpy(bytes, static_cast<const void*>(&table), sizeof bytes);
    const uint8_t* entries = nullptr;
    const char* folder = nullptr;
    std::memcpy(&entries, bytes + 4, 4);
    std::memcpy(&folder, bytes + 8, 4);
    EXPECT_EQ(entries, table.Entries());
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(std::string(folder), Dir());
    // Deleted through the base class, as the export frame deletes a table it built.
    CRecordFile* base = new COfficeTable(Dir().c_str());
    // Deleting through a CRecordFile pointer runs COfficeTable's own cleanup only if the base
    // destructor is virtual.
    delete base;
}

}  // namespace

namespace {

// A file far larger than any office table (here 3 GB, sparse, so it costs no disk) is refused like
// a damaged one before memory is taken for it: every entry stays empty, and no exception leaves
// the load, which runs in every dialog export without a host table.
TEST_F(OfficeTableTest, AFileTooLargeForAnyTableLeavesItEmptyWithoutAnException) {
    ASSERT_TRUE(WriteOffices(Dir(), Standard()));
    // The first load succeeds, so empty entries at the end can only come from the reload clearing
    // them.
    COfficeTable table(Dir().c_str());
    ASSERT_STREQ(table.Code(0), "HQ");
    const std::string path = Dir() + "\\officena.mes";
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    // 3LL << 30 is 3,221,225,472 bytes, more than the 2,147,483,647 a signed 32-bit size can hold.
    size.QuadPart = 3LL << 30;
    // Moving the file pointer past the end and setting the end there grows the file without
    // writing any data.
    ASSERT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && SetEndOfFile(h));
    CloseHandle(h);

    EXPECT_NO_THROW(table.Load());
    EXPECT_STREQ(table.Code(0), "");
    EXPECT_STREQ(table.Name(99), "");
}

}  // namespace
