// The database open's remote fetch with the real FTP session, built from a settings block that
// names the server: host, port, user, password, root and site subfolder, passive flag. (Active
// data connections are tried against the scripted server only: pyftpdlib 1.5.7 can lose another
// session's control connection when an active data connection closes.)
#include "storage/remote/ftp_database_fetch_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "storage/recdb/byte_image.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/host_settings.h"
#include "testing/temp_folder.h"
#include "testing/temp_folder_test.h"
#include "tests/ftpkit/ftp_test_servers.h"

namespace {

constexpr int64_t kT1 = 1623053350;  // 2021-06-07 08:09:10 UTC

class FtpDatabaseFetchSessionTest : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        std::string why;
        ASSERT_TRUE(ftptest::LoadServers(servers_, why)) << why;
        settings_ = std::make_unique<HostSettings>();
        database_.SetSettings(settings_.get());
    }

    // The settings of a remote site on 127.0.0.1 at root + subfolder.
    void NameTheSite(int port, const std::string& user, const std::string& root, const std::string& subfolder,
                     uint8_t passive, const std::string& password) {
        uint8_t* s = settings_->Image();
        image::PutText(s, HostSettings::kFtpHost, HostSettings::kFtpHostWidth, "127.0.0.1");
        image::PutText(s, HostSettings::kFtpUser, HostSettings::kFtpUserWidth, user);
        image::PutText(s, HostSettings::kFtpPassword, HostSettings::kFtpPasswordWidth, password);
        image::PutText(s, HostSettings::kFtpRoot, HostSettings::kFtpRootWidth, root);
        image::PutText(s, HostSettings::kSiteSubfolder, HostSettings::kSiteSubfolderWidth, subfolder);
        image::Put<uint8_t>(s, HostSettings::kPassiveFtp, passive);
        image::Put<int32_t>(s, HostSettings::kFtpPort, port);
    }

    ftptest::Servers servers_;
    std::unique_ptr<HostSettings> settings_;
    HostDatabase database_;
};

TEST_F(FtpDatabaseFetchSessionTest, FetchesTheDatabaseFromTheRootTheSettingsName) {
    // Root "/ftp_db_fetch/" and the subfolder join without a separator.
    const std::string subfolder = "site" + ftptest::RunId();
    const std::string remote = "ftp_db_fetch/" + subfolder;
    for (const char* name : {"loggerdb.idx", "loggerdb.001", "zonedb.idx"}) {
        ASSERT_TRUE(ftptest::PutFile(servers_.RemoteWindowsPath(remote + "/" + name), name, kT1));
    }
    NameTheSite(servers_.pyftpdPort, servers_.user, "/ftp_db_fetch/", subfolder, 1, servers_.password);
    std::unique_ptr<DatabaseFetchSession> session = MakeFtpDatabaseFetchSession(database_);
    ASSERT_TRUE(session->Connect());
    EXPECT_EQ(session->DownloadDatabase(PathOf("copy").c_str(), "loggerdb", {}), DatabaseDownload::Replaced);
    // Again: the copy is current, and a caller that would refuse a replacement is not asked.
    int asked = 0;
    const BeforeReplacingFiles refuse = [&](const std::vector<CString>&, const BeginReplacement&) {
        ++asked;
        return false;
    };
    EXPECT_EQ(session->DownloadDatabase(PathOf("copy").c_str(), "loggerdb", refuse), DatabaseDownload::Current);
    EXPECT_EQ(asked, 0);
    // A changed file that the caller will not have replaced fails the download.
    ASSERT_TRUE(ftptest::PutFile(servers_.RemoteWindowsPath(remote + "/loggerdb.001"), "changed", kT1 + 60));
    EXPECT_EQ(session->DownloadDatabase(PathOf("copy").c_str(), "loggerdb", refuse), DatabaseDownload::Failed);
    EXPECT_EQ(asked, 1);
    session->Disconnect();
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("copy\\loggerdb.001")), "loggerdb.001");
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("copy\\loggerdb.idx")), "loggerdb.idx");
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("copy\\loggerdb.001")), "loggerdb.001");
    EXPECT_FALSE(testkit::PathExists(PathOf("copy\\zonedb.idx")));
}

TEST_F(FtpDatabaseFetchSessionTest, APassiveByteOtherThanOneMeansActiveDataConnections) {
    // Against the scripted server, whose log shows PORT (active) or PASV (passive).
    const std::string user = "plain.dbfetch." + ftptest::RunId();
    NameTheSite(servers_.scriptedPort, user, "", "", 0, "any");
    std::unique_ptr<DatabaseFetchSession> session = MakeFtpDatabaseFetchSession(database_);
    ASSERT_TRUE(session->Connect());
    EXPECT_EQ(session->DownloadDatabase(PathOf("copy").c_str(), "first", {}), DatabaseDownload::Replaced);
    session->Disconnect();
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("copy\\first.dat")), "first file, complete\r\n");
    EXPECT_GE(ftptest::CountLogLines(servers_.scriptedLog, {user + " PORT"}), 1);
    EXPECT_EQ(ftptest::CountLogLines(servers_.scriptedLog, {user + " PASV"}), 0);
}

TEST_F(FtpDatabaseFetchSessionTest, AWrongPasswordFailsTheConnect) {
    NameTheSite(servers_.pyftpdPort, servers_.user, "/", "", 1, "Not-The-Password");
    std::unique_ptr<DatabaseFetchSession> session = MakeFtpDatabaseFetchSession(database_);
    EXPECT_FALSE(session->Connect());
    session->Disconnect();
    const std::string xml = testkit::ReadFileBytes(PathOf("FTPConnectError.xml"));
    EXPECT_NE(xml.find("operation=\"Connect\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("Not-The-Password"), std::string::npos) << xml;
}

}  // namespace
