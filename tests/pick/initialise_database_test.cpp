// The database check export: it checks the data folder's location database, writes the key
// lengths and versions into the host's object, shows no message, and puts up the please-wait
// box only while a remote site's database is checked.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "pick/entry/dorvane_app.h"
#include "pick/entry/call_state.h"
#include "pick/entry/exports.h"
#include "resources/resource_ids.h"
#include "storage/hostside/word_table.h"
#include "tests/pick/pick_test_support.h"
#include "tests/storage/recdb/database_file_builder.h"

namespace {

using dbtest::DatabaseBuilder;
using dbtest::FloatBytes;
using testkit::ScriptedUser;

class InitialiseDatabase : public picktest::PickFixture {
protected:
    void SetUp() override {
        PickFixture::SetUp();
        host_.SetKeyLengths(9, 9);
        host_.SetVersions(1, 1);
    }
    int Check() {
        const HostContext context{{7, 7, 7, 7, 7}};
        return DorvaneDLLInitialiseDatabase(&context, nullptr, &host_);
    }
};

TEST_F(InitialiseDatabase, LocalDatabasesByVersion) {
    struct Case {
        const char* name;
        bool write;
        float version;
        int result;
        int32_t stored;
        int16_t zoneLength;
        int16_t numberLength;
    };
    const Case cases[] = {
        {"version 3.10", true, 3.1f, 1, 310, 5, 2},
        {"version 3.20", true, 3.2f, 0, 320, 5, 2},
        {"no database", false, 0, 0, -100, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(PathOf("loggerdb.idx").c_str());
        DeleteFileA(PathOf("loggerdb.nmx").c_str());
        DeleteFileA(PathOf("loggerdb.000").c_str());
        if (c.write) {
            ASSERT_TRUE(DatabaseBuilder("loggerdb", 5, 2, FloatBytes(c.version)).WriteTo(Dir()));
        }
        ScriptedUser user;
        EXPECT_EQ(Check(), c.result);
        EXPECT_EQ(host_.StoredVersion(), c.stored);
        EXPECT_EQ(host_.CurrentVersion(), 310);
        EXPECT_EQ(host_.ZoneCodeLength(), c.zoneLength);
        EXPECT_EQ(host_.LocationNumberLength(), c.numberLength);
        // A local database: no please-wait box, and no message either way.
        EXPECT_TRUE(user.Dialogs().empty());
        EXPECT_TRUE(user.MessageBoxes().empty());
        ExpectNoFailures(user);
    }
}

TEST_F(InitialiseDatabase, RunsItsOwnFrame) {
    ASSERT_TRUE(DatabaseBuilder("loggerdb", 4, 3).WriteTo(Dir()));
    EXPECT_EQ(Check(), 1);
    EXPECT_EQ(GetHostContext()->words[0], 7u);
    EXPECT_EQ(CurrentDatabase(), &host_);
    EXPECT_EQ(ExportNestingCount(), 0);
    EXPECT_EQ(CurrentWordTable(), nullptr);
    EXPECT_EQ(DorvaneDLLInitialiseDatabase(nullptr, nullptr, nullptr), 0);  // no database object
}

// An object that names no settings block (all zeros, or only its settings pointer null) gets 0
// before anything is read or written: its key lengths and versions stay the host's, no call
// is opened and the host context is not taken over.
TEST_F(InitialiseDatabase, AnObjectWithoutSettingsIsRefusedUntouched) {
    ASSERT_TRUE(DatabaseBuilder("loggerdb", 4, 3).WriteTo(Dir()));
    const HostContext before = *GetHostContext();
    const HostContext other{{8, 8, 8, 8, 8}};
    HostDatabase zeros;
    HostDatabase noSettings;
    std::memset(noSettings.Image(), 0x5C, HostDatabase::kSize);
    noSettings.SetSettings(nullptr);
    for (HostDatabase* database : {&zeros, &noSettings}) {
        const std::vector<uint8_t> bytes(database->Image(), database->Image() + HostDatabase::kSize);
        ScriptedUser user;
        EXPECT_EQ(DorvaneDLLInitialiseDatabase(&other, nullptr, database), 0);
        EXPECT_EQ(std::vector<uint8_t>(database->Image(), database->Image() + HostDatabase::kSize), bytes);
        EXPECT_EQ(GetHostContext()->words[0], before.words[0]);
        EXPECT_EQ(ExportNestingCount(), 0);
        EXPECT_TRUE(user.Dialogs().empty());
        EXPECT_TRUE(user.MessageBoxes().empty());
    }
    // The host's good object right after: checked as usual.
    EXPECT_EQ(Check(), 1);
    EXPECT_EQ(host_.ZoneCodeLength(), 4);
}

TEST_F(InitialiseDatabase, ARemoteSiteShowsThePleaseWaitBoxWhileItChecks) {
    ASSERT_TRUE(DatabaseBuilder("loggerdb", 4, 3).WriteTo(Dir()));
    SetByte(HostSettings::kRemoteSite, 1);
    SetByte(HostSettings::kFtpOffline, 1);  // FTP off: the local copy is checked
    ScriptedUser user;
    EXPECT_EQ(Check(), 1);
    ASSERT_EQ(user.Dialogs().size(), 1u);
    EXPECT_EQ(user.Dialogs()[0].templateId, static_cast<UINT>(IDD_UPDATEING));
    EXPECT_TRUE(user.Dialogs()[0].ended);  // gone again before the export returned
    EXPECT_FALSE(IsWindow(user.Dialogs()[0].window));
    EXPECT_TRUE(user.MessageBoxes().empty());
}

}  // namespace
