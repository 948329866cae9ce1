// A power cut at any moment of a copy of a data set over the target's files of that set
// (crash_states.h: what was flushed stays, copies, renames and removals land in order, unflushed
// writes whole, absent or cut at sectors): the next listing leaves the target's set as it was or
// as copied, whole, lists no set as damaged, and the next copy works.
#include <gtest/gtest.h>

#include "testing/crash_states.h"
#include "tests/storage/datasets/data_set_copy_stop_support.h"

namespace {

using copytest::DataSetCopyStopTest;

TEST_F(DataSetCopyStopTest, APowerCutAnywhereLeavesTheOldSetOrTheNew) {
    Put(Source(), SourceSet());
    // The folder of both: the copies come from the source.
    const testkit::CrashReport report = testkit::CrashEverywhere({
        Dir(),
        [&] { Put(Target(), TargetBefore()); },
        [&] { EXPECT_EQ(ReplaceDataSetFiles(Source().c_str(), Target().c_str(), "A0001").result, 0); },
        [&] { return SettledWhole(); },
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
    EXPECT_GT(report.states, 15u);
    // One flush for the record and one for each copy, all before the first rename.
    EXPECT_EQ(report.flushes, SourceSet().size() + 1) << testkit::Describe(report);
}

}  // namespace
