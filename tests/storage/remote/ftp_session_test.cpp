// The remote fetch against real servers: pyftpdlib serving a tree that each test lays out, and
// the scripted server for hostile listings, broken transfers and failing listings. Transfers
// are counted in the servers' logs.
#include "storage/remote/ftp_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "storage/remote/proxy_settings.h"
#include "testing/temp_folder.h"
#include "testing/temp_folder_test.h"
#include "testing/write_cut.h"
#include "tests/ftpkit/ftp_test_servers.h"
#include "tests/storage/remote/folder_files.h"
#include "tests/storage/remote/swap_record_builder.h"

namespace {

constexpr int64_t kT1 = 1623053350;            // 2021-06-07 08:09:10 UTC
constexpr int64_t kT2 = 1700000017;            // 2023-11-14 22:13:37 UTC
constexpr int64_t kScriptedTime = 1577934245;  // 2020-01-02 03:04:05 UTC, every scripted file

// The test's name and the run's id (folders and log lines of runs never mix).
std::string TestName() {
    return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + ftptest::RunId();
}

// The host's proxy record, built byte by byte: type, port, address (first octet at 8), login
// flag, user (10) and password (61).
std::vector<uint8_t> ProxyRecord(uint8_t type) {
    std::vector<uint8_t> record(117, 0);
    record[0] = type;
    const int32_t port = 3128;
    std::memcpy(&record[1], &port, 4);
    record[8] = 10;
    record[7] = 2;
    record[6] = 3;
    record[5] = 4;
    record[9] = 1;
    std::memcpy(&record[10], "puser", 5);
    std::memcpy(&record[61], "Proxy-Pw-55", 11);
    return record;
}

class FtpSessionTest : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        std::string why;
        ASSERT_TRUE(ftptest::LoadServers(servers_, why)) << why;
        root_ = "ftp_session_test/" + TestName();
        testkit::RemoveTree(servers_.RemoteWindowsPath(root_));
        ftptest::MakeFolders(servers_.RemoteWindowsPath(root_));
        local_ = PathOf("local");
    }

    std::unique_ptr<CFtpSession> Session(const std::string& root, const char* password = nullptr,
                                         const uint8_t* proxy = nullptr) {
        return std::make_unique<CFtpSession>("127.0.0.1", servers_.user.c_str(),
                                             password ? password : servers_.password.c_str(), root.c_str(), true, proxy,
                                             servers_.pyftpdPort);
    }
    std::unique_ptr<CFtpSession> Session() { return Session(root_); }

    // A session with the scripted server; the user name picks its behaviour.
    std::unique_ptr<CFtpSession> Scripted(const std::string& scenario, const char* root = "") {
        return std::make_unique<CFtpSession>("127.0.0.1", ScriptedUser(scenario).c_str(), "any", root, true, nullptr,
                                             servers_.scriptedPort);
    }
    std::string ScriptedUser(const std::string& scenario) const { return scenario + ".session." + TestName(); }
    int ScriptedCommands(const std::string& scenario, const std::string& command) const {
        return ftptest::CountLogLines(servers_.scriptedLog, {ScriptedUser(scenario) + " " + command});
    }

    void PutRemote(const std::string& relative, const std::string& bytes, int64_t utcSeconds) {
        ASSERT_TRUE(ftptest::PutFile(servers_.RemoteWindowsPath(root_ + "/" + relative), bytes, utcSeconds));
    }
    // Completed downloads of a remote file (relative to the test's root).
    int Retrs(const std::string& relative) const {
        return ftptest::CountLogLines(servers_.pyftpdLog,
                                      {"RETR " + servers_.RemoteUnixPath(root_ + "/" + relative) + " completed="});
    }
    std::string Local(const std::string& name) const { return local_ + "\\" + name; }
    std::string Stamp(const std::string& name) const { return Local("FTPTIME-" + name); }

    void KeepForXmlCheck(const std::string& path) {
        const std::string kept = servers_.errorLogDir + "\\ftp_session_test." + TestName() + ".xml";
        EXPECT_TRUE(CopyFileA(path.c_str(), kept.c_str(), FALSE));
    }

    ftptest::Servers servers_;
    std::string root_;
    std::string local_;
};

