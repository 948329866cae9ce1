// Repairing a data set's headers: counts from the sample files by the sample type's width, the
// aligned start as a logger time, both read back byte by byte; a channel without sample bytes or
// without a header is left alone (no header is made), a header a write was killed in is repaired
// with every record kept, and a header that cannot be written (held by another program, or
// damaged otherwise) is reported by its path.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "storage/datasets/data_set_repair.h"
#include "storage/loggerdata/data_series.h"
#include "storage/recdb/record_file.h"
#include "tests/storage/recdb/record_file_builder.h"
#include "testing/fake_clock.h"
#include "testing/temp_folder.h"
#include "testing/temp_folder_test.h"

namespace {

// 15 March 2024 10:20:30 as local-clock seconds, and its logger time bytes.
constexpr LocalSeconds kStart = 1710498030;
const std::string kStartBytes("\x1E\x14\x0A\x0F\x03\x18", 6);

class DataSetRepair : public testkit::TempFolderTest {
protected:
    // A locked file's retried opens give up at once.
    testkit::FakeClock clock_;
    ScopedClock scopedClock_{clock_};

    std::string Folder() const { return Dir() + "\\"; }

    // A header holding a wrong count and start.
    void WriteHeader(const std::string& name) {
        int32_t count = 3;
        uint8_t start[6] = {1, 1, 1, 1, 1, 1};
        RecordDescriptor b{'B', 0, start, 1, 6};
        RecordDescriptor a{'A', 0, &count, 4, 1, 0, &b};
        ASSERT_EQ(1, CRecordFile::WriteRecordList(PathOf(name).c_str(), &a, false));
    }
    void WriteSamples(const std::string& name, uint8_t type, int bytes) {
        std::vector<uint8_t> samples(static_cast<size_t>(bytes), 0x5A);
        RecordDescriptor d{kDataRecordTag, type, samples.data(), 1, bytes};
        ASSERT_EQ(1, CRecordFile::WriteRecordList(PathOf(name).c_str(), &d, false));
    }
    std::string Payload(const std::string& name, uint8_t tag, uint8_t id, int32_t size) {
        std::string bytes(static_cast<size_t>(size), '\0');
        const int32_t read = ReadRecord(PathOf(name).c_str(), tag, id, bytes.data(), 1, size, true);
        bytes.resize(static_cast<size_t>(read > 0 ? read : 0));
        return bytes;
    }
};

TEST_F(DataSetRepair, CountsComeFromTheSampleBytesByWidthAndTheStartIsWrittenAsALoggerTime) {
    WriteHeader("M0003001.01H");
    WriteSamples("M0003001.01D", 5, 4000);
    WriteHeader("M0003001.02H");
    WriteSamples("M0003001.02D", 3, 4000);
    const DataSetRepairResult result =
        RepairDataSetHeaders(Folder().c_str(), "M0003", {{1, 5, kStart}, {2, 3, kStart + 60}});
    EXPECT_EQ(2, result.written);
    EXPECT_TRUE(result.failed.empty());
    EXPECT_EQ(std::string("\xE8\x03\x00\x00", 4), Payload("M0003001.01H", 'A', 0, 4));  // 1000
    EXPECT_EQ(kStartBytes, Payload("M0003001.01H", 'B', 0, 6));
    EXPECT_EQ(std::string("\xA0\x0F\x00\x00", 4), Payload("M0003001.02H", 'A', 0, 4));  // 4000
    EXPECT_EQ(std::string("\x1E\x15\x0A\x0F\x03\x18", 6), Payload("M0003001.02H", 'B', 0, 6));
}

TEST_F(DataSetRepair, ChannelsWithoutSampleBytesOrWithoutAHeaderAreLeftAlone) {
    WriteHeader("M0003001.01H");
    WriteSamples("M0003001.01D", 4, 100);  // bytes of another type only
    const std::string before = testkit::ReadFileBytes(PathOf("M0003001.01H"));
    WriteSamples("M0003001.02D", 5, 400);  // no header for channel 2
    const DataSetRepairResult result =
        RepairDataSetHeaders(Folder().c_str(), "M0003", {{1, 5, kStart}, {2, 5, kStart}});
    EXPECT_EQ(0, result.written);
    EXPECT_TRUE(result.failed.empty());
    EXPECT_EQ(before, testkit::ReadFileBytes(PathOf("M0003001.01H")));
    EXPECT_FALSE(testkit::PathExists(PathOf("M0003001.02H")));
}

TEST_F(DataSetRepair, AHeaderThatCannotBeWrittenIsReported) {
    WriteHeader("M0003001.01H");
    WriteSamples("M0003001.01D", 5, 40);
    WriteHeader("M0003001.02H");
    WriteSamples("M0003001.02D", 5, 40);
    const HANDLE locked =
        CreateFileA(PathOf("M0003001.01H").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, locked);
    const DataSetRepairResult result =
        RepairDataSetHeaders(Folder().c_str(), "M0003", {{1, 5, kStart}, {2, 5, kStart}});
    CloseHandle(locked);
    ASSERT_EQ(1u, result.failed.size());
    EXPECT_EQ(CString((Folder() + "M0003001.01H").c_str()), result.failed[0]);
    EXPECT_EQ(1, result.written);
    EXPECT_EQ(std::string("\x0A\x00\x00\x00", 4), Payload("M0003001.02H", 'A', 0, 4));
}

// A header damaged in the middle (a record length of 0, sum and length made to hold) is not
// written: what its scan cannot reach stays, and the header is reported like one that is locked.
TEST_F(DataSetRepair, AHeaderDamagedInTheMiddleIsReportedAndKeptAsItWas) {
    const std::string damaged =
        recordfile::WithRecordLength(recordfile::File({recordfile::Record('A', 0, recordfile::Le32(3)),
                                                       recordfile::Record('A', 31, std::string("\x00\x01\x00", 3)),
                                                       recordfile::Record('B', 0, std::string(6, '\x01'))}),
                                     1, 0);
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("M0003001.01H"), damaged));
    WriteSamples("M0003001.01D", 5, 40);
    WriteHeader("M0003001.02H");
    WriteSamples("M0003001.02D", 5, 40);
    const DataSetRepairResult result =
        RepairDataSetHeaders(Folder().c_str(), "M0003", {{1, 5, kStart}, {2, 5, kStart}});
    ASSERT_EQ(1u, result.failed.size());
    EXPECT_EQ(CString((Folder() + "M0003001.01H").c_str()), result.failed[0]);
    EXPECT_EQ(damaged, testkit::ReadFileBytes(PathOf("M0003001.01H")));
    EXPECT_EQ(1, result.written);
    EXPECT_EQ(std::string("\x0A\x00\x00\x00", 4), Payload("M0003001.02H", 'A', 0, 4));
}

