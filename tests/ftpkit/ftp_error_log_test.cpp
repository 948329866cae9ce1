/*
 * Checks CFtpErrorLog, which keeps only the most recently recorded failure together with the
 * connection context it was recorded with. ToXml renders that failure as an XML document: strings
 * in the secrets list are replaced by ****, markup characters are escaped, control bytes become
 * '?' and the byte 0xE9 is written in UTF-8. With nothing recorded, the document is just an empty
 * root element. Save writes the same bytes as ToXml, fails when the folder is missing, and a save
 * that is cut short leaves either the old file or the new one, whole.
 */
#include "ftpkit/ftp_error_log.h"

#include <gtest/gtest.h>

#include <wininet.h>

#include <string>

#include "classlib/clock.h"
#include "testing/fake_clock.h"
#include "testing/stop_everywhere.h"
#include "testing/temp_folder.h"
#include "tests/ftpkit/ftp_test_servers.h"

namespace {

// Each field tests a different escape: markup in the host, a control byte in the user, and both
// kinds of quote in the proxy user.
FtpLogContext HostileContext() {
    FtpLogContext context;
    context.host = "ftp.example<&>";
    context.port = 2121;
    context.user = "site\x01user";
    context.passive = false;
    context.proxyHost = "10.1.2.3";
    context.proxyPort = 8080;
    context.proxyUser = "proxy\"user'";
    return context;
}

TEST(FtpErrorLogTest, WithoutAFailureTheLogIsAnEmptyDocument) {
    const CFtpErrorLog log;
    EXPECT_FALSE(log.HasFailure());
    // An exact match: the XML declaration and an empty FtpErrorLog element, each line ending in
    // CRLF.
    EXPECT_EQ(log.ToXml({}), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<FtpErrorLog/>\r\n");
}

TEST(FtpErrorLogTest, TheLastFailureIsWrittenEscapedAndWithoutSecrets) {
    testkit::FakeClock clock(1700000000);  // 2023-11-14 22:13:20 UTC
    // With the fake clock in place, the timeUtc attribute is the fixed moment given above.
    ScopedClock scoped(clock);
    CFtpErrorLog log;
    FtpFailure earlier;
    earlier.operation = "ChangeRemoteDir";
    log.Record(HostileContext(), earlier);
    FtpFailure failure;
    failure.operation = "Connect";
    failure.argument = "R0012001 & <sub>";
    failure.error = ERROR_INTERNET_LOGIN_FAILURE;
    failure.serverReply = "530 bad password s3cr&t for user, proxy pr0xy-pw \x07 caf\xe9";
    failure.note = "]]> -- <!-- -->";
    log.Record(HostileContext(), failure);

    const std::string xml = log.ToXml({"s3cr&t", "pr0xy-pw", ""});
    EXPECT_EQ(xml.find("s3cr"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("pr0xy"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("ChangeRemoteDir"), std::string::npos) << "only the last failure";
    EXPECT_NE(xml.find("operation=\"Connect\" timeUtc=\"2023-11-14T22:13:20Z\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Host>ftp.example&lt;&amp;&gt;</Host>"), std::string::npos) << xml;
    // The \x01 byte in the user name comes out as '?'.
    EXPECT_NE(xml.find("<User>site?user</User>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Passive>false</Passive>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Proxy host=\"10.1.2.3\" port=\"8080\" user=\"proxy&quot;user&apos;\""), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<Argument>R0012001 &amp; &lt;sub&gt;</Argument>"), std::string::npos);
    // 12015 is the numeric value of ERROR_INTERNET_LOGIN_FAILURE, written as a decimal attribute.
    EXPECT_NE(xml.find("<Error code=\"12015\""), std::string::npos) << xml;
    // Both secrets are masked, \x07 becomes '?', and the byte 0xE9 becomes the two bytes C3 A9.
    EXPECT_NE(xml.find("530 bad password **** for user, proxy **** ? caf\xc3\xa9"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Note>]]&gt; -- &lt;!-- --&gt;</Note>"), std::string::npos) << xml;

    // The same document on disk, for the fixture's xmllint check.
    ftptest::Servers servers;
    std::string why;
    ASSERT_TRUE(ftptest::LoadServers(servers, why)) << why;
    const std::string path = servers.errorLogDir + "\\error_log_unit.xml";
    ASSERT_TRUE(log.Save(path.c_str(), {"s3cr&t", "pr0xy-pw"}));
    // What is saved on disk must equal the document from ToXml byte for byte.
    EXPECT_EQ(testkit::ReadFileBytes(path), xml);
}

TEST(FtpErrorLogTest, SavingIntoAMissingFolderFails) {
    CFtpErrorLog log;
    testkit::TempFolder folder;
    // Save does not create the folder, so writing into a folder that does not exist returns false.
    EXPECT_FALSE(log.Save(folder.File("no-such-folder\\log.xml").c_str(), {}));
}

// Saved over an earlier log and stopped anywhere: the log of before or the new one, whole; the next
// save leaves the new one alone.
TEST(FtpErrorLogTest, ASaveStoppedAnywhereLeavesTheOldLogOrTheNewOne) {
    testkit::TempFolder folder;
    const std::string path = folder.File("FTPConnectError.xml");
    CFtpErrorLog log;
    FtpLogContext context;
    context.host = "ftp.example";
    log.Record(context, FtpFailure{"Connect", "", 12029, "", ""});
    const std::string old = "<?xml version=\"1.0\"?><FtpErrorLog>the earlier failure</FtpErrorLog>\r\n";
    const std::string written = log.ToXml({});
    // Each run puts the old log in place, interrupts a Save at some point, and then checks the
    // result. The file must hold either the old bytes or the whole new document, and a further
    // Save must leave only that one file, holding the new log.
    const testkit::StopReport report = testkit::StopEverywhere({
        [&] {
            testkit::PutSnapshot(folder.path(), {});
            ASSERT_TRUE(testkit::WriteFileBytes(path, old));
        },
        [&] { log.Save(path.c_str(), {}); },
        [&]() -> std::string {
            const std::string now = testkit::ReadFileBytes(path);
            // A torn write, for example, is reported with its byte count.
            if (now != old && now != written) return "the log holds " + std::to_string(now.size()) + " bytes";
            if (!log.Save(path.c_str(), {}) ||
                testkit::FilesIn(folder.path()) != testkit::FolderFiles{{"FTPConnectError.xml", written}}) {
                return "the next save did not leave the new log alone";
            }
            return {};
        },
        16,
        97,
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
}

}  // namespace