TEST_F(FtpSessionTest, TheFirstFetchDownloadsEveryMatchingFileWithItsStamp) {
    PutRemote("loggerdb.idx", "index bytes", kT1);
    PutRemote("loggerdb.ndx", "name index", kT2);
    PutRemote("loggerdb.001", std::string("\0\1\2\r\n\x1a", 6), kT1 + 1);
    PutRemote("loggerdb.toolong", "x", kT1);
    PutRemote("LOGGERDB.XYZ", "other case", kT1);
    PutRemote("zonedb.idx", "zones", kT1);
    ftptest::MakeFolders(servers_.RemoteWindowsPath(root_ + "/loggerdb.dir"));
    auto session = Session();
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb"), 1);
    session->Disconnect();

    EXPECT_EQ(testkit::ReadFileBytes(Local("loggerdb.idx")), "index bytes");
    EXPECT_EQ(testkit::ReadFileBytes(Local("loggerdb.ndx")), "name index");
    EXPECT_EQ(testkit::ReadFileBytes(Local("loggerdb.001")), std::string("\0\1\2\r\n\x1a", 6));
    EXPECT_EQ(testkit::ReadFileBytes(Stamp("loggerdb.idx")), ftptest::StampBytes(kT1));
    EXPECT_EQ(testkit::ReadFileBytes(Stamp("loggerdb.ndx")), ftptest::StampBytes(kT2));
    EXPECT_EQ(testkit::ReadFileBytes(Stamp("loggerdb.001")), ftptest::StampBytes(kT1 + 1));
    for (const char* name : {"loggerdb.idx", "loggerdb.ndx", "loggerdb.001"}) {
        EXPECT_EQ(Retrs(name), 1) << name;
    }
    // Not matched (case counts, as on the server), and folders are never fetched or entered.
    EXPECT_EQ(Retrs("LOGGERDB.XYZ"), 0);
    EXPECT_EQ(Retrs("zonedb.idx"), 0);
    EXPECT_EQ(Retrs("loggerdb.toolong"), 0);
    EXPECT_FALSE(testkit::PathExists(Local("loggerdb.dir")));
    EXPECT_FALSE(testkit::PathExists(Local("FTPTIME-loggerdb.dir")));
    EXPECT_FALSE(ftptest::CountLogLines(servers_.pyftpdLog, {"CWD", root_ + "/loggerdb.dir"}));
    EXPECT_FALSE(testkit::PathExists(Local("FTPPART-loggerdb.idx")));
}

TEST_F(FtpSessionTest, UnchangedFilesAreSkippedAndChangedOnesFetchedWithANewStamp) {
    PutRemote("loggerdb.idx", "index bytes", kT1);
    PutRemote("loggerdb.ndx", "name index", kT1);
    PutRemote("loggerdb.001", "data", kT1);
    auto session = Session();
    ASSERT_EQ(session->Connect(), 1);
    ASSERT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb"), 1);
    session->Disconnect();

    // Again on the same session, as a caller's Retry does: nothing is transferred.
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb"), 1);
    session->Disconnect();
    for (const char* name : {"loggerdb.idx", "loggerdb.ndx", "loggerdb.001"}) {
        EXPECT_EQ(Retrs(name), 1) << name;
    }

    PutRemote("loggerdb.idx", "index bytes", kT2);         // a new time, the same size
    PutRemote("loggerdb.ndx", "name index, longer", kT1);  // the same time, a new size
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb"), 1);
    session->Disconnect();
    EXPECT_EQ(Retrs("loggerdb.idx"), 2);
    EXPECT_EQ(Retrs("loggerdb.ndx"), 2);
    EXPECT_EQ(Retrs("loggerdb.001"), 1);
    EXPECT_EQ(testkit::ReadFileBytes(Stamp("loggerdb.idx")), ftptest::StampBytes(kT2));
    EXPECT_EQ(testkit::ReadFileBytes(Stamp("loggerdb.ndx")), ftptest::StampBytes(kT1));
    EXPECT_EQ(testkit::ReadFileBytes(Local("loggerdb.ndx")), "name index, longer");
}

TEST_F(FtpSessionTest, TheCallerIsAskedOnceBeforeFilesAreReplacedAndMayRefuse) {
    PutRemote("loggerdb.idx", "index bytes", kT1);
    PutRemote("loggerdb.001", "data", kT1);
    std::vector<std::vector<std::string>> asked;
    bool agree = true;
    bool placedBeforeTheFirstAsk = false;
    const BeforeReplacingFiles ask = [&](const std::vector<CString>& names, const BeginReplacement&) {
        if (asked.empty()) {
            placedBeforeTheFirstAsk =
                testkit::PathExists(Local("loggerdb.idx")) || testkit::PathExists(Local("loggerdb.001"));
        }
        std::vector<std::string> sorted;
        for (const CString& name : names) sorted.push_back(name.str());
        std::sort(sorted.begin(), sorted.end());
        asked.push_back(sorted);
        return agree;
    };
    auto session = Session();
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb", ask), 1);
    EXPECT_EQ(asked, (std::vector<std::vector<std::string>>{{"loggerdb.001", "loggerdb.idx"}}));
    EXPECT_FALSE(placedBeforeTheFirstAsk) << "asked before the first file was put in place";

    // A current copy replaces nothing and asks nothing.
    EXPECT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb", ask), 1);
    EXPECT_EQ(asked.size(), 1u);

    // Refused: nothing is replaced, the stamp stays, no part file is left; the next try fetches it.
    PutRemote("loggerdb.idx", "a new index", kT2);
    agree = false;
    EXPECT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb", ask), 0);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], std::vector<std::string>{"loggerdb.idx"});
    EXPECT_EQ(testkit::ReadFileBytes(Local("loggerdb.idx")), "index bytes");
    EXPECT_EQ(testkit::ReadFileBytes(Stamp("loggerdb.idx")), ftptest::StampBytes(kT1));
    EXPECT_FALSE(testkit::PathExists(Local("FTPPART-loggerdb.idx")));

    agree = true;
    EXPECT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb", ask), 1);
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(testkit::ReadFileBytes(Local("loggerdb.idx")), "a new index");
    EXPECT_EQ(testkit::ReadFileBytes(Stamp("loggerdb.idx")), ftptest::StampBytes(kT2));
    session->Disconnect();
}

