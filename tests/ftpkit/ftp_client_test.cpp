// The FTP client against real servers: pyftpdlib for the normal paths, the scripted server for
// refusals, broken transfers, failing listings and stalls.
#include <winsock2.h>  // before any header that brings in windows.h

#include "ftpkit/ftp_client.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "testing/temp_folder.h"
#include "testing/temp_folder_test.h"
#include "tests/ftpkit/ftp_test_servers.h"

namespace {

// Seconds since the Unix epoch, passed to PutRemote as a file's modification time; the listing
// test expects exactly these date and time fields back from the client.
constexpr int64_t kJune2021 = 1623053350;  // 2021-06-07 08:09:10 UTC

// The test's name and the run's id (folders and log lines of runs never mix).
std::string TestName() {
    // Joins the gtest name, a "-" and RunId(), e.g. "FoldersAreChangedCreatedAndRead-<id>"; the
    // remote folder path and the scripted user name are both built from it, so it must give the
    // same text on every call within one test.
    return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + ftptest::RunId();
}

// Each test gets a temp folder from TempFolderTest (reached through PathOf), the server details
// from LoadServers, and an empty remote folder of its own in the pyftpdlib tree.
class FtpClientTest : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        // The base SetUp runs first so the temp folder exists before any PathOf call.
        TempFolderTest::SetUp();
        std::string why;
        // A failed load stops the test here, and why carries the reason into the failure message.
        ASSERT_TRUE(ftptest::LoadServers(servers_, why)) << why;
        // Each test has its own folder in the served tree, so test programs may run side by side.
        remote_ = "ftp_client_test/" + TestName();
        // Remove, then create: a folder left over from a run with the same name starts empty
        // again, which checks such as GetDirCount() == 0 rely on.
        testkit::RemoveTree(servers_.RemoteWindowsPath(remote_));
        ftptest::MakeFolders(servers_.RemoteWindowsPath(remote_));
    }

    // A client for pyftpdlib, connected and inside the test's remote folder.
    std::unique_ptr<CFtpClient> ConnectedToTree(const FtpTimeouts& timeouts = FtpTimeouts()) {
        auto client = std::make_unique<CFtpClient>(timeouts);
        client->SetHostname("127.0.0.1");
        client->SetUsername(servers_.user.c_str());
        client->SetPassword(servers_.password.c_str());
        client->SetPort(servers_.pyftpdPort);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; a failed connect still returns the client, and the calling test then fails at its
        // own checks.
        EXPECT_TRUE(client->Connect());
        // From here on, relative remote names in the tests resolve under the test's own folder.
        EXPECT_TRUE(client->ChangeRemoteDir(remote_.c_str()));
        return client;
    }

    // A client for the scripted server; the user name picks its behaviour, the test's name
    // tells this test's commands apart in the server's log.
    std::unique_ptr<CFtpClient> Scripted(const std::string& scenario, const FtpTimeouts& timeouts = FtpTimeouts()) {
        auto client = std::make_unique<CFtpClient>(timeouts);
        client->SetHostname("127.0.0.1");
        // The user name carries both the scenario and the test, e.g. "plain.client.<TestName>";
        // ScriptedCommands searches the log for this same text.
        client->SetUsername(ScriptedUser(scenario).c_str());
        client->SetPassword("any");
        client->SetPort(servers_.scriptedPort);
        // Returned unconnected, because several tests expect Connect itself to fail or set options
        // such as SetPassive before connecting.
        return client;
    }
    std::string ScriptedUser(const std::string& scenario) const { return scenario + ".client." + TestName(); }
    int ScriptedCommands(const std::string& scenario, const std::string& command) const {
        // Searches the scripted log for "<user> <command>", e.g. "plain.client.<TestName> RETR",
        // so commands from other tests and other scenarios are not counted.
        return ftptest::CountLogLines(servers_.scriptedLog, {ScriptedUser(scenario) + " " + command});
    }

    void PutRemote(const std::string& name, const std::string& bytes, int64_t utcSeconds) {
        // Writes the file straight into the served tree through its Windows path, not over FTP,
        // and stamps it with the given modification time.
        ASSERT_TRUE(ftptest::PutFile(servers_.RemoteWindowsPath(remote_ + "/" + name), bytes, utcSeconds));
    }

    // Keeps an error log for the fixture's xmllint check.
    void KeepForXmlCheck(const std::string& path) {
        // The file name includes TestName, so each test keeps its own copy; the FALSE argument
        // lets CopyFileA overwrite an earlier copy.
        const std::string kept = servers_.errorLogDir + "\\ftp_client_test." + TestName() + ".xml";
        EXPECT_TRUE(CopyFileA(path.c_str(), kept.c_str(), FALSE));
    }

    // Filled once by SetUp and read by every helper below.
    ftptest::Servers servers_;
    // Relative to the served root and without a leading slash; GetCurrentRemoteDir reports the
    // same folder as "/" + remote_.
    std::string remote_;
};

