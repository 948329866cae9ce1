// A power cut at any moment of a channel swap (crash_states.h: what was flushed stays, copies,
// renames and removals land in order, unflushed writes whole, absent or cut at sectors): the data
// view's next listing leaves the files of channels 1 and 2 all as before or all swapped, lists no
// set as damaged, and the next swap works.
#include <gtest/gtest.h>

#include "testing/crash_states.h"
#include "tests/storage/loggerdata/channel_swap_stop_support.h"

namespace {

using swaptest::ChannelSwapStopTest;
using swaptest::Files;

TEST_F(ChannelSwapStopTest, APowerCutAnywhereLeavesTheOldFilesOrTheNew) {
    const Files before = swaptest::SetFiles();
    const Files after = swaptest::Swapped(before);
    const testkit::CrashReport report = testkit::CrashEverywhere({
        Folder(),
        [&] { Put(before); },
        [&] { EXPECT_EQ(SwapDataChannels(swaptest::kId).status, ChannelSwapStatus::kSwapped); },
        [&] { return SettledWhole(before, after); },
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
    EXPECT_GT(report.states, 20u);
    // One flush for each backup copy and one for the record, all before the first rename.
    EXPECT_EQ(report.flushes, before.size() + 1) << testkit::Describe(report);
}

}  // namespace