TEST_F(FtpSessionTest, TheStampAndTheLocalSizeDecideWhatIsCurrent) {
    const std::string exact = ftptest::StampBytes(kT1);
    std::string highChanged = exact;
    highChanged[0] ^= 1;
    std::string lowChanged = exact;
    lowChanged[4] ^= 1;
    struct Case {
        const char* what;
        const char* localCopy;  // null: no local copy; else as long as the remote file
        std::string stamp;      // empty: no stamp file
        bool fetched;
    } cases[] = {
        {"no stamp", "REMOTE-0", "", true},
        {"a stamp of 7 bytes", "REMOTE-1", exact.substr(0, 7), true},
        {"a stamp of 9 bytes", "REMOTE-2", exact + "z", false},
        {"the high part changed", "REMOTE-3", highChanged, true},
        {"the low part changed", "REMOTE-4", lowChanged, true},
        {"no local copy", nullptr, exact, true},
        {"a local copy of another size", "REMOTE-6-longer", exact, true},
        {"stamp and size agree", "REMOTE-7", exact, false},
    };
    const int n = static_cast<int>(std::size(cases));
    ftptest::MakeFolders(local_);
    for (int i = 0; i < n; ++i) {
        const std::string name = "case" + std::to_string(i) + ".dat";
        PutRemote(name, "remote-" + std::to_string(i), kT1);
        if (cases[i].localCopy) {
            ASSERT_TRUE(testkit::WriteFileBytes(Local(name), cases[i].localCopy));
        }
        if (!cases[i].stamp.empty()) {
            ASSERT_TRUE(testkit::WriteFileBytes(Stamp(name), cases[i].stamp));
        }
    }
    auto session = Session();
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->Download("case*.dat", local_.c_str()), 1);
    for (int i = 0; i < n; ++i) {
        const std::string name = "case" + std::to_string(i) + ".dat";
        EXPECT_EQ(Retrs(name), cases[i].fetched ? 1 : 0) << cases[i].what;
        if (cases[i].fetched) {
            EXPECT_EQ(testkit::ReadFileBytes(Local(name)), "remote-" + std::to_string(i)) << cases[i].what;
            EXPECT_EQ(testkit::ReadFileBytes(Stamp(name)), exact) << cases[i].what;
        } else {
            EXPECT_EQ(testkit::ReadFileBytes(Local(name)), cases[i].localCopy) << cases[i].what;
            EXPECT_EQ(testkit::ReadFileBytes(Stamp(name)), cases[i].stamp) << cases[i].what;
        }
    }
}

TEST_F(FtpSessionTest, AnEmptyFolderOrAPatternMatchingNothingGivesOne) {
    auto session = Session();
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->Download("*", local_.c_str()), 1);
    EXPECT_TRUE(testkit::PathExists(local_)) << "the local folder is made";
    PutRemote("a.dat", "a", kT1);
    EXPECT_EQ(session->Download("*.xyz", local_.c_str()), 1);
    EXPECT_EQ(Retrs("a.dat"), 0);
}

TEST_F(FtpSessionTest, AMissingLocationFolderIsCreatedAndTheFetchFindsNothing) {
    auto session = Session();
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->DownloadHeaders("Z01", "R0012001", local_.c_str()), 1);
    EXPECT_TRUE(testkit::PathExists(servers_.RemoteWindowsPath(root_ + "/Z01/R0012001")));
    EXPECT_EQ(session->DownloadDataSet("?????", "Z02", "R0022001", local_.c_str()), 1);
    EXPECT_TRUE(testkit::PathExists(servers_.RemoteWindowsPath(root_ + "/Z02/R0022001")));
}