// A default-built client is not connected and Disconnect returns false. Two rounds show that the
// same object connects again after a Disconnect: each connect starts at "/", and each disconnect
// leaves an empty current folder.
TEST_F(FtpClientTest, ConnectsLogsInAndDisconnectsMoreThanOnce) {
    CFtpClient client;
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.Disconnect());
    client.SetHostname("127.0.0.1");
    client.SetUsername(servers_.user.c_str());
    client.SetPassword(servers_.password.c_str());
    client.SetPort(servers_.pyftpdPort);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(client.Connect()) << "round " << round;
        EXPECT_TRUE(client.IsConnected());
        EXPECT_EQ(client.GetCurrentRemoteDir(), "/");
        EXPECT_TRUE(client.Disconnect());
        EXPECT_FALSE(client.IsConnected());
        EXPECT_EQ(client.GetCurrentRemoteDir(), "") << "nothing without a connection";
    }
}

// The login uses a wrong password against pyftpdlib. The saved XML must name the host, the port,
// the user, the 530 reply and the proxy host, port and user, but must contain neither the login
// password nor the proxy password.
TEST_F(FtpClientTest, ARefusedLoginLeavesAnXmlLogWithoutEitherPassword) {
    CFtpClient client;
    client.SetHostname("127.0.0.1");
    client.SetUsername(servers_.user.c_str());
    client.SetPassword("Wrong-Pw-77");
    client.SetPort(servers_.pyftpdPort);
    client.SetProxyHostname("10.0.0.9");
    client.SetProxyPort(3128);
    client.SetProxyUsername("proxyuser");
    client.SetProxyPassword("Proxy-Pw-88");
    EXPECT_FALSE(client.Connect());
    EXPECT_FALSE(client.IsConnected());

    ASSERT_TRUE(client.SaveLastError("FTPConnectError.xml"));
    const std::string xml = testkit::ReadFileBytes(PathOf("FTPConnectError.xml"));
    EXPECT_NE(xml.find("operation=\"Connect\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Host>127.0.0.1</Host>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Port>" + std::to_string(servers_.pyftpdPort) + "</Port>"), std::string::npos);
    EXPECT_NE(xml.find("<User>" + servers_.user + "</User>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<ServerReply>530"), std::string::npos) << xml;
    EXPECT_NE(xml.find("host=\"10.0.0.9\" port=\"3128\" user=\"proxyuser\""), std::string::npos);
    EXPECT_EQ(xml.find("Wrong-Pw-77"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("Proxy-Pw-88"), std::string::npos) << xml;
    // Keeps this document so the fixture's xmllint check can run on it.
    KeepForXmlCheck(PathOf("FTPConnectError.xml"));
}

// The "refuse" scenario sends back a reply that contains the password. The log must show **** in
// its place, escape <, &, ", ' and > as entities, and turn the reply's single byte 0xE9 into its
// two-byte UTF-8 form.
TEST_F(FtpClientTest, AReplyThatEchoesThePasswordIsScrubbedAndKeptWellFormed) {
    auto client = Scripted("refuse");
    client->SetPassword("Echo-Me-99");
    EXPECT_FALSE(client->Connect());
    ASSERT_TRUE(client->SaveLastError("FTPConnectError.xml"));
    const std::string xml = testkit::ReadFileBytes(PathOf("FTPConnectError.xml"));
    EXPECT_EQ(xml.find("Echo-Me-99"), std::string::npos) << xml;
    EXPECT_NE(xml.find("with password **** &lt;&amp;&quot;&apos;&gt; ??"), std::string::npos) << xml;
    EXPECT_NE(xml.find("\xc3\xa9"), std::string::npos) << "the reply's 0xE9 as UTF-8";
    KeepForXmlCheck(PathOf("FTPConnectError.xml"));
}

TEST_F(FtpClientTest, NoServerAtThePortFailsTheConnect) {
    WSADATA wsa;
    // Winsock is started here only for the raw socket that finds a free port.
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    // The zeroed sin_port asks the system for any free loopback port; getsockname then reads back
    // the port that was chosen.
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // The socket is closed without ever listening, so a connect to that port is refused.
    closesocket(s);  // the port is now free and nobody listens there
    WSACleanup();

    CFtpClient client;
    client.SetHostname("127.0.0.1");
    // sin_port is in network byte order; ntohs gives the number SetPort expects.
    client.SetPort(ntohs(address.sin_port));
    EXPECT_FALSE(client.Connect());
    EXPECT_FALSE(client.IsConnected());
    ASSERT_TRUE(client.SaveLastError("log.xml"));
    // Only checks that an Error element exists, so any error code for the refused connect passes.
    EXPECT_NE(testkit::ReadFileBytes(PathOf("log.xml")).find("<Error code="), std::string::npos);
}

// The pattern is case-sensitive: b.DAT and d.txt are left out, and the folder c.dat matches, so
// two entries are expected. The test does not rely on listing order; byName maps each name to its
// index.
TEST_F(FtpClientTest, ListsTheMatchingEntriesWithFolderFlagSizeAndExactTime) {
    PutRemote("a.dat", "12345", kJune2021);
    PutRemote("b.DAT", "xx", kJune2021);
    PutRemote("d.txt", "xx", kJune2021);
    ftptest::MakeFolders(servers_.RemoteWindowsPath(remote_ + "/c.dat"));
    auto client = ConnectedToTree();
    client->SetListPattern("*.dat");
    ASSERT_EQ(client->GetDirCount(), 2);

    std::map<std::string, int> byName;
    for (int i = 0; i < 2; ++i) byName[client->GetFilename(i).str()] = i;
    ASSERT_EQ(byName.count("a.dat"), 1u);
    ASSERT_EQ(byName.count("c.dat"), 1u);
    const int file = byName["a.dat"];
    EXPECT_FALSE(client->GetIsDirectory(file));
    EXPECT_TRUE(client->GetIsDirectory(byName["c.dat"]));
    // Five bytes, the length of "12345".
    EXPECT_EQ(client->GetSize(file), 5);
    SYSTEMTIME t{};
    // The time read back must equal kJune2021 to the second.
    ASSERT_TRUE(client->GetLastModifiedTime(file, t));
    EXPECT_EQ(t.wYear, 2021);
    EXPECT_EQ(t.wMonth, 6);
    EXPECT_EQ(t.wDay, 7);
    EXPECT_EQ(t.wHour, 8);
    EXPECT_EQ(t.wMinute, 9);
    EXPECT_EQ(t.wSecond, 10) << "exact to the second";

    // Indexes outside 0..count-1, such as 2 or -1, give an empty name, false, a size of 0 and no
    // time.
    EXPECT_EQ(client->GetFilename(2), "");
    EXPECT_FALSE(client->GetIsDirectory(-1));
    EXPECT_EQ(client->GetSize(2), 0);
    EXPECT_FALSE(client->GetLastModifiedTime(2, t));
}

// In the "nomdtm" scenario, GetLastModifiedTime still succeeds for both entries by using the
// listing's date, and the log must hold exactly one MDTM command for both calls.
TEST_F(FtpClientTest, ServersWithoutMdtmAreAskedOnceAndTheListingTimeStands) {
    auto client = Scripted("nomdtm");
    ASSERT_TRUE(client->Connect());
    client->SetListPattern("*.dat");
    ASSERT_EQ(client->GetDirCount(), 2);
    SYSTEMTIME first{}, second{};
    EXPECT_TRUE(client->GetLastModifiedTime(0, first));
    EXPECT_TRUE(client->GetLastModifiedTime(1, second));
    EXPECT_EQ(first.wYear, 2020);  // the listing's "Jan 02  2020"
    EXPECT_EQ(first.wMonth, 1);
    EXPECT_EQ(first.wDay, 2);
    EXPECT_EQ(ScriptedCommands("nomdtm", "MDTM"), 1);
}

// An empty folder gives a count of 0, while the "badlist" scenario's refused listing gives -1, so
// the two can be told apart; no entries come out of a failed listing.
TEST_F(FtpClientTest, AnEmptyFolderListsNothingAndARefusedListingIsMinusOne) {
    auto client = ConnectedToTree();
    client->SetListPattern("*");
    EXPECT_EQ(client->GetDirCount(), 0);

    auto refusing = Scripted("badlist");
    ASSERT_TRUE(refusing->Connect());
    refusing->SetListPattern("*");
    EXPECT_EQ(refusing->GetDirCount(), -1);
    EXPECT_EQ(refusing->GetFilename(0), "");
    EXPECT_TRUE(refusing->IsConnected()) << "a refused listing keeps the connection";
}

// The listing is fetched when the pattern is set and then kept: a file added later only shows up
// after SetListPattern is called again.
TEST_F(FtpClientTest, EverySetPatternListsAfresh) {
    PutRemote("one.dat", "1", kJune2021);
    auto client = ConnectedToTree();
    client->SetListPattern("*");
    EXPECT_EQ(client->GetDirCount(), 1);
    PutRemote("two.dat", "2", kJune2021);
    EXPECT_EQ(client->GetDirCount(), 1) << "the listing stands until the pattern is set";
    client->SetListPattern("*");
    EXPECT_EQ(client->GetDirCount(), 2);
}

// CreateRemoteDir then ChangeRemoteDir into "missing"; the current folder is reported as an
// absolute path, and ".." goes back up. A second create of an existing folder returns false.
TEST_F(FtpClientTest, FoldersAreChangedCreatedAndRead) {
    auto client = ConnectedToTree();
    EXPECT_FALSE(client->ChangeRemoteDir("missing"));
    EXPECT_TRUE(client->CreateRemoteDir("missing"));
    EXPECT_TRUE(client->ChangeRemoteDir("missing"));
    EXPECT_EQ(client->GetCurrentRemoteDir(), ("/" + remote_ + "/missing").c_str());
    EXPECT_TRUE(testkit::PathExists(servers_.RemoteWindowsPath(remote_ + "/missing")));
    EXPECT_TRUE(client->ChangeRemoteDir(".."));
    EXPECT_EQ(client->GetCurrentRemoteDir(), ("/" + remote_).c_str());
    EXPECT_FALSE(client->CreateRemoteDir("missing")) << "it is there now";
}

TEST_F(FtpClientTest, DownloadsTheWholeFileInBinaryOverAnOlderLocalFile) {
    std::string bytes;
    // 7919 is odd, so i * 7919 mod 256 takes every byte value once in each run of 256 consecutive
    // i; e.g. i = 1 gives 7919 - 30 * 256 = 239.
    for (unsigned i = 0; i < 300000; ++i) bytes += static_cast<char>((i * 7919u) % 256u);
    // The carriage returns and line feeds would be rewritten by an ASCII-mode transfer, so an
    // exact match shows the file came down in binary.
    bytes += "\r\n\n\r\0end";
    PutRemote("big.bin", bytes, kJune2021);
    // The existing local file is shorter than the download and must be replaced completely.
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("big.bin"), "old local copy"));
    auto client = ConnectedToTree();
    EXPECT_TRUE(client->GetFile("big.bin", PathOf("big.bin").c_str()));
    EXPECT_TRUE(testkit::ReadFileBytes(PathOf("big.bin")) == bytes) << "byte for byte";
}

