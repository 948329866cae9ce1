// A copy of a data set over the target's files of that set, stopped at any moment, as a kill stops
// it: before any of its changes (the record, each copy, each rename, each removal) or inside the
// record's write at any byte. The next listing of the target's sets settles what it left: the
// target then holds the set as it was or as copied, whole, with nothing beside it, and the next
// copy works.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

#include "testing/stop_everywhere.h"
#include "tests/storage/datasets/data_set_copy_stop_support.h"

namespace {

using copytest::DataSetCopyStopTest;
using copytest::Files;

TEST_F(DataSetCopyStopTest, ACopyStoppedAnywhereIsSettledByTheNextListingToTheOldSetOrTheNew) {
    const Files source = SourceSet();
    const Files before = TargetBefore();
    Put(Source(), source);

    const testkit::StopReport report = testkit::StopEverywhere({
        [&] { Put(Target(), before); },
        [&] { ReplaceDataSetFiles(Source().c_str(), Target().c_str(), "A0001"); },
        [&] { return SettledWhole(); },
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
    EXPECT_GT(report.stops, 15u);
    // The copies are on the disk before they take their names.
    size_t flushed = 0;
    for (const testkit::FileChange& change : report.changes) {
        if (change.kind == testkit::FileChange::Kind::kMove) break;
        flushed += change.kind == testkit::FileChange::Kind::kFlush && change.path.find("~new~") != std::string::npos;
    }
    EXPECT_EQ(flushed, source.size());
}

}  // namespace
