// A channel swap stopped anywhere on a volume that gives index 0 for every file (channel_swap_volume_support.h).
#include "tests/storage/loggerdata/channel_swap_volume_support.h"

namespace {

using swaptest::ChannelSwapVolumeTest;

TEST_F(ChannelSwapVolumeTest, IndexZero) { SwapStoppedAnywhereIsSettledFromTheNames(indexvolume::Kind::kZero); }

}  // namespace