// A missing remote file returns false, leaves no local file and keeps the connection. In the
// "dropdata" scenario the data connection breaks during second.dat; no partial file may remain,
// and first.dat must still download afterwards.
TEST_F(FtpClientTest, AFailedDownloadLeavesNoLocalFile) {
    auto client = ConnectedToTree();
    EXPECT_FALSE(client->GetFile("missing.dat", PathOf("missing.dat").c_str()));
    EXPECT_FALSE(testkit::PathExists(PathOf("missing.dat")));
    EXPECT_TRUE(client->IsConnected());

    auto dropping = Scripted("dropdata");
    ASSERT_TRUE(dropping->Connect());
    EXPECT_FALSE(dropping->GetFile("second.dat", PathOf("second.dat").c_str()));
    EXPECT_FALSE(testkit::PathExists(PathOf("second.dat")));
    EXPECT_TRUE(dropping->GetFile("first.dat", PathOf("first.dat").c_str()))
        << "a broken data connection leaves the control connection usable";
}

// In the "dropall" scenario the whole connection is lost, so the failed transfer leaves no file
// and the later GetFile fails as well.
TEST_F(FtpClientTest, ADroppedConnectionFailsTheTransferAndEveryOneAfter) {
    auto client = Scripted("dropall");
    ASSERT_TRUE(client->Connect());
    EXPECT_FALSE(client->GetFile("second.dat", PathOf("second.dat").c_str()));
    EXPECT_FALSE(testkit::PathExists(PathOf("second.dat")));
    EXPECT_FALSE(client->GetFile("first.dat", PathOf("first.dat").c_str()));
    EXPECT_FALSE(testkit::PathExists(PathOf("first.dat")));
}