TEST_F(FtpSessionTest, HeadersAreFetchedInALowerThenAnUpperCasePass) {
    PutRemote("Z01/R0012001/A0012001.03h", "lower", kT1);
    PutRemote("Z01/R0012001/B0012001.04H", "upper", kT1);
    PutRemote("Z01/R0012001/A0012001.03D", "data", kT1);
    PutRemote("A0099001.01H", "a header in the root", kT1);
    auto session = Session();
    ASSERT_EQ(session->Connect(), 1);
    ASSERT_EQ(session->ChangeDir("Z01"), 1);  // the fetch starts from the root wherever it is
    EXPECT_EQ(session->DownloadHeaders("Z01", "R0012001", local_.c_str()), 1);
    EXPECT_EQ(testkit::ReadFileBytes(Local("A0012001.03h")), "lower");
    EXPECT_EQ(testkit::ReadFileBytes(Local("B0012001.04H")), "upper");
    EXPECT_FALSE(testkit::PathExists(Local("A0012001.03D")));
    EXPECT_FALSE(testkit::PathExists(Local("A0099001.01H")));
}

TEST_F(FtpSessionTest, AFailedLowerCasePassEndsTheHeaderFetch) {
    auto session = Scripted("badheader");
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->DownloadHeaders("Z01", "R0012001", local_.c_str()), 0);
    EXPECT_EQ(ScriptedCommands("badheader", "RETR bad.01h"), CFtpSession::kSweeps * CFtpSession::kTriesPerFile);
    EXPECT_EQ(ScriptedCommands("badheader", "RETR good.01H"), 0) << "no upper-case pass";
    EXPECT_FALSE(testkit::PathExists(Local("bad.01h")));
}

TEST_F(FtpSessionTest, DataSetPatterns) {
    const struct {
        const char* name;
        const char* pattern;
    } cases[] = {
        {"A0012001.03H", "A0012???.???"},
        {"A0012", "A0012???.???"},
        {"?????", "????????.???"},
        {"A0012001.03", "A0012001.03"},  // any other length is taken as it is
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CFtpSession::DataSetPattern(c.name), c.pattern) << c.name;
    }
}

TEST_F(FtpSessionTest, ADataSetFetchTakesTheFilesOfThatSetOnly) {
    for (const char* name : {"A0012001.03H", "A0012001.03D", "A0012002.01H", "A0013001.03H", "A0012001.03HX",
                             "A0012.dat", "B0012001.03H"}) {
        PutRemote(std::string("Z01/R1/") + name, name, kT1);
    }
    auto session = Session();
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->DownloadDataSet("A0012001.03H", "Z01", "R1", local_.c_str()), 1);
    for (const char* name : {"A0012001.03H", "A0012001.03D", "A0012002.01H"}) {
        EXPECT_EQ(testkit::ReadFileBytes(Local(name)), name);
    }
    for (const char* name : {"A0013001.03H", "A0012001.03HX", "A0012.dat", "B0012001.03H"}) {
        EXPECT_FALSE(testkit::PathExists(Local(name))) << name;
    }
    EXPECT_EQ(session->DownloadDataSet("?????", "Z01", "R1", local_.c_str()), 1);
    EXPECT_TRUE(testkit::PathExists(Local("A0013001.03H")));
    EXPECT_TRUE(testkit::PathExists(Local("B0012001.03H")));
    EXPECT_FALSE(testkit::PathExists(Local("A0012.dat")));
}

// A downloaded file is on the disk before it takes its file's name: a data file's copy before its
// rename over the old copy, a database file's before the swap that renames it.
TEST_F(FtpSessionTest, DownloadedFilesAreOnTheDiskBeforeTheyTakeTheirNames) {
    for (const char* name : {"A0012001.03H", "A0012001.03D"}) PutRemote(std::string("Z01/R1/") + name, name, kT1);
    PutRemote("loggerdb.idx", "index bytes", kT1);
    PutRemote("loggerdb.001", "data", kT1);
    ASSERT_TRUE(CreateDirectoryA(local_.c_str(), nullptr));
    ASSERT_TRUE(testkit::WriteFileBytes(Local("A0012001.03H"), "the old copy"));
    auto session = Session();
    ASSERT_EQ(session->Connect(), 1);
    std::vector<testkit::FileChange> changes;
    {
        testkit::ScopedWriteCut record;
        EXPECT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb"), 1);
        EXPECT_EQ(session->DownloadDataSet("A0012001.03H", "Z01", "R1", local_.c_str()), 1);
        changes = testkit::WriteCut::Recorded();
    }
    session->Disconnect();
    std::set<std::string> flushed;
    size_t renamed = 0;
    for (const testkit::FileChange& change : changes) {
        if (change.kind == testkit::FileChange::Kind::kFlush) flushed.insert(change.path);
        if (change.kind != testkit::FileChange::Kind::kMove || change.path.find("FTPPART-") == std::string::npos) {
            continue;
        }
        ++renamed;
        EXPECT_EQ(flushed.count(change.path), 1u) << change.path << " is renamed before it is on the disk";
    }
    EXPECT_EQ(renamed, 4u);
    EXPECT_EQ(testkit::ReadFileBytes(Local("A0012001.03H")), "A0012001.03H");
}

