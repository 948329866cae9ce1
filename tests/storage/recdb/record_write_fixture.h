// The fixture of the record file tests that write into files built by hand: a temporary folder,
// a fake clock for the retried opens, one-item lists, what the check before a write keeps of an
// image, and the expectation that a write takes a file with the records it names kept.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "classlib/clock.h"
#include "storage/recdb/record_file.h"
#include "storage/recdb/record_write_check.h"
#include "testing/fake_clock.h"
#include "testing/temp_folder_test.h"
#include "tests/storage/recdb/record_file_builder.h"

namespace recordfile {

inline RecordDescriptor Item(uint8_t tag, uint8_t id, std::vector<char>& buffer) {
    RecordDescriptor d;
    d.tag = tag;
    d.id = id;
    d.buffer = buffer.data();
    d.elementSize = 1;
    d.count = static_cast<int32_t>(buffer.size());
    return d;
}

// What a write keeps of a file held in memory: the check before a write, on what the last
// finished write left (the bytes up to a stored length that checks out, where there are more).
inline std::optional<uint64_t> KeptOfImage(const std::string& bytes) {
    std::span<const uint8_t> file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (const std::optional<uint64_t> committed = record_image::CommittedLength(file)) {
        file = file.first(static_cast<size_t>(*committed));
    }
    record_image::ImageRecordBytes image(file);
    return record_image::WritableLength(image);
}

class RecordWriteTest : public testkit::TempFolderTest {
protected:
    RecordWriteTest() : scoped_(clock_) {}

    void Put(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf(name), bytes));
    }
    std::string Get(const std::string& name) { return testkit::ReadFileBytes(PathOf(name)); }

    // A write of one new record into `bytes` takes the file: it keeps the `kept` records behind
    // the header record, adds its own and writes a fresh trailer; the record then reads back.
    void ExpectWriteKeeps(const std::string& bytes, const std::vector<std::string>& kept, bool replace) {
        Put("keep.rec", bytes);
        EXPECT_TRUE(CRecordFile::TakesWrites("keep.rec"));
        std::string records;
        for (const std::string& record : kept) records += record;
        EXPECT_EQ(KeptOfImage(bytes), 35 + records.size());
        std::vector<char> payload{'n', 'e', 'w'};
        RecordDescriptor item = Item(3, 9, payload);
        ASSERT_EQ(CRecordFile::WriteRecordList("keep.rec", &item, replace), 1);
        std::string expected = File();
        expected += records + Record(3, 9, "new");
        FixTrailer(expected);
        EXPECT_EQ(Get("keep.rec"), expected);
        std::vector<char> read(10);
        EXPECT_EQ(ReadRecord("keep.rec", 3, 9, read.data(), 1, 10, true), 3);
    }

    testkit::FakeClock clock_;
    ScopedClock scoped_;
};

}  // namespace recordfile
