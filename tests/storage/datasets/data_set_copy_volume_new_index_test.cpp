// A data-set copy stopped anywhere on a volume that gives a new index on each open
// (data_set_copy_volume_support.h).
#include "tests/storage/datasets/data_set_copy_volume_support.h"

namespace {

using copytest::DataSetCopyVolumeTest;

TEST_F(DataSetCopyVolumeTest, NewIndexOnEachOpen) {
    CopyStoppedAnywhereIsSettledFromTheNames(indexvolume::Kind::kNewOnEachOpen);
}

}  // namespace
