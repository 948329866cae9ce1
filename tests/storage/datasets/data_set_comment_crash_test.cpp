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
#include "tests/storage/recdb/record_file_builder.h"

namespace {

using recordfile::File;
using recordfile::Payload;
using recordfile::Record;

constexpr char kSetId[] = "A0001";
const std::vector<std::string> kHeaders = {"A0001001.D1H", "A0001001.D2H"};

std::string CommentRecord(std::string text) {
    text.resize(41, '\0');
    return Record(4, 0, text);
}

// The comment a reader gets from a header, or "<none>".
std::string CommentOf(const std::string& path) {
    char buffer[41] = {};
    if (ReadRecord(path.c_str(), 4, 0, buffer, 1, 41, true) != 41) return "<none>";
    return std::string(buffer);
}

class DataSetCommentCrashTest : public testkit::TempFolderTest {
protected:
    DataSetCommentCrashTest() : scoped_(clock_) {}

    testkit::FakeClock clock_;
    ScopedClock scoped_;
};

TEST_F(DataSetCommentCrashTest, ACommentCutByAPowerCutLeavesEachHeaderOldOrNew) {
    testkit::CrashRun run;
    run.folder = Dir();
    run.prepare = [&] {
        for (const std::string& name : kHeaders) {
            ASSERT_TRUE(testkit::WriteFileBytes(
                PathOf(name), File({Record(7, 0, Payload(3000, 'k')), CommentRecord("Old comment"),
                                    Record('A', 1, Payload(6, 't'))})));
        }
    };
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
