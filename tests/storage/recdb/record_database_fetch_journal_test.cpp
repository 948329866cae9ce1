// Opening a database of a remote site's data folder while a rollback journal lies beside its
// files that the open cannot settle (another program holds the index): the journal is set aside
// only when the fetch replaces the files it was written for, under the exclusive open settling
// takes; otherwise it stays and is settled once the index is free again. A replacement of the
// files that could neither finish nor be undone fails the open until it can be settled.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "storage/hostside/host_database.h"
#include "storage/recdb/byte_image.h"
#include "storage/remote/database_fetch.h"
#include "testing/scripted_user.h"
#include "tests/storage/recdb/journal_fixture.h"
#include "tests/storage/recdb/scripted_fetch_session.h"
#include "tests/storage/remote/folder_files.h"
#include "tests/storage/remote/swap_record_builder.h"
#include "tests/support/words_for_test.h"

namespace dbtest {
namespace {

using Names = std::vector<std::string>;

class FetchBesideJournal : public RecordDatabaseJournal {
protected:
    void SetUp() override {
        RecordDatabaseJournal::SetUp();
        remote_.Start(Dir());
    }
    void TearDown() override {
        Release();
        remote_.Stop();
        RecordDatabaseJournal::TearDown();
    }

    // A replacement of K2 killed after its record's bytes: K2 torn, its journal whole and
    // belonging to the files.
    void TornK2() {
        KilledAfter(2);
        journal_ = testkit::ReadFileBytes(JournalFile());
        tornData_ = Bytes("000");
    }
    // Another program holds the index open and shares it with nobody.
    void HoldIndex() {
        held_ =
            CreateFileA(File("idx").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held_, INVALID_HANDLE_VALUE);
    }
    void Release() {
        if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
        held_ = INVALID_HANDLE_VALUE;
    }

    // Opens "testdb" in the data folder with the scripted session; the user answers as given,
    // and every answer must be asked for.
    void OpenWith(const std::vector<int>& answers) {
        testkit::ScriptedUser user;
        for (int answer : answers) user.AnswerMessageBox(answer);
        {
            ScopedFetchSessionFactory factory(
                [this](const HostDatabase&) { return std::make_unique<ScriptedFetchSession>(script_); });
            db_.Open(Dir().c_str(), "testdb", false, false);
        }
        boxes_.clear();
        for (const auto& box : user.MessageBoxes()) boxes_.push_back(box.text);
        EXPECT_TRUE(user.Done()) << "not every answer was asked for";
        EXPECT_TRUE(user.Failures().empty()) << user.Failures().front();
        ASSERT_EQ(script_.built, 1);
    }

    // The journal lies where it was, unchanged, and nothing was set aside or rolled back.
    void ExpectJournalKept() {
        EXPECT_EQ(testkit::ReadFileBytes(JournalFile()), journal_);
        EXPECT_FALSE(testkit::PathExists(SetAsideFile()));
        EXPECT_EQ(Bytes("000"), tornData_) << "K2 is still torn";
    }
    // The index let go, an open on the current site settles the journal: K2 is back.
    void ExpectSettledByTheNextOpen() {
        Release();
        script_ = SessionScript{};
        OpenWith({});
        ExpectSettled();
    }
    void ExpectSettled() {
        EXPECT_FALSE(testkit::PathExists(JournalFile()));
        EXPECT_FALSE(testkit::PathExists(SetAsideFile()));
        ExpectFiles(Before());
        EXPECT_EQ(ReadAny("K2"), oldRecord_);
    }

