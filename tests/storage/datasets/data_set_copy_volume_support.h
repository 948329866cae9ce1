// A copy of a data set on a volume whose file indexes cannot be trusted (index 0 for every file, a
// new index on each open, or none: index_volume.h): the copy runs with its record naming the
// target's files by name alone, and stopped at any moment, the next listing settles it from the
// names to the set of before or the copy, whole, and the next copy works. Each kind of volume is
// its own test program (data_set_copy_volume_*_test.cpp): a run stops the copy at every point.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/stop_everywhere.h"
#include "tests/storage/datasets/data_set_copy_stop_support.h"
#include "tests/storage/files/index_volume.h"

namespace copytest {

class DataSetCopyVolumeTest : public DataSetCopyStopTest {
protected:
    void CopyStoppedAnywhereIsSettledFromTheNames(indexvolume::Kind kind) {
        indexvolume::ScopedVolume volume(kind);
        Put(Source(), SourceSet());
        std::optional<renameplan::RenamePlan> plan;  // the record as some stop left it whole
        const testkit::StopReport report = testkit::StopEverywhere({
            [&] { Put(Target(), TargetBefore()); },
            [&] { ReplaceDataSetFiles(Source().c_str(), Target().c_str(), "A0001"); },
            [&] {
                indexvolume::KeepWholeRecord(plan, Target() + "\\" + kCopyRecordPrefix + "A0001");
                return SettledWhole();
            },
        });
        EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
        EXPECT_GT(report.stops, 15u);
        EXPECT_TRUE(indexvolume::NamesFilesAlone(plan, 2u));
    }
};

}  // namespace copytest
