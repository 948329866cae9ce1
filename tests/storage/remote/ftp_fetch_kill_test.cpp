// A fetch process killed for real (TerminateProcess) while it opens a database of a remote site's
// data folder against the FTP test server. The local copy has K2 torn with its journal beside it,
// which the fetch's open cannot settle (another program holds the index until the open gives up)
// and so sets aside when the download replaces the files; the site's copy has a new K2. A first
// fetch, left to end, surveys the file changes a fetch makes; each later one stops itself just
// before one of them and is killed there: one drawn from all of them, one made while the swap's
// record stands, or one after the journal took its set-aside name. After every kill, an open that never fetches finds
// the database's files all old (K2 rolled back by its journal) or all new, the swap's own files
// gone and every other file of the folder as it was; a fetch after that puts the site's files
// in place. The test program runs itself as the fetch.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "classlib/clock.h"
#include "storage/files/retry_file.h"
#include "storage/hostside/host_database.h"
#include "storage/recdb/record_database.h"
#include "testing/scripted_user.h"
#include "testing/temp_folder.h"
#include "tests/ftpkit/ftp_test_servers.h"
#include "tests/storage/recdb/database_file_builder.h"
#include "testing/killed_writer.h"
#include "tests/storage/remote/folder_files.h"
#include "tests/storage/remote/ftp_test_site.h"
#include "tests/storage/remote/torn_record.h"
#include "tests/support/step_clock.h"
#include "tests/support/words_for_test.h"

namespace {

using killtest::LogLines;
using killtest::WriterLog;

constexpr char kFolderVariable[] = "DORVANE_KILL_FETCH_FOLDER";
constexpr char kRoundVariable[] = "DORVANE_KILL_FETCH_ROUND";
constexpr char kRemote[] = "ftp_fetch_kill";
constexpr char kLog[] = "fetch-log.txt";  // beside the data folder

// The local copy (K2 as it was before it was torn) and the site's.
dbtest::DatabaseBuilder LocalCopy() {
    dbtest::DatabaseBuilder built("testdb");
    built.Add("K1", "one", dbtest::Payload(30, 1)).Add("K2", "two", dbtest::Payload(40, 2));
    return built;
}
dbtest::DatabaseBuilder SiteCopy() {
    dbtest::DatabaseBuilder built("testdb");
    built.Add("K1", "one", dbtest::Payload(30, 1)).Add("K2", "two", dbtest::Payload(40, 7));
    return built;
}

// Files of the folder that are no file of the database: no settle may touch them.
const swaptest::FolderFiles& Bystanders() {
    static const swaptest::FolderFiles files = {{"zones.idx", "another database's index"},
                                                {"zones.nmx", "another database's names"},
                                                {"testdb.txt", "notes beside the database"}};
    return files;
}

// The call's database, naming the test server's site; the fetch's words.
class SiteHost {
public:
    SiteHost(const ftptest::Servers& servers, const std::string& dataFolder) {
        host_.SetSettings(&settings_);
        ftptest::NameTheTestSite(settings_, servers, dataFolder, std::string("/") + kRemote);
        previous_ = CurrentDatabase();
        SetCurrentDatabase(&host_);
        words_.With(testwords::kRemoteFetchWords);
    }
    ~SiteHost() { SetCurrentDatabase(previous_); }

private:
    HostSettings settings_;
    HostDatabase host_;
    HostDatabase* previous_ = nullptr;
    testwords::WordsForTest words_;
};

// The fetch: holds the index until the open's settling of the journal has given up, then lets
// the open fetch the site's copy. Logs "opening" as the open begins and "opened" once it returned.
TEST(FtpFetchKill, FetchProcess) {
    const char* folder = std::getenv(kFolderVariable);
    if (!folder || !std::getenv(kRoundVariable)) GTEST_SKIP() << "run by AKilledFetchLeavesTheOldFilesOrTheNewOnes";
    ftptest::Servers servers;
    std::string why;
    ASSERT_TRUE(ftptest::LoadServers(servers, why)) << why;
    SiteHost site(servers, folder);
    testkit::StepClock clock;
    ScopedClock scopedClock(clock);
    HANDLE index = CreateFileA((std::string(folder) + "\\testdb.idx").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(index, INVALID_HANDLE_VALUE);
    clock.At(CRetryFile::kBudget, [&index] {
        CloseHandle(index);
        index = INVALID_HANDLE_VALUE;
    });
    WriterLog log(std::string(folder) + "\\..\\" + kLog);
    ASSERT_TRUE(log.Opened());
    log.Written(true, "opening");
    CRecordDatabase db;
    db.Open(folder, "testdb", false, false);
    log.Written(true, index == INVALID_HANDLE_VALUE ? "opened" : "the settling was not kept out");
}

class FetchKill : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(ftptest::LoadServers(servers_, why)) << why;
        const std::string remote = servers_.RemoteWindowsPath(kRemote);
        testkit::RemoveTree(remote);
        ASSERT_TRUE(CreateDirectoryA(remote.c_str(), nullptr)) << remote;
        ASSERT_TRUE(site_.WriteTo(remote));
        data_ = root_.File("data");
    }

