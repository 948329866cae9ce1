// Opening a database of a remote site's data folder against a real FTP server (pyftpdlib,
// started by the ftp_servers fixture): the database's files are fetched into the data folder
// and read from there; a refused login asks the user and can switch FTP off; a rollback journal
// the open cannot settle is set aside only when the download replaces the files.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classlib/clock.h"
#include "storage/recdb/byte_image.h"
#include "storage/hostside/host_database.h"
#include "storage/files/retry_file.h"
#include "storage/recdb/record_database.h"
#include "testing/scripted_user.h"
#include "testing/temp_folder_test.h"
#include "tests/ftpkit/ftp_test_servers.h"
#include "tests/storage/recdb/database_file_builder.h"
#include "tests/storage/recdb/journal_builder.h"
#include "tests/storage/remote/folder_files.h"
#include "tests/storage/remote/ftp_test_site.h"
#include "tests/storage/remote/torn_record.h"
#include "tests/support/step_clock.h"
#include "tests/support/words_for_test.h"

namespace {

class FtpDatabaseOpen : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        std::string why;
        ASSERT_TRUE(ftptest::LoadServers(servers_, why)) << why;
        host_.SetSettings(&settings_);
        ftptest::NameTheTestSite(settings_, servers_, Dir(), "/ftp_db_open");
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

