// The change stamp ".acl" updated in place: its 16-byte head goes in one write at the file's start,
// within one sector and one page, so neither a kill (which cuts a write at a page's end) nor a power
// cut (at a sector's) can leave part of it; stopped before that write the stamp is as it was, after
// it the head is new and every other byte as it was.
#include "storage/loggerdata/change_stamp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/write_cut.h"
#include "testing/temp_folder_test.h"

namespace {

using ChangeStampTest = testkit::TempFolderTest;

TEST_F(ChangeStampTest, TheHeadGoesInOneWriteAndAStopLeavesTheStampOldOrNew) {
    const std::string path = PathOf("RAB01012.acl");
    std::string before(40, '\x07');
    before[0] = 0;
    std::string after = before;
    after[0] = static_cast<char>(0xFF);
    const int32_t now = 1710504000;
    after.replace(12, 4, std::string(reinterpret_cast<const char*>(&now), 4));
    ASSERT_TRUE(testkit::WriteFileBytes(path, before));
    std::vector<testkit::FileChange> changes;
    {
        testkit::ScopedWriteCut record;
        ASSERT_TRUE(UpdateChangeStamp(path.c_str(), now));
        changes = testkit::WriteCut::Recorded();
    }
    EXPECT_EQ(testkit::ReadFileBytes(path), after);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, testkit::FileChange::Kind::kWrite);
    EXPECT_EQ(changes[0].position, 0u);
    EXPECT_EQ(changes[0].size, 16u);

    ASSERT_TRUE(testkit::WriteFileBytes(path, before));
    {
        testkit::ScopedWriteCut stop(0, 0);
        UpdateChangeStamp(path.c_str(), now);
        EXPECT_TRUE(testkit::WriteCut::Stopped());
    }
    EXPECT_EQ(testkit::ReadFileBytes(path), before);
}

}  // namespace