TEST_F(FtpSessionTest, ARefusedLoginWritesTheConnectErrorLogWithoutThePassword) {
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("FTPConnectError.xml"), "an older log"));
    const std::vector<uint8_t> proxy = ProxyRecord(2);
    auto session = Session(root_, "Wrong-Pw-31", proxy.data());
    EXPECT_EQ(session->Connect(), 0);
    const std::string xml = testkit::ReadFileBytes(PathOf("FTPConnectError.xml"));
    EXPECT_EQ(xml.rfind("<?xml", 0), 0u) << xml;
    EXPECT_NE(xml.find("operation=\"Connect\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("host=\"10.2.3.4\" port=\"3128\" user=\"puser\""), std::string::npos)
        << "the proxy values were handed to the client: " << xml;
    EXPECT_EQ(xml.find("Wrong-Pw-31"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("Proxy-Pw-55"), std::string::npos) << xml;
    KeepForXmlCheck(PathOf("FTPConnectError.xml"));
    // The caller's Retry on the same session, and the end of the attempt.
    EXPECT_EQ(session->Connect(), 0);
    session->Disconnect();
    session->Disconnect();
}

TEST_F(FtpSessionTest, ProxyValuesNeverRedirectTheConnection) {
    for (uint8_t type : {uint8_t{2}, uint8_t{1}}) {
        const std::vector<uint8_t> proxy = ProxyRecord(type);
        auto session = Session(root_, nullptr, proxy.data());
        EXPECT_EQ(session->Connect(), 1) << "type " << int{type} << ": straight to the server";
        session->Disconnect();
        // Only type 2 hands the values over: the log of a failed login shows them.
        auto refused = Session(root_, "Wrong-Pw", proxy.data());
        EXPECT_EQ(refused->Connect(), 0);
        const std::string xml = testkit::ReadFileBytes(PathOf("FTPConnectError.xml"));
        EXPECT_EQ(xml.find("10.2.3.4") != std::string::npos, type == 2) << xml;
    }
}

TEST_F(FtpSessionTest, TheRootIsRecognisedWithOrWithoutItsSlashes) {
    PutRemote("Z01/R1/A0012001.03H", "h", kT1);
    for (const std::string& root : {"/" + root_, root_ + "/", root_}) {
        auto session = Session(root);
        ASSERT_EQ(session->Connect(), 1) << root;
        ASSERT_EQ(session->ChangeDir("Z01"), 1);
        ASSERT_EQ(session->ChangeDir("R1"), 1);
        EXPECT_EQ(session->GoToRoot(), 1) << root;
        EXPECT_EQ(session->DownloadHeaders("Z01", "R1", local_.c_str()), 1) << root;
        session->Disconnect();
    }
    EXPECT_EQ(Retrs("Z01/R1/A0012001.03H"), 1);
    // Nothing was made at the top of the server.
    EXPECT_FALSE(testkit::PathExists(servers_.RemoteWindowsPath("Z01")));
    EXPECT_FALSE(testkit::PathExists(servers_.RemoteWindowsPath("R1")));
}

TEST_F(FtpSessionTest, AnEmptyRootIsTheServersTopFolder) {
    auto session = Session("");
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->GoToRoot(), 1);
    ASSERT_EQ(session->ChangeDir(root_.c_str()), 1);
    EXPECT_EQ(session->GoToRoot(), 1) << "two levels up is the top";
    EXPECT_EQ(session->ChangeDir(""), 1);
}

// The session returns to the folder the connect entered, however deep it went since.
TEST_F(FtpSessionTest, TheRootIsFoundAgainFromAnyDepth) {
    PutRemote("Z01/R1/A0012001.03H", "h", kT1);
    auto session = Session(root_);
    ASSERT_EQ(session->Connect(), 1);
    for (const char* level : {"a", "b", "c", "d"}) ASSERT_EQ(session->ChangeDir(level), 1);
    EXPECT_EQ(session->GoToRoot(), 1);
    EXPECT_EQ(session->ChangeDir("Z01"), 1);
    EXPECT_EQ(session->ChangeDir("R1"), 1);
    EXPECT_EQ(session->Download("*.03H", local_.c_str()), 1);
    EXPECT_EQ(Retrs("Z01/R1/A0012001.03H"), 1);
}