    // A replacement of K2 killed after its record's bytes (torn_record.h). Returns the journal.
    std::string TearK2() {
        const ftptest::TornRecord torn = ftptest::TearSecondRecord(built_);
        torn_ = torn.data;
        EXPECT_TRUE(testkit::WriteFileBytes(PathOf("testdb.000"), torn_));
        EXPECT_TRUE(testkit::WriteFileBytes(PathOf("testdb-journal"), torn.journal));
        return torn.journal;
    }
    // Opens a handle on a local file as another program reading it does (a virus scanner, a
    // backup): sharing reading and writing, not its deletion, so Windows refuses to rename it.
    HANDLE ReadShared(const std::string& name) const {
        return CreateFileA(PathOf(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // Opens the database once, fetching the site's copy; no question may come up.
    void OpenQuietly() const {
        testkit::ScriptedUser user;
        CRecordDatabase db;
        db.Open(Dir().c_str(), "testdb", false, false);
    }
    // A scripted user's step that adds what the data folder holds to `seen`.
    testkit::ScriptedUser::Step LookAtTheFolder(std::vector<swaptest::FolderFiles>& seen) const {
        return [this, &seen](HWND) {
            seen.push_back(DataFolder());
            return true;
        };
    }
    // The data folder's files, but for the log of opens that were retried ("FileErrors.txt").
    swaptest::FolderFiles DataFolder() const {
        swaptest::FolderFiles files = swaptest::FilesIn(Dir());
        files.erase("FileErrors.txt");
        return files;
    }
    // The record of a key through a database of its own, or "<failed>".
    static std::string Read(CRecordDatabase& db, const char* key) {
        char buffer[64];
        if (db.ReadAnyVersion(key, buffer, sizeof buffer) != 0) return "<failed>";
        return std::string(buffer, 40);
    }

    ftptest::Servers servers_;
    HostSettings settings_;
    HostDatabase host_;
    HostDatabase* previousHost_ = nullptr;
    testwords::WordsForTest words_;
    std::string remote_;
    dbtest::DatabaseBuilder built_{"testdb"};
    std::string torn_;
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

using testkit::StepClock;

TEST_F(FtpDatabaseOpen, AJournalStaysWhileTheCopyIsCurrentAndIsSetAsideWhenFilesAreReplaced) {
    StepClock clock;
    ScopedClock scopedClock(clock);
    testkit::ScriptedUser user;  // no question may come up
    CRecordDatabase db;
    db.Open(Dir().c_str(), "testdb", false, false);
    ASSERT_EQ(testkit::ReadFileBytes(PathOf("testdb.000")), built_.Data());

    // A replacement of K2 killed after its record's bytes: K2 torn, its journal whole.
    const std::string journal = TearK2();
    const std::string torn = torn_;
    const std::string journalPath = PathOf("testdb-journal");
    const std::string asidePath = journalPath + "-not-applied";

    // Another program holds the index through the open; the site's copy is current.
    HANDLE held = CreateFileA(PathOf("testdb.idx").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    db.Open(Dir().c_str(), "testdb", false, false);
    EXPECT_EQ(testkit::ReadFileBytes(journalPath), journal);
    EXPECT_FALSE(testkit::PathExists(asidePath));
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("testdb.000")), torn);

    // The site's K2 changes; the index is let go just as the open's settling gives up, so the
    // download may replace the files once it has set the journal aside.
    dbtest::DatabaseBuilder changed("testdb");
    changed.Add("K1", "one", dbtest::Payload(30, 1)).Add("K2", "two", dbtest::Payload(40, 7));
    ASSERT_TRUE(ftptest::PutFile(remote_ + "\\testdb.000", changed.Data(), 1623053350));
    clock.At(CRetryFile::kBudget, [&held] {
        CloseHandle(held);
        held = INVALID_HANDLE_VALUE;
    });
    db.Open(Dir().c_str(), "testdb", false, false);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    ASSERT_EQ(held, INVALID_HANDLE_VALUE) << "the open's settling was not kept out";
    EXPECT_FALSE(testkit::PathExists(journalPath));
    EXPECT_EQ(testkit::ReadFileBytes(asidePath), journal);
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("testdb.000")), changed.Data());
    char buffer[64];
    ASSERT_EQ(db.ReadAnyVersion("K2", buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer, 40), dbtest::Payload(40, 7));
    EXPECT_TRUE(user.MessageBoxes().empty());
}

// The site changed every file of the database while another program reads the local ".000":
// the new files cannot all be put in place, so none is. The index never stands over the old data
// file, the stamps stay as they were, and each Retry fetches and tries again, until the file is
// let go.
TEST_F(FtpDatabaseOpen, AFetchWhoseFilesCannotAllBePutInPlaceKeepsTheLastGoodCopyWhole) {
    OpenQuietly();
    const swaptest::FolderFiles before = DataFolder();
    ASSERT_EQ(before.count("FTPTIME-testdb.000"), 1u);
    dbtest::DatabaseBuilder changed("testdb");
    changed.Add("K1", "one", dbtest::Payload(30, 1))
        .Add("K2", "two, renamed", dbtest::Payload(44, 7))
        .Add("K3", "three", dbtest::Payload(20, 3));
    ASSERT_TRUE(ftptest::PutFile(remote_ + "\\testdb.idx", changed.Index(), 1623053350));
    ASSERT_TRUE(ftptest::PutFile(remote_ + "\\testdb.nmx", changed.Names(), 1623053350));
    ASSERT_TRUE(ftptest::PutFile(remote_ + "\\testdb.000", changed.Data(), 1623053350));

    HANDLE held = ReadShared("testdb.000");
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::vector<swaptest::FolderFiles> seen;
    testkit::ScriptedUser user;
    user.Then("look at the folder while the box is up", LookAtTheFolder(seen))
        .AnswerMessageBox(IDRETRY)
        .Then("look again, and let go of the data file",
              [&](HWND) {
                  seen.push_back(DataFolder());
                  CloseHandle(held);
                  held = INVALID_HANDLE_VALUE;
                  return true;
              })
        .AnswerMessageBox(IDRETRY);
    CRecordDatabase db;
    db.Open(Dir().c_str(), "testdb", false, false);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    ASSERT_TRUE(user.Done()) << "the box came up twice";
    EXPECT_TRUE(user.Failures().empty());
    ASSERT_EQ(user.MessageBoxes().size(), 2u);
    EXPECT_EQ(user.MessageBoxes()[0].text, "Download failed");
    EXPECT_EQ(user.MessageBoxes()[1].text, "Download failed");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], before) << "every file and stamp as it was, nothing of the fetch's own left";
    EXPECT_EQ(seen[1], before);

    // The third try put all of them in place.
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("testdb.idx")), changed.Index());
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("testdb.nmx")), changed.Names());
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("testdb.000")), changed.Data());
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("FTPTIME-testdb.000")), ftptest::StampBytes(1623053350));
    EXPECT_EQ(DataFolder().size(), before.size());
    char buffer[64];
    ASSERT_EQ(db.ReadAnyVersion("K3", buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer, 20), dbtest::Payload(20, 3));
}

