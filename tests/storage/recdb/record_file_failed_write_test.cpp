// A record file write that fails part way, as on a full disk: the write reports 0 and the file
// is found byte for byte as it was, whatever byte the failure came at; the same write is then
// taken whole once the room is there. The file under the write fails its writes after a given
// number of bytes, having written the part that fitted, as a full volume does.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "classlib/cfile.h"
#include "storage/recdb/record_file.h"
#include "testing/temp_folder_test.h"
#include "tests/storage/recdb/record_write_cases.h"

namespace {

// How the file under a write fails.
enum class Failure {
    kFullDisk,  // bytes beyond the file's end need room, of which there is `limit`; writes inside
                // the file always go through, as on a full volume
    kIoError,   // the write that reaches byte `limit` of all written fails, once
};

// A real file whose writes fail as `failure` says: the write that fails writes what fits and
// throws (a full volume's error, or a device's); with `failCut`, cutting the file shorter fails
// too. Counts the bytes written and the bytes the file grew by.
class FailingFile final : public CFile {
public:
    FailingFile(Failure failure, uint64_t limit, bool failCut) : failure_(failure), limit_(limit), failCut_(failCut) {}

    void Write(const void* buffer, UINT count) override {
        const uint64_t position = GetPosition();
        const uint64_t length = GetLength();
        // A write behind the end of the file grows it by the gap before it too.
        const uint64_t growth = position + count > length ? position + count - length : 0;
        uint64_t fits = count;
        if (failure_ == Failure::kFullDisk && growth > limit_) {
            fits = growth - limit_ >= count ? 0 : count - (growth - limit_);
        } else if (failure_ == Failure::kIoError && !failed_ && written_ + count > limit_) {
            fits = limit_ - written_;
        }
        if (fits > 0) CFile::Write(buffer, static_cast<UINT>(fits));
        written_ += fits;
        grown_ += position + fits > length ? position + fits - length : 0;
        if (failure_ == Failure::kFullDisk) limit_ -= std::min(limit_, growth);
        if (fits < count) {
            failed_ = true;
            CFileException::ThrowOsError(failure_ == Failure::kFullDisk ? ERROR_DISK_FULL : ERROR_WRITE_FAULT,
                                         GetOpenName());
        }
    }
    void SetLength(uint64_t length) override {
        if (failCut_ && length < GetLength()) CFileException::ThrowOsError(ERROR_ACCESS_DENIED, GetOpenName());
        CFile::SetLength(length);
    }
    uint64_t Written() const { return written_; }
    uint64_t Grown() const { return grown_; }

private:
    Failure failure_;
    uint64_t limit_;
    bool failCut_;
    bool failed_ = false;
    uint64_t written_ = 0;
    uint64_t grown_ = 0;
};

using Case = recordfile::WriteCase;
using Item = recordfile::WriteItem;
using recordfile::ListOf;

class RecordFileFailedWriteTest : public testkit::TempFolderTest {
protected:
    // Runs the case's write into "w.rec" (holding `before`), failing as told; its result.
    // `written` and `grown` (when given) get the bytes the write wrote and those it added.
    int Write(const Case& c, Failure failure, uint64_t limit, bool failCut = false, uint64_t* written = nullptr,
              uint64_t* grown = nullptr) {
        EXPECT_TRUE(testkit::WriteFileBytes(PathOf("w.rec"), c.before));
        std::vector<Item> items = c.items;
        std::vector<RecordDescriptor> list = ListOf(items);
        FailingFile file(failure, limit, failCut);
        EXPECT_TRUE(file.Open("w.rec", CRecordFile::kOpenWrite));
        const int result = CRecordFile::WriteRecordListInto(file, list.data(), c.replace);
        file.Close();
        if (written) *written = file.Written();
        if (grown) *grown = file.Grown();
        return result;
    }
    std::string Left() { return testkit::ReadFileBytes(PathOf("w.rec")); }
};

// Every byte the write adds to the file is a place the disk can fill up at, and every byte it
// writes a place a write error can come at: each such failure leaves the file as it was and
// reports 0, and the write taken without a failure leaves what it always did.
TEST_F(RecordFileFailedWriteTest, AWriteThatFailsAnywhereLeavesTheFileAsItWas) {
    constexpr uint64_t kNoLimit = std::numeric_limits<uint64_t>::max();
    for (const Case& c : recordfile::WriteCases()) {
        SCOPED_TRACE(c.what);
        uint64_t written = 0;
        uint64_t grown = 0;
        ASSERT_EQ(Write(c, Failure::kIoError, kNoLimit, false, &written, &grown), 1);
        ASSERT_EQ(Left(), c.after);
        ASSERT_GT(written, 0u);
        for (uint64_t room = 0; room < grown; ++room) {
            SCOPED_TRACE("room for " + std::to_string(room) + " of " + std::to_string(grown) + " bytes");
            ASSERT_EQ(Write(c, Failure::kFullDisk, room), 0);
            ASSERT_EQ(Left(), c.before);
        }
        for (uint64_t at = 0; at < written; ++at) {
            SCOPED_TRACE("write error at byte " + std::to_string(at) + " of " + std::to_string(written));
            ASSERT_EQ(Write(c, Failure::kIoError, at), 0);
            ASSERT_EQ(Left(), c.before);
        }
        ASSERT_EQ(Write(c, Failure::kFullDisk, grown), 1);
        EXPECT_EQ(Left(), c.after);
    }
}

// Cutting the file to its new length is the write's last step, which also takes its journal out
// of the file. When even that fails (the file cannot be made shorter), the write reports 0 and its
// journal stays in the file: readers get the records of before, and the next write, once the file
// can be cut again, settles it and writes.
TEST_F(RecordFileFailedWriteTest, AFailedCutAtTheEndLeavesTheFileOfBeforeToEveryReader) {
    for (const Case& c : recordfile::WriteCases()) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("b.rec"), c.before));
        std::vector<char> buffer(4096);
        RecordDescriptor probe{'A', 0, buffer.data(), 1, 4096};
        const int before = ReadRecordList("b.rec", &probe);
        const std::string found(buffer.data(), static_cast<size_t>(probe.bytesRead));
        EXPECT_EQ(Write(c, Failure::kIoError, std::numeric_limits<uint64_t>::max(), true), 0);
        // A file that was refused or empty before gives no records (an empty file made new gives
        // none either); one that was read gives what it gave.
        const int now = ReadRecordList("w.rec", &probe);
        if (before == 0) {
            EXPECT_EQ(now, 0);
        }
        EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(probe.bytesRead)), found);
        std::vector<Item> items = c.items;
        std::vector<RecordDescriptor> list = ListOf(items);
        CFile file;
        ASSERT_TRUE(file.Open("w.rec", CRecordFile::kOpenWrite));
        EXPECT_EQ(CRecordFile::WriteRecordListInto(file, list.data(), c.replace), 1);
        file.Close();
        EXPECT_EQ(Left(), c.after);
    }
}

// After the failure the same write goes through by name when there is room again: the file it
// left is one the writer still takes, not one refused for good.
TEST_F(RecordFileFailedWriteTest, TheSameWriteIsTakenOnceThereIsRoom) {
    for (const Case& c : recordfile::WriteCases()) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Write(c, Failure::kIoError, 7), 0);
        ASSERT_EQ(Left(), c.before);
        EXPECT_TRUE(CRecordFile::TakesWrites("w.rec"));
        std::vector<Item> items = c.items;
        std::vector<RecordDescriptor> list = ListOf(items);
        ASSERT_EQ(CRecordFile::WriteRecordList("w.rec", list.data(), c.replace), 1);
        EXPECT_EQ(Left(), c.after);
    }
}

}  // namespace