TEST_F(FtpSessionTest, HostileNamesNeverBecomeLocalPaths) {
    ftptest::MakeFolders(local_);
    auto session = Scripted("hostile");
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->Download("*", local_.c_str()), 1) << "skipped names are no failure";
    EXPECT_EQ(testkit::ReadFileBytes(Local("good.dat")), "content of good.dat\r\n");
    // Names that Windows opens as devices ("CONOUT$", "CON .dat") are skipped like the others:
    // good.dat is the one transfer.
    EXPECT_EQ(ScriptedCommands("hostile", "RETR"), 1);
    EXPECT_EQ(ScriptedCommands("hostile", "RETR good.dat"), 1);
    // The local folder holds the one good file and its stamp, and nothing landed beside,
    // above or below it, nor on a drive's root.
    std::vector<std::string> found;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(Local("*").c_str(), &entry);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
        if (std::string(entry.cFileName) != "." && std::string(entry.cFileName) != "..") {
            found.push_back(entry.cFileName);
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"FTPTIME-good.dat", "good.dat"}));
    EXPECT_FALSE(testkit::PathExists(PathOf("escape.dat")));
    EXPECT_FALSE(testkit::PathExists(PathOf("back.dat")));
    EXPECT_FALSE(testkit::PathExists(Local("a")));
    EXPECT_FALSE(testkit::PathExists("C:\\abs.dat"));
    EXPECT_FALSE(testkit::PathExists("Z:\\abs.dat"));
    EXPECT_FALSE(testkit::PathExists("C:evil.dat"));
    // Listed names that look like the fetch's own stamp, partial, old-copy and swap-record files
    // (in any case) are never taken: the stamp still holds the listed time of good.dat, so a
    // second fetch transfers nothing.
    EXPECT_EQ(testkit::ReadFileBytes(Stamp("good.dat")), ftptest::StampBytes(kScriptedTime));
    EXPECT_EQ(session->Download("*", local_.c_str()), 1);
    EXPECT_EQ(ScriptedCommands("hostile", "RETR"), 1);
}

TEST_F(FtpSessionTest, AReadOnlyOldCopyIsReplacedByTheNewOne) {
    PutRemote("loggerdb.idx", "the new index", kT2);
    ftptest::MakeFolders(local_);
    ASSERT_TRUE(testkit::WriteFileBytes(Local("loggerdb.idx"), "old"));
    ASSERT_TRUE(SetFileAttributesA(Local("loggerdb.idx").c_str(), FILE_ATTRIBUTE_READONLY));
    auto session = Session();
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->Download("loggerdb.???", local_.c_str()), 1);
    EXPECT_EQ(Retrs("loggerdb.idx"), 1) << "replaced at the first try";
    EXPECT_EQ(testkit::ReadFileBytes(Local("loggerdb.idx")), "the new index");
    EXPECT_EQ(testkit::ReadFileBytes(Stamp("loggerdb.idx")), ftptest::StampBytes(kT2));
    EXPECT_FALSE(testkit::PathExists(Local("FTPPART-loggerdb.idx")));
}

TEST_F(FtpSessionTest, ADroppedConnectionKeepsTheOldCopyButNotItsStamp) {
    ftptest::MakeFolders(local_);
    ASSERT_TRUE(testkit::WriteFileBytes(Local("second.dat"), "the old copy"));
    ASSERT_TRUE(testkit::WriteFileBytes(Stamp("second.dat"), ftptest::StampBytes(kT1)));
    auto session = Scripted("dropall");
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->Download("*.dat", local_.c_str()), 0);
    EXPECT_EQ(testkit::ReadFileBytes(Local("second.dat")), "the old copy");
    EXPECT_FALSE(testkit::PathExists(Stamp("second.dat"))) << "so the next fetch tries again";
    EXPECT_EQ(testkit::ReadFileBytes(Local("first.dat")), "first file, complete\r\n");
    EXPECT_FALSE(testkit::PathExists(Local("FTPPART-second.dat")));
}

// The files of a database belong together: a new index over old data files loses locations.
// When one file never arrives, no old copy is replaced (nor its stamp touched), and the files
// that did arrive wait under their temporary names only for the length of the fetch.
TEST_F(FtpSessionTest, AFailedDatabaseFetchKeepsTheLastGoodCopyWhole) {
    ftptest::MakeFolders(local_);
    const char* files[] = {"loggerdb.idx", "loggerdb.nmx", "loggerdb.000"};
    for (const char* name : files) {
        ASSERT_TRUE(testkit::WriteFileBytes(Local(name), std::string("old ") + name));
        ASSERT_TRUE(testkit::WriteFileBytes(Stamp(name), ftptest::StampBytes(kT1)));
    }
    auto session = Scripted("dropdb");
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb"), 0);
    for (const char* name : files) {
        EXPECT_EQ(testkit::ReadFileBytes(Local(name)), std::string("old ") + name);
        EXPECT_EQ(testkit::ReadFileBytes(Stamp(name)), ftptest::StampBytes(kT1)) << name;
        EXPECT_FALSE(testkit::PathExists(Local(std::string("FTPPART-") + name))) << name;
    }
    // A file that arrived is not fetched again by the later sweeps and downloads.
    EXPECT_EQ(ScriptedCommands("dropdb", "RETR loggerdb.idx"), 1);
    EXPECT_GT(ScriptedCommands("dropdb", "RETR loggerdb.000"), 1);
}

