// A data-set copy stopped anywhere on a volume that gives indexes that cannot be asked
// (data_set_copy_volume_support.h).
#include "tests/storage/datasets/data_set_copy_volume_support.h"

namespace {

using copytest::DataSetCopyVolumeTest;

TEST_F(DataSetCopyVolumeTest, CannotBeAsked) {
    CopyStoppedAnywhereIsSettledFromTheNames(indexvolume::Kind::kCannotBeAsked);
}

}  // namespace
