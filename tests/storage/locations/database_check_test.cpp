// The location database check: it writes the key lengths and both versions into the host's
// database object, answers whether the database is usable, and shows its message only when it
// is given a window.
#include <gtest/gtest.h>

#include <windows.h>

#include "classlib/cwin_app.h"
#include "storage/locations/database_check.h"
#include "tests/storage/recdb/database_file_builder.h"
#include "tests/storage/locations/location_test_support.h"
#include "testing/scripted_user.h"

namespace {

using dbtest::DatabaseBuilder;
using dbtest::FloatBytes;

class DatabaseCheck : public loctest::LocationTest {
protected:
    void SetUp() override {
        LocationTest::SetUp();
        // Nine for both lengths and 1 for both versions match no expected case, so each ExpectHost
        // call proves the check overwrote all four values rather than leaving the fixture's.
        host_.SetKeyLengths(9, 9);
        host_.SetVersions(1, 1);
        // A real, visible top-level window is made so a message box's recorded owner can be
        // compared against it; tests that pass nullptr instead expect no box at all.
        owner_ = CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(owner_, nullptr);
    }
    void TearDown() override {
        DestroyWindow(owner_);
        LocationTest::TearDown();
    }
    // The current version is 310 in every case, whatever the file holds, so only the stored
    // version and key lengths vary per test.
    void ExpectHost(int16_t zoneLength, int16_t numberLength, int32_t stored) {
        EXPECT_EQ(host_.ZoneCodeLength(), zoneLength);
        EXPECT_EQ(host_.LocationNumberLength(), numberLength);
        EXPECT_EQ(host_.StoredVersion(), stored);
        EXPECT_EQ(host_.CurrentVersion(), 310);
    }

    HWND owner_ = nullptr;
};

TEST_F(DatabaseCheck, MissingDatabaseWithoutWindowShowsNothing) {
    testkit::ScriptedUser user;
    EXPECT_EQ(CheckLocationDatabase(host_, nullptr), 0);
    // With no "loggerdb" written, the check still fills in lengths 4 and 3 and a stored version of
    // -100.
    ExpectHost(4, 3, -100);
    EXPECT_TRUE(user.MessageBoxes().empty());
}

TEST_F(DatabaseCheck, MissingDatabaseWithWindowShowsWord545) {
    testkit::ScriptedUser user;
    user.AnswerMessageBox(IDOK);
    EXPECT_EQ(CheckLocationDatabase(host_, owner_), 0);
    ExpectHost(4, 3, -100);
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    const testkit::ShownMessageBox& box = user.MessageBoxes()[0];
    EXPECT_EQ(box.owner, owner_);
    EXPECT_EQ(box.text, loctest::kWord545);
    EXPECT_EQ(box.caption, std::string(AppName()));
    EXPECT_EQ(box.icon, testkit::BoxIcon::Stop);
    EXPECT_EQ(box.buttons, (std::vector<int>{IDOK}));
    EXPECT_TRUE(user.Failures().empty());
}

TEST_F(DatabaseCheck, NewerDatabaseShowsWord542WithItsVersion) {
    // A float of 3.2 is read as stored version 320, above the current 310, so the check refuses
    // it; the second call repeats it without a window and must stay silent.
    ASSERT_TRUE(DatabaseBuilder("loggerdb", 5, 2, FloatBytes(3.2f)).WriteTo(Dir()));
    testkit::ScriptedUser user;
    user.AnswerMessageBox(IDOK);
    EXPECT_EQ(CheckLocationDatabase(host_, owner_), 0);
    ExpectHost(5, 2, 320);
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_EQ(user.MessageBoxes()[0].text, "Database version 320 is not supported");

    testkit::ScriptedUser quiet;
    EXPECT_EQ(CheckLocationDatabase(host_, nullptr), 0);
    EXPECT_TRUE(quiet.MessageBoxes().empty());
}

TEST_F(DatabaseCheck, UsableDatabasesReportTheirKeyLengths) {
    struct Case {
        float version;
        int32_t stored;
        int16_t zoneLength, numberLength;
    };
    // The builder always writes lengths 5 and 2, yet versions 2.1 and 1.0 expect 4 and 3, while
    // 2.4 and 3.1 expect the file's 5 and 2; every version up to 310 is accepted.
    for (const Case& c : {Case{3.1f, 310, 5, 2}, Case{2.4f, 240, 5, 2}, Case{2.1f, 210, 4, 3}, Case{1.0f, 100, 4, 3}}) {
        ASSERT_TRUE(DatabaseBuilder("loggerdb", 5, 2, FloatBytes(c.version)).WriteTo(Dir()));
        testkit::ScriptedUser user;
        EXPECT_EQ(CheckLocationDatabase(host_, owner_), 1) << c.version;
        ExpectHost(c.zoneLength, c.numberLength, c.stored);
        EXPECT_TRUE(user.MessageBoxes().empty());
    }
}

TEST_F(DatabaseCheck, DatabaseMessageWordThatIsNoFormatIsShownAsItStands) {
    ASSERT_TRUE(DatabaseBuilder("loggerdb", 4, 3, FloatBytes(4.0f)).WriteTo(Dir()));
    // Word 542 has "%s" but no version is formatted into it; the expected text is the word as
    // written, a space, then 400.
    words_.With(542, "Version %s here");
    testkit::ScriptedUser user;
    user.AnswerMessageBox(IDOK);
    EXPECT_EQ(CheckLocationDatabase(host_, owner_), 0);
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_EQ(user.MessageBoxes()[0].text, "Version %s here 400");
}

}  // namespace
