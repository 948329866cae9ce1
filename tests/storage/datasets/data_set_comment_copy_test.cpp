// A data set's comment goes into both of its header files, one record-file write each. Stopped at
// any moment (testing/write_cut.h: before each change, inside each write at its first 64 bytes,
// every 97th, its last 8 and every page's end), each header gives readers the old comment or the
// new; a copy of the set's files by every route a user's files take gives what the original gives,
// header by header, and takes the next comment into both headers, as the original does.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "classlib/clock.h"
#include "storage/datasets/data_set_comment.h"
#include "storage/recdb/record_file.h"
#include "testing/fake_clock.h"
#include "testing/temp_folder.h"
#include "testing/temp_folder_test.h"
#include "tests/storage/datasets/comment_headers.h"
#include "testing/write_cut.h"
#include "tests/storage/recdb/record_copy_routes.h"

namespace {

using commenttest::CommentOf;
using commenttest::kHeaders;
using commenttest::kSetId;

class DataSetCommentCopyTest : public testkit::TempFolderTest {
protected:
    DataSetCommentCopyTest() : scoped_(clock_) {}

    void Prepare() { ASSERT_TRUE(commenttest::PutHeaders(Dir())); }

    // What is wrong with the set in `folder` after a stop, and with its copies; nothing when all is
    // well.
    std::string Check(const std::string& folder) {
        std::vector<std::string> comments;
        for (const std::string& name : kHeaders) {
            comments.push_back(CommentOf(folder + "\\" + name));
            if (comments.back() != "Old comment" && comments.back() != "New comment") {
                return name + " gives neither comment: " + comments.back();
            }
        }
        for (const recordfile::CopyRouteName& route : recordfile::CopyRoutes()) {
            const std::string target = copies_.File(route.what);
            ::CreateDirectoryA(target.c_str(), nullptr);
            if (std::string failed = recordfile::CopyByRoute(route.route, folder, target, kHeaders, kSetId);
                !failed.empty()) {
                return std::string(route.what) + ": " + failed;
            }
            for (size_t i = 0; i < kHeaders.size(); ++i) {
                const std::string seen = CommentOf(target + "\\" + kHeaders[i]);
                if (seen != comments[i]) {
                    return "a copy by " + std::string(route.what) + " of " + kHeaders[i] + " gives " + seen +
                           ", the original " + comments[i];
                }
            }
            if (std::string fault = NextComment(target); !fault.empty()) {
                return "a copy by " + std::string(route.what) + ": " + fault;
            }
        }
        return NextComment(folder);
    }

    // The next comment goes into both headers of the set in `folder`.
    std::string NextComment(const std::string& folder) {
        if (!WriteDataSetComment(folder.c_str(), kSetId, "Third comment")) return "the next comment was refused";
        for (const std::string& name : kHeaders) {
            if (CommentOf(folder + "\\" + name) != "Third comment") return "the next comment did not go into " + name;
        }
        return {};
    }

    testkit::TempFolder copies_;
    testkit::FakeClock clock_;
    ScopedClock scoped_;
};

TEST_F(DataSetCommentCopyTest, ACopyOfASetWhoseCommentWasStoppedAnywhereGivesWhatTheOriginalGives) {
    Prepare();
    std::vector<testkit::FileChange> changes;
    {
        testkit::ScopedWriteCut record;
        ASSERT_TRUE(WriteDataSetComment(Dir().c_str(), kSetId, "New comment"));
        changes = testkit::WriteCut::Recorded();
    }
    for (const std::string& name : kHeaders) EXPECT_EQ(CommentOf(PathOf(name)), "New comment");

    const std::vector<testkit::StopPoint> points = testkit::StopPoints(changes, 64, 97);
    size_t failed = 0;
    std::string first;
    for (const testkit::StopPoint& point : points) {
        Prepare();
        {
            testkit::ScopedWriteCut stop(point.whole, point.bytes);
            WriteDataSetComment(Dir().c_str(), kSetId, "New comment");
        }
        const std::string fault = Check(Dir());
        if (!fault.empty() && failed++ == 0) first = testkit::Describe(point, changes) + ": " + fault;
    }
    EXPECT_GT(points.size(), 20u);
    EXPECT_EQ(failed, 0u) << failed << " of " << points.size() << " stops fail; the first: " << first;
}

}  // namespace