// A header that a write was killed in (a record appended under the old trailer, or one replaced
// in place under the old sum) fails every reader's check, but the repair's write takes it: every
// record stays, the repaired two are written and the header checks out again. A record of 16-bit
// samples appended under the old trailer and cut short goes, even where its bytes hold a whole
// record that ends at the end of the file.
TEST_F(DataSetRepair, AHeaderAWriteWasKilledInIsRepairedWithEveryRecordKept) {
    using recordfile::Le32;
    using recordfile::Record;
    const std::string good =
        recordfile::File({Record('A', 0, Le32(3)), Record('B', 0, std::string(6, '\x01')), Record(4, 0, "comment")});
    std::string ramp;
    for (uint16_t sample = 0; sample < 300; ++sample) ramp += recordfile::Le16(sample);
    // Cut at 194 bytes: its bytes from 130 on read as a whole record of 64 bytes, ending at the end.
    const std::string samplesCut = Record(0x22, 1, ramp).substr(0, 194);
    const struct {
        const char* what;
        std::string header;
        std::string kept;  // a record the header must still hold
    } cases[] = {
        {"record appended under the old trailer", good + Record('A', 200, "appended"), Record('A', 200, "appended")},
        {"record replaced in place under the old sum", std::string(good).replace(good.size() - 7, 7, "COMMENT"),
         Record(4, 0, "COMMENT")},
        {"samples appended under the old trailer, cut short", good + samplesCut, Record(4, 0, "comment")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("M0003001.01H"), c.header));
        WriteSamples("M0003001.01D", 5, 40);
        ASSERT_EQ("", Payload("M0003001.01H", 'A', 0, 4));  // reads as damaged
        const DataSetRepairResult result = RepairDataSetHeaders(Folder().c_str(), "M0003", {{1, 5, kStart}});
        EXPECT_EQ(1, result.written);
        EXPECT_TRUE(result.failed.empty());
        EXPECT_EQ(std::string("\x0A\x00\x00\x00", 4), Payload("M0003001.01H", 'A', 0, 4));
        EXPECT_EQ(kStartBytes, Payload("M0003001.01H", 'B', 0, 6));
        EXPECT_NE(std::string::npos, testkit::ReadFileBytes(PathOf("M0003001.01H")).find(c.kept));
        ASSERT_TRUE(DeleteFileA(PathOf("M0003001.01D").c_str()));
    }
}

TEST_F(DataSetRepair, ASetIdThatIsNoneRepairsNothing) {
    WriteHeader("M0003001.01H");
    WriteSamples("M0003001.01D", 5, 40);
    EXPECT_EQ(0, RepairDataSetHeaders(Folder().c_str(), "M00?3", {{1, 5, kStart}}).written);
    EXPECT_EQ(0, RepairDataSetHeaders(Folder().c_str(), "M0003", {{0, 5, kStart}, {100, 5, kStart}}).written);
}

}  // namespace
