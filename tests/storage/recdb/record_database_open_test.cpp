// Opening a database of the data folder on a remote site: the fetch, its three questions
// answered by the scripted user, and the offline switch that the last question sets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/cwin_app.h"
#include "storage/recdb/byte_image.h"
#include "storage/remote/database_fetch.h"
#include "storage/hostside/host_database.h"
#include "testing/scripted_user.h"
#include "tests/storage/recdb/record_database_test_support.h"
#include "tests/storage/recdb/scripted_fetch_session.h"
#include "tests/support/words_for_test.h"

namespace dbtest {
namespace {

// Each test runs against a remote site host started on the test folder. Opening in Dir() is the
// case that fetches; the last tests show which opens do not.
class RecordDatabaseOpen : public RecordDatabaseTest {
protected:
    void SetUp() override {
        RecordDatabaseTest::SetUp();
        // The remote host starts after the base SetUp and stops before the base TearDown, so it
        // lives only inside the base fixture's lifetime.
        remote_.Start(Dir());
    }
    void TearDown() override {
        remote_.Stop();
        RecordDatabaseTest::TearDown();
    }

    // Opens "testdb" in `folder` with the scripted session; the user answers as given.
    void OpenWith(const std::string& folder, std::vector<int> answers, bool localCopy = false) {
        testkit::ScriptedUser user;
        // The answers queue in order, and each message box the open shows takes the next one.
        for (int answer : answers) user.AnswerMessageBox(answer);
        {
            // The factory is scoped to this block, so it covers just the Open call. Each session
            // it makes shares script_, and the lambda checks that the open asks for a session with
            // this fixture's own host.
            ScopedFetchSessionFactory factory([this](const HostDatabase& host) {
                EXPECT_EQ(&host, &host_);
                return std::make_unique<ScriptedFetchSession>(script_);
            });
            opened_.Open(folder.c_str(), "testdb", localCopy, false);
        }
        // Every box shown is kept for Texts() and for the caption and button checks.
        boxes_ = user.MessageBoxes();
        // Done is false when a queued answer was never taken, so a test cannot pass while
        // scripting more answers than the open asks for.
        EXPECT_TRUE(user.Done()) << "not every answer was asked for";
        // gtest streams the message only on failure, so front() is reached only when the list is
        // not empty.
        EXPECT_TRUE(user.Failures().empty()) << user.Failures().front();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes_) texts.push_back(box.text);
        return texts;
    }
    // The exact call text the script records for a download into the test folder.
    std::string Download() const { return "download testdb to " + Dir(); }

    RemoteSiteHost remote_;
    // These references point into remote_, which is declared first. Tests can then change its
    // settings image and read its host flags directly.
    HostSettings& settings_ = remote_.settings;
    HostDatabase& host_ = remote_.host;
    SessionScript script_;
    CRecordDatabase opened_;
    std::vector<testkit::ShownMessageBox> boxes_;
};

// One session is built and destroyed, and it makes one connect, download and disconnect round. No
// box is shown, and the open keeps the given folder and name.
TEST_F(RecordDatabaseOpen, AFetchThatWorksAsksNothing) {
    OpenWith(Dir(), {});
    EXPECT_EQ(script_.calls, (std::vector<std::string>{"connect", Download(), "disconnect"}));
    EXPECT_EQ(script_.built, 1);
    EXPECT_EQ(script_.destroyed, 1);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_STREQ(opened_.WorkingFolder(), Dir().c_str());
    EXPECT_STREQ(opened_.Name(), "testdb");
}

TEST_F(RecordDatabaseOpen, TheDataFolderIsRecognisedWithoutRegardToCase) {
    std::string folder = Dir();
    // Every letter is uppercased, but the open still fetches, so the folder match ignores case.
    for (char& c : folder) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    OpenWith(folder, {});
    EXPECT_EQ(script_.built, 1);
}

// Retry starts a whole new connect, download and disconnect round, and Cancel after the second
// failure gives up. A failed download shows only the Retry/Cancel box, never the offline question.
// The session is destroyed exactly once across both rounds.
TEST_F(RecordDatabaseOpen, AFailedDownloadIsRetriedOrGivenUp) {
    script_.downloads = {false, false};
    OpenWith(Dir(), {IDRETRY, IDCANCEL});
    EXPECT_EQ(script_.calls,
              (std::vector<std::string>{"connect", Download(), "disconnect", "connect", Download(), "disconnect"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Download failed", "Download failed"}));
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].caption, AppName().GetString());
    EXPECT_EQ(boxes_[0].buttons, (std::vector<int>{IDRETRY, IDCANCEL}));
    EXPECT_EQ(settings_.FtpOffline(), 0);
    EXPECT_EQ(script_.destroyed, 1);
}

// A failed connect is still followed by a disconnect before Retry connects again.
TEST_F(RecordDatabaseOpen, AFailedConnectionIsRetried) {
    script_.connects = {false, true};
    OpenWith(Dir(), {IDRETRY});
    EXPECT_EQ(script_.calls, (std::vector<std::string>{"connect", "disconnect", "connect", Download(), "disconnect"}));
    EXPECT_EQ(Texts(), std::vector<std::string>{"No connection"});
    EXPECT_EQ(settings_.FtpOffline(), 0);
}

// Cancel after a failed connect leads to the Yes/No offline question. No changes nothing, and no
// download is tried.
TEST_F(RecordDatabaseOpen, CancelThenNoLeavesFtpOn) {
    script_.connects = {false};
    OpenWith(Dir(), {IDCANCEL, IDNO});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"No connection", "Work offline?"}));
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(settings_.FtpOffline(), 0);
    EXPECT_EQ(script_.calls, (std::vector<std::string>{"connect", "disconnect"}));
}