    RemoteSiteHost remote_;
    SessionScript script_;
    std::vector<std::string> boxes_;
    HANDLE held_ = INVALID_HANDLE_VALUE;
    std::string journal_;
    std::string tornData_;
};

TEST_F(FetchBesideJournal, AFetchThatReplacesNothingLeavesTheJournalToBeSettled) {
    const struct {
        const char* what;
        std::vector<bool> connects;
        std::vector<bool> downloads;
        std::vector<int> answers;
        std::vector<std::string> boxes;
    } cases[] = {
        {"the site's copy is current", {}, {}, {}, {}},
        {"the download failed and was cancelled", {}, {false}, {IDCANCEL}, {"Download failed"}},
        {"the connection failed and was cancelled", {false}, {}, {IDCANCEL, IDNO}, {"No connection", "Work offline?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TornK2();
        HoldIndex();
        script_ = SessionScript{};
        script_.connects = c.connects;
        script_.downloads = c.downloads;
        OpenWith(c.answers);
        EXPECT_EQ(boxes_, c.boxes);
        EXPECT_TRUE(script_.asked.empty()) << "nothing was to be replaced";
        ExpectJournalKept();
        ExpectSettledByTheNextOpen();
    }
}

TEST_F(FetchBesideJournal, AJournalLeftByTheFetchIsSettledOnceTheIndexIsFree) {
    // The other program lets go of the index while the (current) copy is checked.
    TornK2();
    HoldIndex();
    script_.downloading = [this] { Release(); };
    OpenWith({});
    ExpectSettled();
}

TEST_F(FetchBesideJournal, FilesReplacedUnderTheJournalSetItAsideNeverApplied) {
    // The site's files are these same files, K2 torn, put back in place by the download: had the
    // journal stayed, it would still fit them.
    TornK2();
    const std::string index = Bytes("idx"), names = Bytes("nmx");
    HoldIndex();
    script_.downloading = [this] { Release(); };
    script_.replaces = {"testdb.000", "testdb.idx", "testdb.nmx", "testdb.upd"};
    bool setAsideFirst = false;
    script_.fetch = [&](const char*) {
        setAsideFirst = !testkit::PathExists(JournalFile()) && testkit::PathExists(SetAsideFile());
        ASSERT_TRUE(Put("idx", index) && Put("nmx", names) && Put("000", tornData_));
    };
    OpenWith({});
    EXPECT_EQ(script_.agreed, std::vector<bool>{true});
    EXPECT_TRUE(setAsideFirst) << "the journal was set aside before the files were replaced";
    EXPECT_EQ(testkit::ReadFileBytes(SetAsideFile()), journal_);

    // Nothing applies it to the site's files later.
    ASSERT_EQ(WriteRecord("K4", Record(kSize, 4)), kDatabaseOk);
    EXPECT_FALSE(testkit::PathExists(JournalFile()));
    EXPECT_EQ(Bytes("000").substr(132, tornData_.size() - 132), tornData_.substr(132));
    EXPECT_EQ(ReadAny("K2"), "<failed>") << "K2 stays as the site has it";
    EXPECT_EQ(ReadAny("K1"), Record(kSize, 1));
}

TEST_F(FetchBesideJournal, OnlyTheIndexesAndTheJournalsDataFileSetItAside) {
    // The journal was written for "testdb.000". The index is let go as the download begins.
    const struct {
        const char* what;
        Names replaced;
        bool damaged;  // a journal that cannot be read names no data file: every one counts
        bool setAside;
    } cases[] = {
        {"another data file and the marker", {"testdb.001", "testdb.upd"}, false, false},
        {"a file of another database", {"testdb2.000", "other.idx"}, false, false},
        {"the index, in other case", {"TESTDB.IDX"}, false, true},
        {"the name index", {"testdb.upd", "testdb.nmx"}, false, true},
        {"its data file", {"testdb.000"}, false, true},
        {"another data file, the journal damaged", {"testdb.001"}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TornK2();
        if (c.damaged) {
            journal_ = journal_.substr(0, 100);
            ASSERT_TRUE(testkit::WriteFileBytes(JournalFile(), journal_));
        }
        HoldIndex();
        script_ = SessionScript{};
        script_.downloading = [this] { Release(); };
        script_.replaces = c.replaced;
        OpenWith({});
        ASSERT_EQ(script_.asked, std::vector<Names>{c.replaced});
        EXPECT_EQ(script_.agreed, std::vector<bool>{true});
        EXPECT_FALSE(testkit::PathExists(JournalFile()));
        EXPECT_EQ(testkit::PathExists(SetAsideFile()), c.setAside);
        if (c.setAside) {
            EXPECT_EQ(testkit::ReadFileBytes(SetAsideFile()), journal_);
            EXPECT_EQ(Bytes("000"), tornData_) << "the journal was not applied";
            ASSERT_TRUE(DeleteFileA(SetAsideFile().c_str()));
        } else {
            ExpectSettled();  // after the fetch, by the same open
        }
    }
}

TEST_F(FetchBesideJournal, AJournalThatCannotBeSetAsideKeepsTheFilesFromBeingReplaced) {
    // The index stays held through the whole open: the files the journal was written for are
    // not replaced, the download counts as failed, and the journal stays.
    TornK2();
    HoldIndex();
    script_.replaces = {"testdb.idx", "testdb.nmx", "testdb.000"};
    bool fetched = false;
    script_.fetch = [&](const char*) { fetched = true; };
    OpenWith({IDCANCEL});
    EXPECT_EQ(script_.agreed, std::vector<bool>{false});
    EXPECT_FALSE(fetched);
    EXPECT_EQ(boxes_, std::vector<std::string>{"Download failed"});
    ExpectJournalKept();
    ExpectSettledByTheNextOpen();
}

TEST_F(FetchBesideJournal, ARetryOnceTheIndexIsFreeSetsTheJournalAsideAndReplaces) {
    TornK2();
    HoldIndex();
    script_.replaces = {"testdb.idx", "testdb.000"};
    int downloads = 0;
    script_.downloading = [&] {
        if (++downloads == 2) Release();
    };
    int fetches = 0;
    script_.fetch = [&](const char*) { ++fetches; };
    OpenWith({IDRETRY});
    EXPECT_EQ(boxes_, std::vector<std::string>{"Download failed"});
    EXPECT_EQ(script_.agreed, (std::vector<bool>{false, true}));
    EXPECT_EQ(fetches, 1);
    EXPECT_FALSE(testkit::PathExists(JournalFile()));
    EXPECT_EQ(testkit::ReadFileBytes(SetAsideFile()), journal_);
}

TEST_F(FetchBesideJournal, AJournalSetAsideForFilesThatCouldNotBePutInPlaceGetsItsNameBack) {
    // The download sets the journal aside, then its files cannot all be put in place: the journal
    // comes back under its own name and is settled as soon as the files are free.
    const struct {
        const char* what;
        bool dataHeld;  // another program reads ".000" through the open, sharing it but not its deletion
    } cases[] = {
        {"nothing held after the download: the same open settles it", false},
        {"the data file held: the next open settles it", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TornK2();
        HoldIndex();
        script_ = SessionScript{};
        script_.replaces = {"testdb.idx", "testdb.000"};
        script_.placed = {false};
        HANDLE data = INVALID_HANDLE_VALUE;
        script_.downloading = [&] {
            Release();
            if (c.dataHeld) {
                data = CreateFileA(File("000").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            }
        };
        OpenWith({IDCANCEL});
        EXPECT_EQ(boxes_, std::vector<std::string>{"Download failed"});
        EXPECT_EQ(script_.agreed, std::vector<bool>{true});
        ASSERT_EQ(script_.undo.size(), 1u);
        ASSERT_EQ(script_.undo[0].size(), 1u) << "the swap's record named the journal's rename";
        EXPECT_EQ(script_.undo[0][0].from, "testdb-journal");
        EXPECT_EQ(script_.undo[0][0].to, "testdb-journal-not-applied");
        if (c.dataHeld) {
            ASSERT_NE(data, INVALID_HANDLE_VALUE);
            ExpectJournalKept();
            CloseHandle(data);
            ExpectSettledByTheNextOpen();
        } else {
            ExpectSettled();
        }
    }
}

TEST_F(FetchBesideJournal, AReplacementAKilledFetchLeftIsSettledBeforeTheOpenReadsTheFiles) {
    // A fetch had set the journal aside and begun to swap in the site's files, which hold K2
    // whole with other bytes ("testdb.idx" and ".000"), when it was killed: first after the new
    // index took its name, then after both new files had.
    const struct {
        const char* what;
        bool dataInPlace;
    } cases[] = {
        {"killed before the new data file took its name", false},
        {"killed while the old copies were removed", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TornK2();
        DatabaseBuilder site("testdb");
        site.Add("K1", "one", Record(kSize, 1)).Add("K2", "two", Record(kSize, 7)).Add("K3", "three", Record(kSize, 3));
        ASSERT_TRUE(MoveFileA(JournalFile().c_str(), SetAsideFile().c_str()));
        ASSERT_TRUE(testkit::WriteFileBytes(
            PathOf("FTPSWAP-testdb"),
            swaptest::SwapRecord({"testdb.idx", "testdb.000"}, {{"testdb-journal", "testdb-journal-not-applied"}})));
        const std::string oldIndex = Bytes("idx");
        ASSERT_TRUE(MoveFileA(File("idx").c_str(), PathOf("FTPOLD-testdb.idx").c_str()));
        ASSERT_TRUE(MoveFileA(File("000").c_str(), PathOf("FTPOLD-testdb.000").c_str()));
        ASSERT_TRUE(Put("idx", site.Index()));
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf(c.dataInPlace ? "testdb.000" : "FTPPART-testdb.000"), site.Data()));
        if (c.dataInPlace) {
            ASSERT_TRUE(DeleteFileA(PathOf("FTPOLD-testdb.idx").c_str()));
        }

        script_ = SessionScript{};
        OpenWith({});
        for (const char* name :
             {"FTPSWAP-testdb", "FTPOLD-testdb.idx", "FTPOLD-testdb.000", "FTPPART-testdb.idx", "FTPPART-testdb.000"}) {
            EXPECT_FALSE(testkit::PathExists(PathOf(name))) << name;
        }
        if (c.dataInPlace) {
            // The site's files stand whole; the journal, set aside for them, stays aside.
            EXPECT_EQ(Bytes("idx"), site.Index());
            EXPECT_EQ(Bytes("000"), site.Data());
            EXPECT_FALSE(testkit::PathExists(JournalFile()));
            EXPECT_EQ(testkit::ReadFileBytes(SetAsideFile()), journal_);
            EXPECT_EQ(ReadAny("K2"), Record(kSize, 7));
            ASSERT_TRUE(DeleteFileA(SetAsideFile().c_str()));
        } else {
            // The old files are back with their journal, which the same open then settled.
            EXPECT_EQ(Bytes("idx"), oldIndex);
            ExpectSettled();
        }
    }
}

}  // namespace
}  // namespace dbtest

namespace dbtest {
namespace {

// Another program opens a file and shares neither its renaming nor its deletion.
class HeldFiles {
public:
    ~HeldFiles() { Release(); }
    void Hold(const std::string& path) {
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
        if (file != INVALID_HANDLE_VALUE) held_.push_back(file);
    }
    size_t Count() const { return held_.size(); }
    void Release() {
        for (HANDLE file : held_) CloseHandle(file);
        held_.clear();
    }

private:
    std::vector<HANDLE> held_;
};

TEST_F(FetchBesideJournal, ASwapLeftStuckFailsTheOpenWithNothingReadOrWrittenUntilItCanBeSettled) {
    // The site's files replace the database's; once the swap has begun, another program holds the
    // new data file, which so cannot take its name, and grabs the old name index as soon as it
    // has stepped aside, which so cannot take its name back: the files are left mixed.
    ASSERT_TRUE(Before().WriteTo(Dir()));
    HeldFiles held;
    script_.replaces = {"testdb.idx", "testdb.nmx", "testdb.000"};
    script_.swapSteps.rename = [&](const char* from, const char* to) {
        if (held.Count() == 0) held.Hold(PathOf("FTPPART-testdb.000"));
        const bool renamed = MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH) != 0;
        if (renamed && std::string(to).ends_with("\\FTPOLD-testdb.nmx")) held.Hold(to);
        return renamed;
    };
    testkit::ScriptedUser user;
    user.AnswerMessageBox(IDCANCEL).AnswerMessageBox(IDOK);
    {
        ScopedFetchSessionFactory factory(
            [this](const HostDatabase&) { return std::make_unique<ScriptedFetchSession>(script_); });
        db_.Open(Dir().c_str(), "testdb", false, false);
    }
    ASSERT_TRUE(user.Done()) << "not every answer was asked for";
    ASSERT_EQ(script_.swaps, std::vector<FetchSwap>{FetchSwap::Stuck});
    ASSERT_EQ(user.MessageBoxes().size(), 2u);
    EXPECT_EQ(user.MessageBoxes()[0].text, "Download failed");
    const std::string failed = user.MessageBoxes()[1].text;
    EXPECT_NE(failed.find("\"testdb\""), std::string::npos) << failed;
    EXPECT_NE(failed.find(Dir()), std::string::npos) << failed;
    EXPECT_EQ(user.MessageBoxes()[1].caption, "Error");
    EXPECT_FALSE(testkit::PathExists(File("nmx"))) << "the name index is neither old nor new";

    // The object reads and writes nothing.
    const swaptest::FolderFiles mixed = swaptest::FilesIn(Dir());
    EXPECT_EQ(ReadAny("K1"), "<failed>");
    EXPECT_EQ(WriteRecord("K4", Record(kSize, 4)), kDatabaseFailed);
    EXPECT_EQ(db_.Delete("K1"), kDatabaseFailed);
    char buffer[64];
    EXPECT_EQ(db_.First(buffer, sizeof buffer), 0);
    EXPECT_EQ(swaptest::FilesIn(Dir()), mixed);

    // The other program lets go: the next open puts the old files back, whole, and reads them.
    held.Release();
    script_ = SessionScript{};
    OpenWith({});
    EXPECT_TRUE(boxes_.empty());
    ExpectFiles(Before());
    for (const char* name : {"FTPSWAP-testdb", "FTPOLD-testdb.nmx", "FTPPART-testdb.000"}) {
        EXPECT_FALSE(testkit::PathExists(PathOf(name))) << name;
    }
    EXPECT_EQ(ReadAny("K2"), oldRecord_);
}

}  // namespace
}  // namespace dbtest
