// The benchmark's bulk writer lays a database out byte for byte as appends through the record
// database do: the same index, name index, data files (split where appends split them, the
// last one's used length included) and marker.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

#include "bench/bulk_database_writer.h"
#include "storage/recdb/record_database.h"
#include "testing/temp_folder.h"
#include "testing/temp_folder_test.h"

namespace {

// Every file of the database in the folder, by name.
std::map<std::string, std::string> DatabaseFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\testdb.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        files[found.cFileName] = testkit::ReadFileBytes(folder + "\\" + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

std::string Content(int size, int seed) {
    std::string bytes(static_cast<size_t>(size), '\0');
    for (int i = 0; i < size; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>((seed * 131 + i * 7) & 0xFF);
    return bytes;
}

class BulkDatabaseWriterTest : public testkit::TempFolderTest {};

TEST_F(BulkDatabaseWriterTest, WritesTheFilesThatAppendsWrite) {
    const std::string appended = Dir() + "\\appended";
    const std::string bulk = Dir() + "\\bulk";
    ASSERT_TRUE(CreateDirectoryA(appended.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(bulk.c_str(), nullptr));

    CRecordDatabase database(appended.c_str(), "testdb", false, false);
    ASSERT_EQ(database.Create(3, 4), kDatabaseOk);
    BulkDatabaseWriter writer;
    ASSERT_TRUE(writer.Create(bulk, "testdb", 3, 4));
    // Enough records of the location size to fill data file 000 and start 001, with smaller
    // ones between.
    const int sizes[] = {12476, 49, 12476, 300};
    for (int i = 0; i < 180; ++i) {
        const int size = sizes[i % 4];
        const std::string bytes = Content(size, i);
        const std::string key = "K" + std::to_string(i);
        const std::string description = "record " + std::to_string(i);
        ASSERT_EQ(database.Write(bytes.data(), size, key.c_str(), description.c_str(), false, false), kDatabaseOk);
        ASSERT_TRUE(writer.Append(bytes.data(), size, key.c_str(), description.c_str()));
    }
    ASSERT_TRUE(writer.Finish());
    database.Close();

    const auto expected = DatabaseFiles(appended);
    const auto written = DatabaseFiles(bulk);
    ASSERT_EQ(expected.count("testdb.001"), 1u) << "the records fill more than one data file";
    ASSERT_EQ(written.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
        const auto found = written.find(name);
        ASSERT_NE(found, written.end()) << name;
        EXPECT_TRUE(found->second == bytes)
            << name << ": " << found->second.size() << " bytes, expected " << bytes.size();
    }
}

}  // namespace
