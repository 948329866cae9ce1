// A channel swap on a volume whose file indexes cannot be trusted (index 0 for every file, a new
// index on each open, or none: index_volume.h): the swap runs with its record naming the files
// alone, and stopped at any moment, the next listing settles it from the names to the files of
// before or those of after, whole, with no set listed as damaged, and the next swap works. Each
// kind of volume is its own test program (channel_swap_volume_*_test.cpp): a run stops the swap
// at every point.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/stop_everywhere.h"
#include "tests/storage/files/index_volume.h"
#include "tests/storage/loggerdata/channel_swap_stop_support.h"

namespace swaptest {

class ChannelSwapVolumeTest : public ChannelSwapStopTest {
protected:
    void SwapStoppedAnywhereIsSettledFromTheNames(indexvolume::Kind kind) {
        indexvolume::ScopedVolume volume(kind);
        const Files before = SetFiles();
        const Files after = Swapped(before);
        std::optional<renameplan::RenamePlan> plan;  // the record as some stop left it whole
        const testkit::StopReport report = testkit::StopEverywhere({
            [&] { Put(before); },
            [&] { SwapDataChannels(kId); },
            [&] {
                indexvolume::KeepWholeRecord(plan, Folder() + "\\12swaprecord");
                return SettledWhole(before, after);
            },
        });
        EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
        EXPECT_GT(report.stops, 20u);
        // Some stop left the whole record: it names its files by name alone.
        EXPECT_TRUE(indexvolume::NamesFilesAlone(plan, 8u));
    }
};

}  // namespace swaptest