    // The data folder as a killed writer left it: K2 torn, its journal, and the bystanders.
    void Lay() {
        testkit::RemoveTree(data_);
        ASSERT_TRUE(CreateDirectoryA(data_.c_str(), nullptr));
        ASSERT_TRUE(local_.WriteTo(data_));
        ASSERT_TRUE(testkit::WriteFileBytes(Path("testdb.000"), torn_.data));
        ASSERT_TRUE(testkit::WriteFileBytes(Path("testdb-journal"), torn_.journal));
        ASSERT_TRUE(swaptest::PutFiles(data_, Bystanders()));
        DeleteFileA(root_.File(kLog).c_str());
    }
    std::string Path(const std::string& name) const { return data_ + "\\" + name; }
    bool Exists(const std::string& name) const { return testkit::PathExists(Path(name)); }

    // What the first open after a kill finds, through an open that never fetches; "old" or "new".
    std::string SettledByAnOpen() {
        CRecordDatabase db(data_.c_str(), "testdb", false, false);
        char k1[64] = {}, k2[64] = {};
        EXPECT_EQ(db.ReadAnyVersion("K1", k1, sizeof k1), 0);
        EXPECT_EQ(std::string(k1, 30), dbtest::Payload(30, 1));
        const bool k2Read = db.ReadAnyVersion("K2", k2, sizeof k2) == 0;
        EXPECT_TRUE(k2Read) << "K2 torn: its journal was lost";
        const bool isNew = k2Read && std::string(k2, 40) == dbtest::Payload(40, 7);
        EXPECT_TRUE(!k2Read || isNew || std::string(k2, 40) == dbtest::Payload(40, 2));
        const dbtest::DatabaseBuilder& expected = isNew ? site_ : local_;
        EXPECT_EQ(testkit::ReadFileBytes(Path("testdb.idx")), expected.Index());
        EXPECT_EQ(testkit::ReadFileBytes(Path("testdb.nmx")), expected.Names());
        EXPECT_EQ(testkit::ReadFileBytes(Path("testdb.000")), expected.Data());
        EXPECT_FALSE(Exists("testdb-journal")) << "a journal still waits after the open";
        // A journal is set aside only for files that replaced those it was written for.
        EXPECT_EQ(Exists("testdb-journal-not-applied"), isNew);
        for (const auto& [name, bytes] : swaptest::FilesIn(data_)) {
            EXPECT_NE(name.rfind("FTPSWAP-", 0), 0u) << name;
            EXPECT_NE(name.rfind("FTPOLD-", 0), 0u) << name;
        }
        for (const auto& [name, bytes] : Bystanders()) {
            EXPECT_EQ(testkit::ReadFileBytes(Path(name)), bytes) << name;
        }
        return isNew ? "new" : "old";
    }

    // A fetch after the kill puts the site's copy in place, asking nothing.
    void FetchedByTheNextOpen() {
        SiteHost site(servers_, data_);
        testkit::ScriptedUser quiet;
        CRecordDatabase db;
        db.Open(data_.c_str(), "testdb", false, false);
        EXPECT_TRUE(quiet.MessageBoxes().empty());
        EXPECT_EQ(testkit::ReadFileBytes(Path("testdb.idx")), site_.Index());
        EXPECT_EQ(testkit::ReadFileBytes(Path("testdb.000")), site_.Data());
        char k2[64] = {};
        EXPECT_EQ(db.ReadAnyVersion("K2", k2, sizeof k2), 0);
        EXPECT_EQ(std::string(k2, 40), dbtest::Payload(40, 7));
    }