TEST_F(RecordDatabaseOpen, CancelThenYesSwitchesFtpOffForLaterOpens) {
    script_.connects = {false};
    OpenWith(Dir(), {IDCANCEL, IDYES});
    // The Yes answer is written into the shared settings image, so it outlives this open, and the
    // host's UseFtp turns false with it.
    EXPECT_EQ(settings_.Image()[34036], 1);
    EXPECT_FALSE(host_.UseFtp());

    script_.calls.clear();
    // The second open asks for a local copy. Offline, it makes no call and builds no new session,
    // so built stays at 1.
    OpenWith(Dir(), {}, true);
    EXPECT_TRUE(script_.calls.empty()) << "no connection once offline";
    EXPECT_EQ(script_.built, 1);
    EXPECT_STREQ(opened_.WorkingFolder(), Dir().c_str()) << "no local copy on a remote site";
}

// built accumulates across the three opens, so each check also covers the ones before it: a
// subfolder of the data folder, a site whose remote flag is cleared, and no current database.
TEST_F(RecordDatabaseOpen, OtherFoldersAndLocalSitesAreNotFetched) {
    const std::string other = Dir() + "\\mirror";
    OpenWith(other, {});
    EXPECT_EQ(script_.built, 0);
    EXPECT_STREQ(opened_.WorkingFolder(), other.c_str());

    settings_.Image()[HostSettings::kRemoteSite] = 0;
    OpenWith(Dir(), {});
    EXPECT_EQ(script_.built, 0);

    SetCurrentDatabase(nullptr);
    OpenWith(Dir(), {});
    EXPECT_EQ(script_.built, 0);
}

TEST_F(RecordDatabaseOpen, ReadsTheDatabaseThatWasFetched) {
    DatabaseBuilder built("testdb");
    built.Add("K1", "one", Record(20, 1));
    script_.replaces = {"testdb.idx", "testdb.nmx", "testdb.000"};
    // The fetch writes the built database into whatever folder the session is given, so the open
    // then reads what was fetched.
    script_.fetch = [&](const char* folder) { ASSERT_TRUE(built.WriteTo(folder)); };
    OpenWith(Dir(), {});
    EXPECT_EQ(script_.agreed, std::vector<bool>{true}) << "no journal keeps the files from being replaced";
    char buffer[32];
    // ReadAnyVersion returns 0 on success with the record's bytes at the start of the buffer; the
    // first 20 are compared.
    EXPECT_EQ(opened_.ReadAnyVersion("K1", buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer, 20), Record(20, 1));
}

// FetchSettingsOf reads every field from fixed places in the host's settings block. The remote
// folder is the folder text followed directly by the site text with no separator: "/data" and
// "site1" give "/datasite1".
TEST(FetchSettings, ComeFromTheSettingsBlock) {
    HostSettings settings;
    HostDatabase host;
    host.SetSettings(&settings);
    uint8_t* block = settings.Image();
    image::PutText(block, 33583, 201, "ftp.example.net");
    image::PutText(block, 33784, 21, "/data");
    image::PutText(block, 34042, 32, "site1");
    image::PutText(block, 33805, 51, "loader");
    image::PutText(block, 33856, 180, "secret");
    image::Put<int32_t>(block, 34074, 2121);
    // Passive holds only when this byte is exactly 1; the value 2 below reads as not passive.
    block[34037] = 1;
    FetchSessionSettings s = FetchSettingsOf(host);
    EXPECT_STREQ(s.host, "ftp.example.net");
    EXPECT_STREQ(s.remoteFolder, "/datasite1");
    EXPECT_STREQ(s.user, "loader");
    EXPECT_STREQ(s.password, "secret");
    EXPECT_EQ(s.port, 2121);
    EXPECT_TRUE(s.passive);
    block[34037] = 2;
    EXPECT_FALSE(FetchSettingsOf(host).passive) << "only 1 means passive";
}

}  // namespace
}  // namespace dbtest
