// Record file writes on a real volume that is full: a 64 KB memory volume (DORVANE_FULL_VOLUME, a
// fixture mounts it) filled up to the last page behind a record file, so that the write's append
// runs out of room after its changes in place. The write reports 0 and leaves the file byte for
// byte as it was; once there is room the same write is taken whole.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "storage/recdb/record_file.h"
#include "testing/temp_folder.h"
#include "tests/support/full_volume_test.h"
#include "tests/storage/recdb/record_file_builder.h"

namespace {

using recordfile::File;
using recordfile::Payload;
using recordfile::Record;

constexpr size_t kPage = testkit::kVolumePage;

class RecordFileFullVolumeTest : public testkit::FullVolumeTest {};

// The payload length of a first record that puts the end of the file `slack` bytes before the end
// of a page, with `rest` more bytes of records behind it.
size_t FirstPayloadFor(size_t rest, size_t slack) { return kPage - slack - 35 - 4 - rest; }

RecordDescriptor ItemOf(uint8_t tag, uint8_t id, std::string& payload, RecordDescriptor* next = nullptr) {
    return RecordDescriptor{tag, id, payload.data(), 1, static_cast<int32_t>(payload.size()), 0, next};
}

TEST_F(RecordFileFullVolumeTest, AListWhoseAppendFindsNoRoomLeavesTheRecordReplacedInPlaceAsItWas) {
    // The location template's save and Repair: the first record replaced in place, the second
    // appended.
    const std::string a = Record('A', 0, Payload(8, 'a'));
    const std::string before = File({Record(7, 0, Payload(FirstPayloadFor(a.size(), 10), 'k')), a});
    ASSERT_EQ(before.size() % kPage, kPage - 10);
    const std::string path = PathOf("template.rec");
    ASSERT_TRUE(testkit::WriteFileBytes(path, before));
    ASSERT_TRUE(Fill());

    std::string newA = Payload(8, 'A');
    std::string newB = Payload(8, 'B');
    RecordDescriptor second = ItemOf('B', 0, newB);
    RecordDescriptor first = ItemOf('A', 0, newA, &second);
    EXPECT_EQ(CRecordFile::WriteRecordList(path.c_str(), &first, true), 0);
    EXPECT_EQ(testkit::ReadFileBytes(path), before);
    EXPECT_TRUE(CRecordFile::TakesWrites(path.c_str()));

    MakeRoom();
    ASSERT_EQ(CRecordFile::WriteRecordList(path.c_str(), &first, true), 1);
    EXPECT_EQ(testkit::ReadFileBytes(path), File({Record(7, 0, Payload(FirstPayloadFor(a.size(), 10), 'k')),
                                                  Record('A', 0, newA), Record('B', 0, newB)}));
}

TEST_F(RecordFileFullVolumeTest, AReplacementOfAnotherLengthThatFindsNoRoomKeepsTheOldRecord) {
    // A comment over an older 40-byte comment: the old one is marked deleted, the new one appended.
    const std::string oldComment = Record(4, 0, Payload(40, 'c'));
    const std::string b = Record('B', 0, Payload(8, 'b'));
    const std::string bulk = Record(7, 0, Payload(FirstPayloadFor(oldComment.size() + b.size(), 20), 'k'));
    const std::string before = File({bulk, oldComment, b});
    const std::string path = PathOf("header.rec");
    ASSERT_TRUE(testkit::WriteFileBytes(path, before));
    ASSERT_TRUE(Fill());

    std::string comment = Payload(80, 'C');
    RecordDescriptor item = ItemOf(4, 0, comment);
    EXPECT_EQ(CRecordFile::WriteRecordList(path.c_str(), &item, true), 0);
    EXPECT_EQ(testkit::ReadFileBytes(path), before);
    std::vector<char> read(80);
    EXPECT_EQ(ReadRecord(path.c_str(), 4, 0, read.data(), 1, 80, true), 40) << "the old comment reads on";

    MakeRoom();
    ASSERT_EQ(CRecordFile::WriteRecordList(path.c_str(), &item, true), 1);
    EXPECT_EQ(testkit::ReadFileBytes(path), File({bulk, Record(0xFF, 0, Payload(40, 'c')), b, Record(4, 0, comment)}));
}

TEST_F(RecordFileFullVolumeTest, AFileCreatedOnAFullVolumeIsNotLeftBehind) {
    ASSERT_TRUE(Fill());
    const std::string path = PathOf("new.rec");
    std::string payload = Payload(20, 'n');
    RecordDescriptor item = ItemOf(1, 0, payload);
    EXPECT_EQ(CRecordFile::WriteRecordList(path.c_str(), &item, false), 0);
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);

    MakeRoom();
    ASSERT_EQ(CRecordFile::WriteRecordList(path.c_str(), &item, false), 1);
    EXPECT_EQ(testkit::ReadFileBytes(path), File({Record(1, 0, payload)}));
}

}  // namespace
