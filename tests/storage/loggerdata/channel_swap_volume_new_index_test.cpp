// A channel swap stopped anywhere on a volume that gives a new index on each open (channel_swap_volume_support.h).
#include "tests/storage/loggerdata/channel_swap_volume_support.h"

namespace {

using swaptest::ChannelSwapVolumeTest;

TEST_F(ChannelSwapVolumeTest, NewIndexOnEachOpen) {
    SwapStoppedAnywhereIsSettledFromTheNames(indexvolume::Kind::kNewOnEachOpen);
}

}  // namespace
