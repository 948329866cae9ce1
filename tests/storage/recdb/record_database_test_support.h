// Shared fixture of the record database tests: a fresh folder as the current folder holding the
// database "testdb", a fake clock so that retried opens never really sleep, and small helpers
// over the database's files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/clock.h"
#include "storage/recdb/record_database.h"
#include "testing/fake_clock.h"
#include "testing/temp_folder_test.h"
#include "tests/storage/recdb/database_file_builder.h"

namespace dbtest {

class RecordDatabaseTest : public testkit::TempFolderTest {
protected:
    std::string File(const std::string& extension) const { return PathOf("testdb." + extension); }
    std::string Bytes(const std::string& extension) const { return testkit::ReadFileBytes(File(extension)); }
    bool Put(const std::string& extension, const std::string& bytes) const {
        return testkit::WriteFileBytes(File(extension), bytes);
    }
    // Overwrites bytes of a file in place.
    void Patch(const std::string& extension, size_t at, const std::string& bytes) const {
        std::string content = Bytes(extension);
        ASSERT_LE(at + bytes.size(), content.size());
        content.replace(at, bytes.size(), bytes);
        ASSERT_TRUE(Put(extension, content));
    }

    int WriteRecord(const std::string& key, const std::string& bytes, bool replace = true,
                    const char* description = "a description") {
        return db_.Write(bytes.data(), static_cast<int>(bytes.size()), key.c_str(), description, replace, false);
    }
    // The record of a key, or "<failed>".
    std::string ReadAny(const char* key, int capacity = 4096) {
        std::vector<char> buffer(static_cast<size_t>(capacity) + 2, '\0');
        if (db_.ReadAnyVersion(key, buffer.data(), capacity) != 0) return "<failed>";
        return SizedRecord(buffer);
    }
    // Every record the walk delivers, in order.
    std::vector<std::string> Walk(int capacity = 4096) {
        std::vector<std::string> records;
        std::vector<char> buffer(static_cast<size_t>(capacity));
        for (int r = db_.First(buffer.data(), capacity); r == 1; r = db_.Next(buffer.data(), capacity)) {
            records.push_back(SizedRecord(buffer));
        }
        return records;
    }

    // Records in these tests carry their own size in their first byte pair, so the reader can
    // cut the buffer at the stored size.
    static std::string Record(int size, int seed) {
        std::string bytes = Payload(size, seed);
        if (size >= 2) {
            bytes[0] = static_cast<char>(size & 0xFF);
            bytes[1] = static_cast<char>(size >> 8);
        }
        return bytes;
    }
    static std::string SizedRecord(const std::vector<char>& buffer) {
        const int size = static_cast<uint8_t>(buffer[0]) | static_cast<uint8_t>(buffer[1]) << 8;
        return std::string(buffer.data(), static_cast<size_t>(size));
    }

    testkit::FakeClock clock_;
    ScopedClock scopedClock_{clock_};
    CRecordDatabase db_{Dir().c_str(), "testdb", false, false};
};

}  // namespace dbtest