    ftptest::Servers servers_;
    testkit::TempFolder root_;
    std::string data_;
    const dbtest::DatabaseBuilder local_ = LocalCopy();
    const dbtest::DatabaseBuilder site_ = SiteCopy();
    const ftptest::TornRecord torn_ = ftptest::TearSecondRecord(local_);
};

// The place among `changes` of the first that makes or renames a file to a name ending with
// `name`; their count when there is none.
size_t Making(const std::vector<testkit::FileChange>& changes, const std::string& name) {
    for (size_t at = 0; at < changes.size(); ++at) {
        const testkit::FileChange& change = changes[at];
        const bool makes = change.kind == testkit::FileChange::Kind::kCreate && change.path.ends_with(name);
        if (makes || (change.kind == testkit::FileChange::Kind::kMove && change.target.ends_with(name))) return at;
    }
    return changes.size();
}

// The place among `changes` after `from` of the first that removes or renames the file `name`;
// their count when there is none.
size_t Ending(const std::vector<testkit::FileChange>& changes, size_t from, const std::string& name) {
    for (size_t at = from + 1; at < changes.size(); ++at) {
        const testkit::FileChange& change = changes[at];
        if ((change.kind == testkit::FileChange::Kind::kDelete || change.kind == testkit::FileChange::Kind::kMove) &&
            change.path.ends_with(name)) {
            return at;
        }
    }
    return changes.size();
}

TEST_F(FetchKill, AKilledFetchLeavesTheOldFilesOrTheNewOnes) {
    constexpr int kRandomRounds = 16;
    constexpr int kAimedRounds = 12;  // at each of the two moments
    // The fetch is the writer's second logged operation ("opening" is the first). An aimed round
    // stops it before a change drawn from all a fetch makes, from those made while the swap's
    // record stands, or from those after the journal took its set-aside name.
    killtest::AimedKills kills(2, 20261213, [](const killtest::Survey& survey, killtest::Draws& draws, int round) {
        const std::vector<testkit::FileChange>& fetch = survey[1];
        const size_t last = fetch.empty() ? 0 : fetch.size() - 1;
        size_t first = 0, end = last;
        if (round > kRandomRounds + kAimedRounds) {
            first = std::min(last, Making(fetch, "testdb-journal-not-applied") + 1);
        } else if (round > kRandomRounds) {
            const size_t made = Making(fetch, "FTPSWAP-testdb");
            first = std::min(last, made + 1);
            end = std::min(last, Ending(fetch, made, "FTPSWAP-testdb"));
        }
        killtest::Aim aim;
        aim.opsBefore = 1;
        aim.change.ordinal = first + draws.Below(end - std::min(first, end) + 1);
        return aim;
    });
    std::map<std::string, int> outcomes;
    int recordsFound = 0;   // kills that left the swap's record behind
    int journalsAside = 0;  // kills that left the journal under its set-aside name
    for (int round = 0; round <= kRandomRounds + 2 * kAimedRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Lay();
        ASSERT_TRUE(
            kills.Run("FtpFetchKill.FetchProcess", kFolderVariable, data_, kRoundVariable, round, root_.File(kLog)));
        if (round == 0) {
            // The surveyed fetch, left to end, put the site's files in place.
            ASSERT_EQ(LogLines(root_.File(kLog)), (std::vector<std::string>{"opening", "opened"}));
            ASSERT_EQ(SettledByAnOpen(), "new");
            ASSERT_FALSE(kills.Surveyed()[1].empty()) << "the fetch changed no file";
            continue;
        }
        if (Exists("FTPSWAP-testdb")) ++recordsFound;
        if (Exists("testdb-journal-not-applied")) ++journalsAside;
        ++outcomes[SettledByAnOpen()];
        FetchedByTheNextOpen();
        if (HasFailure()) break;
    }
    std::printf("kills leaving old files %d, new files %d; the record behind %d, the journal aside %d\n",
                outcomes["old"], outcomes["new"], recordsFound, journalsAside);
    kills.Report("fetch");
    EXPECT_GT(outcomes["old"], 0) << "no kill landed before the new files were in place";
    EXPECT_GT(recordsFound, 0) << "no kill landed while a swap's record stood";
}

}  // namespace
