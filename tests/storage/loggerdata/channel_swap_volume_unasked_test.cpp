// A channel swap stopped anywhere on a volume that gives indexes that cannot be asked (channel_swap_volume_support.h).
#include "tests/storage/loggerdata/channel_swap_volume_support.h"

namespace {

using swaptest::ChannelSwapVolumeTest;

TEST_F(ChannelSwapVolumeTest, CannotBeAsked) {
    SwapStoppedAnywhereIsSettledFromTheNames(indexvolume::Kind::kCannotBeAsked);
}

}  // namespace