// Only the site's ".000" changed, a record of the local one is torn with its journal beside it,
// and another program holds the index through the open's settling and reads ".000" throughout.
// The fetch sets the journal aside, then cannot put the new ".000" in place: the journal gets
// its name back, and once the data file is let go the next open settles it and K2 is whole
// again.
TEST_F(FtpDatabaseOpen, AJournalSetAsideForAFileThatCouldNotBePutInPlaceGetsItsNameBack) {
    StepClock clock;
    ScopedClock scopedClock(clock);
    OpenQuietly();
    const std::string journal = TearK2();
    const std::string journalPath = PathOf("testdb-journal");
    const std::string asidePath = journalPath + "-not-applied";
    const swaptest::FolderFiles before = DataFolder();
    dbtest::DatabaseBuilder changed("testdb");
    changed.Add("K1", "one", dbtest::Payload(30, 1)).Add("K2", "two", dbtest::Payload(40, 7));
    ASSERT_EQ(changed.Index(), built_.Index());
    ASSERT_TRUE(ftptest::PutFile(remote_ + "\\testdb.000", changed.Data(), 1623053350));

    HANDLE index = CreateFileA(PathOf("testdb.idx").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(index, INVALID_HANDLE_VALUE);
    clock.At(CRetryFile::kBudget, [&index] {
        CloseHandle(index);
        index = INVALID_HANDLE_VALUE;
    });
    HANDLE data = ReadShared("testdb.000");
    ASSERT_NE(data, INVALID_HANDLE_VALUE);
    std::vector<swaptest::FolderFiles> seen;
    testkit::ScriptedUser user;
    user.Then("look at the folder while the box is up", LookAtTheFolder(seen)).AnswerMessageBox(IDCANCEL);
    CRecordDatabase db;
    db.Open(Dir().c_str(), "testdb", false, false);
    if (index != INVALID_HANDLE_VALUE) CloseHandle(index);
    ASSERT_EQ(index, INVALID_HANDLE_VALUE) << "the open's settling was not kept out";
    ASSERT_TRUE(user.Done()) << "the download failed";
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_EQ(user.MessageBoxes()[0].text, "Download failed");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], before) << "the journal back under its name, nothing replaced";
    // The data file still held, the journal waits under its name; K2 is still torn.
    EXPECT_EQ(DataFolder(), before);
    EXPECT_EQ(testkit::ReadFileBytes(journalPath), journal);
    EXPECT_FALSE(testkit::PathExists(asidePath));
    CloseHandle(data);

    // The next open settles the journal before anything else: K2 is back.
    {
        CRecordDatabase settled(Dir().c_str(), "testdb", false, false);
        EXPECT_FALSE(testkit::PathExists(journalPath));
        EXPECT_FALSE(testkit::PathExists(asidePath));
        EXPECT_EQ(testkit::ReadFileBytes(PathOf("testdb.000")), built_.Data());
        EXPECT_EQ(Read(settled, "K2"), dbtest::Payload(40, 2));
    }
    // And an open with the site's copy fetches it, with no journal left to set aside.
    testkit::ScriptedUser quiet;  // no question may come up
    db.Open(Dir().c_str(), "testdb", false, false);
    EXPECT_TRUE(quiet.MessageBoxes().empty());
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("testdb.000")), changed.Data());
    EXPECT_EQ(Read(db, "K2"), dbtest::Payload(40, 7));
    EXPECT_FALSE(testkit::PathExists(asidePath));
}

}  // namespace
