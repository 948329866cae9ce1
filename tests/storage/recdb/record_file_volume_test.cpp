// Record-file writes on volumes whose files have no stable index: one that gives 0 for every file,
// one that gives another index on each open (as some network shares do), and one that cannot be
// asked. A write and its settle go by the file's bytes alone and never ask: every write shape,
// stopped before each change and inside each write (its first 12 bytes, every 97th, the last 8,
// every page's end), leaves readers the records of before or after, and the next write takes the
// file, as on any other volume.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>

#include "storage/files/file_helpers.h"
#include "tests/storage/recdb/record_stop_fixture.h"

namespace {

using recordfile::WriteCase;

std::atomic<uint64_t> g_asked{0};

std::optional<uint64_t> IndexZero(void*) {
    ++g_asked;
    return 0;
}
std::optional<uint64_t> IndexOnEachOpen(void*) { return ++g_asked; }
std::optional<uint64_t> NoIndex(void*) {
    ++g_asked;
    return std::nullopt;
}

class RecordFileVolumeTest : public recordfile::RecordStopTest, public ::testing::WithParamInterface<FileIndexQuery> {
protected:
    void SetUp() override {
        RecordStopTest::SetUp();
        g_asked = 0;
        SetFileIndexQuery(GetParam());
    }
    void TearDown() override {
        SetFileIndexQuery(nullptr);
        RecordStopTest::TearDown();
    }
};

TEST_P(RecordFileVolumeTest, AWriteStoppedAnywhereIsSettledWithoutTheFileIndex) {
    for (const WriteCase& c : recordfile::WriteCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_GT(StopEverywhere(c, true, 12), 3u);
    }
    EXPECT_EQ(g_asked, 0u) << "record-file writes and reads asked for the file index";
}

INSTANTIATE_TEST_SUITE_P(Volumes, RecordFileVolumeTest, ::testing::Values(&IndexZero, &IndexOnEachOpen, &NoIndex),
                         [](const ::testing::TestParamInfo<FileIndexQuery>& info) {
                             return info.index == 0 ? "IndexZero" : info.index == 1 ? "IndexOnEachOpen" : "NoIndex";
                         });

}  // namespace
