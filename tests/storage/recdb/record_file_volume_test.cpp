// Record-file writes on volumes whose files have no stable index: one that gives 0 for every file,
// one that gives another index on each open (as some network shares do), and one that cannot be
// asked. A write and its settle go by the file's bytes alone and never ask: every write shape,
// stopped before each change and inside each write (its first 12 bytes, every 97th, the last 8,
// every page's end), leaves readers the records of before or after, and the next write takes the
// file, as on any other volume.
#include <gtest/gtest.h>

#include <optional>

#include "tests/storage/files/index_volume.h"
#include "tests/storage/recdb/record_stop_fixture.h"

namespace {

using indexvolume::Kind;
using recordfile::WriteCase;

class RecordFileVolumeTest : public recordfile::RecordStopTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(RecordFileVolumeTest, AWriteStoppedAnywhereIsSettledWithoutTheFileIndex) {
    const indexvolume::ScopedVolume volume(GetParam());
    for (const WriteCase& c : recordfile::WriteCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_GT(StopEverywhere(c, true, 12), 3u);
    }
    EXPECT_EQ(volume.Asked(), 0u) << "record-file writes and reads asked for the file index";
}

INSTANTIATE_TEST_SUITE_P(Volumes, RecordFileVolumeTest, ::testing::ValuesIn(indexvolume::kAllKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return indexvolume::NameOf(info.param); });

}  // namespace
