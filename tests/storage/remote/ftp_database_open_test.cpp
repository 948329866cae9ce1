// Opening a database of a remote site's data folder against a real FTP server (pyftpdlib,
// started by the ftp_servers fixture): the database's files are fetched into the data folder
// and read from there; a refused login asks the user and can switch FTP off.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "storage/recdb/byte_image.h"
#include "storage/hostside/host_database.h"
#include "storage/recdb/record_database.h"
#include "testing/scripted_user.h"
#include "testing/temp_folder_test.h"
#include "tests/ftpkit/ftp_test_servers.h"
#include "tests/storage/recdb/database_file_builder.h"
#include "tests/support/words_for_test.h"

namespace {

class FtpDatabaseOpen : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        std::string why;
        ASSERT_TRUE(ftptest::LoadServers(servers_, why)) << why;
        host_.SetSettings(&settings_);
        uint8_t* s = settings_.Image();
        image::PutText(s, HostSettings::kDataFolder, HostSettings::kDataFolderWidth, Dir());
        s[HostSettings::kRemoteSite] = 1;
        image::PutText(s, HostSettings::kFtpHost, HostSettings::kFtpHostWidth, "127.0.0.1");
        image::PutText(s, HostSettings::kFtpUser, HostSettings::kFtpUserWidth, servers_.user);
        image::PutText(s, HostSettings::kFtpPassword, HostSettings::kFtpPasswordWidth, servers_.password);
        image::PutText(s, HostSettings::kFtpRoot, HostSettings::kFtpRootWidth, "/ftp_db_open");
        s[HostSettings::kPassiveFtp] = 1;
        image::Put<int32_t>(s, HostSettings::kFtpPort, servers_.pyftpdPort);
        previousHost_ = CurrentDatabase();
        SetCurrentDatabase(&host_);
        words_.With(testwords::kRemoteFetchWords);

        remote_ = servers_.RemoteWindowsPath("ftp_db_open");
        testkit::RemoveTree(remote_);
        ASSERT_TRUE(CreateDirectoryA(remote_.c_str(), nullptr)) << remote_;
        built_.Add("K1", "one", dbtest::Payload(30, 1)).Add("K2", "two", dbtest::Payload(40, 2));
        ASSERT_TRUE(built_.WriteTo(remote_));
    }
    void TearDown() override {
        SetCurrentDatabase(previousHost_);
        TempFolderTest::TearDown();
    }

    ftptest::Servers servers_;
    HostSettings settings_;
    HostDatabase host_;
    HostDatabase* previousHost_ = nullptr;
    testwords::WordsForTest words_;
    std::string remote_;
    dbtest::DatabaseBuilder built_{"testdb"};
};

TEST_F(FtpDatabaseOpen, FetchesTheFilesIntoTheDataFolderAndReadsThem) {
    testkit::ScriptedUser user;  // no question may come up
    CRecordDatabase db;
    db.Open(Dir().c_str(), "testdb", true, false);
    EXPECT_TRUE(user.MessageBoxes().empty());
    EXPECT_STREQ(db.WorkingFolder(), Dir().c_str());
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("testdb.idx")), built_.Index());
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("testdb.000")), built_.Data());
    char buffer[64];
    ASSERT_EQ(db.ReadAnyVersion("K2", buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer, 40), dbtest::Payload(40, 2));
    EXPECT_EQ(settings_.FtpOffline(), 0);
}

TEST_F(FtpDatabaseOpen, ARefusedLoginAsksAndYesSwitchesFtpOff) {
    image::PutText(settings_.Image(), HostSettings::kFtpPassword, HostSettings::kFtpPasswordWidth, "Not-The-Password");
    testkit::ScriptedUser user;
    user.AnswerMessageBox(IDRETRY).AnswerMessageBox(IDCANCEL).AnswerMessageBox(IDYES);
    CRecordDatabase db;
    db.Open(Dir().c_str(), "testdb", false, false);
    ASSERT_TRUE(user.Done());
    ASSERT_EQ(user.MessageBoxes().size(), 3u);
    EXPECT_EQ(user.MessageBoxes()[0].text, "No connection");
    EXPECT_EQ(user.MessageBoxes()[1].text, "No connection");
    EXPECT_EQ(user.MessageBoxes()[2].text, "Work offline?");
    EXPECT_EQ(settings_.FtpOffline(), 1);
    EXPECT_FALSE(testkit::PathExists(PathOf("testdb.idx")));
    EXPECT_TRUE(testkit::PathExists(PathOf("FTPConnectError.xml")));
}

}  // namespace