// Names with CR or LF are refused before any command is sent: the log must show no DELE, MKD or
// RMD, and exactly one RETR, which comes from the plain GetFile.
TEST_F(FtpClientTest, ALineBreakInANameNeverReachesTheServer) {
    auto client = Scripted("plain");
    ASSERT_TRUE(client->Connect());
    EXPECT_FALSE(client->GetFile("first.dat\r\nDELE first.dat", PathOf("x").c_str()));
    EXPECT_FALSE(client->ChangeRemoteDir("sub\nMKD evil"));
    EXPECT_FALSE(client->CreateRemoteDir("sub\rRMD x"));
    EXPECT_TRUE(client->GetFile("first.dat", PathOf("first.dat").c_str()));
    EXPECT_EQ(ScriptedCommands("plain", "DELE"), 0);
    EXPECT_EQ(ScriptedCommands("plain", "MKD"), 0);
    EXPECT_EQ(ScriptedCommands("plain", "RMD"), 0);
    EXPECT_EQ(ScriptedCommands("plain", "RETR"), 1);
}

// The idle limit of 1500 ms is far below the connect and reply limits, so the transfer's idle
// timer is the one that fires; after the timeout the client is no longer connected, and the log
// names that limit.
TEST_F(FtpClientTest, AStalledTransferTimesOutAndDropsTheConnection) {
    FtpTimeouts quick;
    quick.connectMs = 10000;
    quick.replyMs = 10000;
    quick.transferIdleMs = 1500;
    auto client = Scripted("stall", quick);
    ASSERT_TRUE(client->Connect());
    EXPECT_FALSE(client->GetFile("second.dat", PathOf("second.dat").c_str()));
    EXPECT_FALSE(client->IsConnected());
    ASSERT_TRUE(client->SaveLastError("log.xml"));
    const std::string xml = testkit::ReadFileBytes(PathOf("log.xml"));
    EXPECT_NE(xml.find("operation=\"GetFile\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("no answer within 1500 ms"), std::string::npos) << xml;
}

// connectMs covers both connecting and logging in. The server received PASS but never answers it,
// so Connect fails after 1500 ms, and the password must not appear in the log.
TEST_F(FtpClientTest, ALoginThatIsNeverAnsweredTimesOut) {
    FtpTimeouts quick;
    quick.connectMs = 1500;
    auto client = Scripted("slowlogin", quick);
    client->SetPassword("Slow-Pw-12");
    EXPECT_FALSE(client->Connect());
    EXPECT_FALSE(client->IsConnected());
    EXPECT_EQ(ScriptedCommands("slowlogin", "PASS"), 1) << "the server had the login";
    ASSERT_TRUE(client->SaveLastError("log.xml"));
    const std::string xml = testkit::ReadFileBytes(PathOf("log.xml"));
    EXPECT_NE(xml.find("operation=\"Connect\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("no connection and login within 1500 ms"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("Slow-Pw-12"), std::string::npos) << xml;
    KeepForXmlCheck(PathOf("log.xml"));
}

// With SetPassive(false) before Connect, the listing must use PORT and never PASV. Turning passive
// on while connected logs in again (two USER lines), stays in /sub, and the next transfer uses
// PASV exactly once.
TEST_F(FtpClientTest, TheChosenDataConnectionModeIsUsed) {
    auto client = Scripted("plain");
    client->SetPassive(false);
    ASSERT_TRUE(client->Connect());
    client->SetListPattern("*");
    EXPECT_EQ(client->GetDirCount(), 2);
    EXPECT_GE(ScriptedCommands("plain", "PORT"), 1);
    EXPECT_EQ(ScriptedCommands("plain", "PASV"), 0);

    // A change while connected opens the connection again and returns to the folder.
    ASSERT_TRUE(client->ChangeRemoteDir("sub"));
    client->SetPassive(true);
    EXPECT_TRUE(client->IsConnected());
    EXPECT_EQ(client->GetCurrentRemoteDir(), "/sub");
    EXPECT_TRUE(client->GetFile("first.dat", PathOf("first.dat").c_str()));
    EXPECT_EQ(ScriptedCommands("plain", "PASV"), 1);
    EXPECT_EQ(ftptest::CountLogLines(servers_.scriptedLog, {"USER " + ScriptedUser("plain")}), 2) << "logged in twice";
}

TEST_F(FtpClientTest, NamesAreListedAsTheServerSentThem) {
    // The client does not judge names; the remote fetch does, before any becomes a path.
    auto client = Scripted("hostile");
    ASSERT_TRUE(client->Connect());
    client->SetListPattern("*");
    std::map<std::string, bool> names;
    // GetDirCount is called on each pass; it returns the listing kept since SetListPattern, so no
    // new listing is fetched.
    for (int i = 0; i < client->GetDirCount(); ++i) names[client->GetFilename(i).str()] = true;
    EXPECT_TRUE(names.count("../escape.dat"));
    EXPECT_TRUE(names.count("a/b.dat"));
    EXPECT_TRUE(names.count("/abs.dat"));
    EXPECT_TRUE(names.count("CONOUT$"));
    EXPECT_TRUE(names.count("good.dat"));
}

}  // namespace