// The new files of a database take their places all or none. An old copy held by another
// program (as a virus scanner or a backup holds it: reading and writing shared, deletion not)
// cannot be renamed; then every file and stamp of the database stays byte for byte as it was,
// nothing of the fetch's own is left, and the next fetch tries again.
TEST_F(FtpSessionTest, ADatabaseFileThatCannotBeReplacedKeepsEveryFileAndStampAsItWas) {
    ftptest::MakeFolders(local_);
    const char* files[] = {"loggerdb.idx", "loggerdb.nmx", "loggerdb.000"};
    for (const char* name : files) {
        ASSERT_TRUE(testkit::WriteFileBytes(Local(name), std::string("old ") + name));
        ASSERT_TRUE(testkit::WriteFileBytes(Stamp(name), ftptest::StampBytes(kT1)));
        PutRemote(name, std::string("the new ") + name, kT2);
    }
    const swaptest::FolderFiles before = swaptest::FilesIn(local_);
    auto session = Session();
    ASSERT_EQ(session->Connect(), 1);
    for (const char* held : files) {
        SCOPED_TRACE(held);
        HANDLE file = CreateFileA(Local(held).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb"), 0);
        CloseHandle(file);
        EXPECT_EQ(swaptest::FilesIn(local_), before);
    }
    EXPECT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb"), 1);
    session->Disconnect();
    for (const char* name : files) {
        EXPECT_EQ(Retrs(name), 4) << name;
        EXPECT_EQ(testkit::ReadFileBytes(Local(name)), std::string("the new ") + name);
        EXPECT_EQ(testkit::ReadFileBytes(Stamp(name)), ftptest::StampBytes(kT2)) << name;
    }
    EXPECT_EQ(swaptest::FilesIn(local_).size(), before.size());
}

// A fetch killed while it put a database's new files in place left its swap record: the next
// fetch settles it before it fetches anything (here back to the old files, as the new index
// alone had taken its name), and fetches nothing while another fetch still holds the record.
TEST_F(FtpSessionTest, AReplacementLeftByAKilledFetchIsSettledFirst) {
    ftptest::MakeFolders(local_);
    for (const char* name : {"loggerdb.idx", "loggerdb.000"}) PutRemote(name, std::string("the new ") + name, kT2);
    const swaptest::FolderFiles killed = {
        {"FTPSWAP-loggerdb", swaptest::SwapRecord({"loggerdb.idx", "loggerdb.000"})},
        {"FTPOLD-loggerdb.idx", "old index"},
        {"loggerdb.idx", "the killed fetch's index"},
        {"FTPOLD-loggerdb.000", "old data"},
        {"FTPPART-loggerdb.000", "the killed fetch's data"},
        {"FTPTIME-loggerdb.idx", ftptest::StampBytes(kT1)},
        {"FTPTIME-loggerdb.000", ftptest::StampBytes(kT1)},
    };
    ASSERT_TRUE(swaptest::PutFiles(local_, killed));
    auto session = Session();
    ASSERT_EQ(session->Connect(), 1);

    HANDLE record = CreateFileA(Local("FTPSWAP-loggerdb").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(record, INVALID_HANDLE_VALUE);
    EXPECT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb"), 0);
    CloseHandle(record);
    EXPECT_EQ(swaptest::FilesIn(local_), killed);
    EXPECT_EQ(Retrs("loggerdb.idx") + Retrs("loggerdb.000"), 0);

    int asked = 0;
    swaptest::FolderFiles settled;
    const BeforeReplacingFiles ask = [&](const std::vector<CString>&, const BeginReplacement&) {
        ++asked;
        settled = swaptest::FilesIn(local_);
        return true;
    };
    EXPECT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb", ask), 1);
    session->Disconnect();
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(settled, (swaptest::FolderFiles{{"loggerdb.idx", "old index"},
                                              {"loggerdb.000", "old data"},
                                              {"FTPTIME-loggerdb.idx", ftptest::StampBytes(kT1)},
                                              {"FTPTIME-loggerdb.000", ftptest::StampBytes(kT1)},
                                              {"FTPPART-loggerdb.idx", "the new loggerdb.idx"},
                                              {"FTPPART-loggerdb.000", "the new loggerdb.000"}}))
        << "the old files back before the new ones were fetched";
    EXPECT_EQ(swaptest::FilesIn(local_), (swaptest::FolderFiles{{"loggerdb.idx", "the new loggerdb.idx"},
                                                                {"loggerdb.000", "the new loggerdb.000"},
                                                                {"FTPTIME-loggerdb.idx", ftptest::StampBytes(kT2)},
                                                                {"FTPTIME-loggerdb.000", ftptest::StampBytes(kT2)}}));
}

// A fetch that put every new file in place but could not remove an old copy (another program
// reads it) left its record: until a settle can remove it, the waiting copies the record names
// are its own, so nothing is fetched; then the next fetch ends that swap and fetches as usual.
TEST_F(FtpSessionTest, NothingIsFetchedWhileTheRecordOfAnEarlierSwapStands) {
    ftptest::MakeFolders(local_);
    for (const char* name : {"loggerdb.idx", "loggerdb.000"}) PutRemote(name, std::string("the newer ") + name, kT2);
    const swaptest::FolderFiles left = {
        {"FTPSWAP-loggerdb", swaptest::SwapRecord({"loggerdb.idx", "loggerdb.000"})},
        {"FTPOLD-loggerdb.idx", "old index"},
        {"loggerdb.idx", "the last fetch's index"},
        {"loggerdb.000", "the last fetch's data"},
    };
    ASSERT_TRUE(swaptest::PutFiles(local_, left));
    HANDLE old = CreateFileA(Local("FTPOLD-loggerdb.idx").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(old, INVALID_HANDLE_VALUE);
    auto session = Session();
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb"), 0);
    CloseHandle(old);
    EXPECT_EQ(swaptest::FilesIn(local_), left);
    EXPECT_EQ(Retrs("loggerdb.idx") + Retrs("loggerdb.000"), 0);

    EXPECT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb"), 1);
    session->Disconnect();
    EXPECT_EQ(swaptest::FilesIn(local_), (swaptest::FolderFiles{{"loggerdb.idx", "the newer loggerdb.idx"},
                                                                {"loggerdb.000", "the newer loggerdb.000"},
                                                                {"FTPTIME-loggerdb.idx", ftptest::StampBytes(kT2)},
                                                                {"FTPTIME-loggerdb.000", ftptest::StampBytes(kT2)}}));
}

// A root given relative to the login folder ("data" in "/home/u") is entered at the connect;
// the server then calls it "/home/u/data", and that is where the session returns to.
TEST_F(FtpSessionTest, ARootRelativeToTheLoginFolderIsFoundAgain) {
    auto session = Scripted("homeroot", "data");
    ASSERT_EQ(session->Connect(), 1);
    ASSERT_EQ(session->ChangeDir("Z01"), 1);
    ASSERT_EQ(session->ChangeDir("R1"), 1);
    EXPECT_EQ(session->GoToRoot(), 1);
    EXPECT_EQ(ScriptedCommands("homeroot", "CWD /home/u/data"), 1);
    // Entering a location starts from the root again: the zone folder is never looked for (or
    // made) anywhere else.
    EXPECT_EQ(session->DownloadHeaders("Z02", "R2", local_.c_str()), 1);
    EXPECT_EQ(ScriptedCommands("homeroot", "CWD /home/u/data"), 3);
    EXPECT_EQ(ScriptedCommands("homeroot", "CWD .."), 0);
}

TEST_F(FtpSessionTest, AFileThatNeverArrivesIsTriedTenTimesInEachOfFiveSweeps) {
    ftptest::MakeFolders(local_);
    ASSERT_TRUE(testkit::WriteFileBytes(Local("second.dat"), "the old copy"));
    auto session = Scripted("dropdata");
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->Download("*.dat", local_.c_str()), 0);
    EXPECT_EQ(ScriptedCommands("dropdata", "RETR second.dat"), CFtpSession::kSweeps * CFtpSession::kTriesPerFile);
    EXPECT_EQ(ScriptedCommands("dropdata", "RETR first.dat"), 1) << "current after sweep 1";
    EXPECT_EQ(ScriptedCommands("dropdata", "LIST"), CFtpSession::kSweeps);
    EXPECT_EQ(testkit::ReadFileBytes(Local("second.dat")), "the old copy");
    EXPECT_FALSE(testkit::PathExists(Local("FTPPART-second.dat")));
}

TEST_F(FtpSessionTest, AListingThatFailsFailsTheDownload) {
    auto session = Scripted("badlist");
    ASSERT_EQ(session->Connect(), 1);
    EXPECT_EQ(session->Download("*", local_.c_str()), 0);
    EXPECT_EQ(ScriptedCommands("badlist", "LIST"), CFtpSession::kSweeps);

    // A database download repeats the whole download up to five times.
    EXPECT_EQ(session->DownloadDatabase(local_.c_str(), "loggerdb"), 0);
    EXPECT_EQ(ScriptedCommands("badlist", "LIST"), CFtpSession::kSweeps * (1 + CFtpSession::kDatabaseDownloads));
}

TEST_F(FtpSessionTest, WithoutAConnectionNothingIsFetched) {
    auto session = Session();
    EXPECT_EQ(session->Download("*", local_.c_str()), 0);
    EXPECT_EQ(session->ChangeDir("x"), 0);
    EXPECT_EQ(session->GoToRoot(), 0);
    EXPECT_EQ(session->DownloadHeaders("Z", "L", local_.c_str()), 0);
}

}  // namespace
