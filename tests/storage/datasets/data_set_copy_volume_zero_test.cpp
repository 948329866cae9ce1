// A data-set copy stopped anywhere on a volume that gives index 0 for every file
// (data_set_copy_volume_support.h).
#include "tests/storage/datasets/data_set_copy_volume_support.h"

namespace {

using copytest::DataSetCopyVolumeTest;

TEST_F(DataSetCopyVolumeTest, IndexZero) { CopyStoppedAnywhereIsSettledFromTheNames(indexvolume::Kind::kZero); }

}  // namespace
