// A data set's comment, which goes into both of its header files one record-file write each, cut by
// a power cut at any moment (testing/crash_states.h): whatever reached the disk, each header gives
// readers the old comment or the new (the two may differ: each header is its own file), and the
// next comment goes into both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/clock.h"
#include "storage/datasets/data_set_comment.h"
#include "storage/recdb/record_file.h"
#include "testing/crash_states.h"
#include "testing/fake_clock.h"
#include "testing/temp_folder_test.h"
#include "tests/storage/datasets/comment_headers.h"

namespace {

using commenttest::CommentOf;
using commenttest::kHeaders;
using commenttest::kSetId;

class DataSetCommentCrashTest : public testkit::TempFolderTest {
protected:
    DataSetCommentCrashTest() : scoped_(clock_) {}

    testkit::FakeClock clock_;
    ScopedClock scoped_;
};

TEST_F(DataSetCommentCrashTest, ACommentCutByAPowerCutLeavesEachHeaderOldOrNew) {
    testkit::CrashRun run;
    run.folder = Dir();
    run.prepare = [&] { ASSERT_TRUE(commenttest::PutHeaders(Dir())); };
    run.operate = [&] { WriteDataSetComment(Dir().c_str(), kSetId, "New comment"); };
    run.check = [&]() -> std::string {
        for (const std::string& name : kHeaders) {
            const std::string seen = CommentOf(PathOf(name));
            if (seen != "Old comment" && seen != "New comment") return name + " gives neither comment: " + seen;
        }
        if (!WriteDataSetComment(Dir().c_str(), kSetId, "Third comment")) return "the next comment was refused";
        for (const std::string& name : kHeaders) {
            if (CommentOf(PathOf(name)) != "Third comment") return "the next comment did not go into " + name;
        }
        return {};
    };
    const testkit::CrashReport report = testkit::CrashEverywhere(run);
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
    EXPECT_GT(report.states, 20u);
}

}  // namespace
