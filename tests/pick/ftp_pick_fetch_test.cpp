// The pick dialog on a remote site against a real FTP server (pyftpdlib, started by the
// ftp_servers fixture): the location database is fetched before its version is read and the
// tree filled; accepting a location fetches its data files into its local folder (the zone
// folder's name padded with '_'), accepting a data set only that set's; a failed download asks
// Retry or Cancel; a failed connection ends the fetch silently; malformed IDs and FTP switched
// off fetch nothing. A location's header files are fetched before its data sets are listed,
// through the same Retry or Cancel question.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "pick/dialog/view_mode.h"
#include "resources/resource_ids.h"
#include "storage/remote/database_fetch.h"
#include "tests/ftpkit/ftp_test_servers.h"
#include "tests/pick/pick_dlg_test_support.h"
#include "tests/storage/datasets/data_set_test_support.h"

namespace {

using namespace view_mode;
using picktest::DataSetSpy;
using picktest::kSiteLocations;
using picktest::kSiteZones;
using picktest::SpyPickDlg;
using testkit::ScriptedUser;

// Passed as the last argument of every ftptest::PutFile call, so all files put on the server carry
// this one value.
constexpr int64_t kFileTime = 1623053350;  // 2021-06-07 08:09:10 UTC
// The exact text and caption that ExpectDownloadQuestions requires of every failed-download
// question.
constexpr char kFailedText[] = "<FTP Download failed on some or all files.>";
constexpr char kFailedCaption[] = "<FTP Download Failed>";

// A database fetch that always succeeds without a server (the databases are already local).
class LocalDatabases : public DatabaseFetchSession {
public:
    bool Connect() override { return true; }
    // Reports every database as Current whatever its name, so the dialog keeps the local copies
    // already in place and never contacts the server for them.
    DatabaseDownload DownloadDatabase(const char*, const char*, const BeforeReplacingFiles&) override {
        return DatabaseDownload::Current;
    }
    void Disconnect() override {}
};

// Each test gets an empty folder of its own on the pyftpdlib server, host settings that point the
// dialog at it with passive FTP, and the site's databases uploaded there but not present locally.
class FtpPickFetch : public picktest::PickDlgFixture {
protected:
    void SetUp() override {
        PickDlgFixture::SetUp();
        std::string why;
        ASSERT_TRUE(ftptest::LoadServers(servers_, why)) << why;
        // The static counter and the run ID together make every test's site folder unique within a
        // run and across runs; if RunId gave "7", the third SetUp would use "/r7-3".
        static int count = 0;
        const std::string site = "/r" + ftptest::RunId() + "-" + std::to_string(++count);
        // remote_ is the FTP root without its leading slash plus the site subfolder, the same path
        // the dialog builds from kFtpRoot and kSiteSubfolder, so RemoteWindowsPath(remote_) is the
        // folder the dialog reads.
        remote_ = "pick_fetch" + site;
        // Clears anything left from an earlier run before making the folder again empty.
        testkit::RemoveTree(servers_.RemoteWindowsPath(remote_));
        ftptest::MakeFolders(servers_.RemoteWindowsPath(remote_));
        SetByte(HostSettings::kRemoteSite, 1);
        SetText(HostSettings::kFtpHost, "127.0.0.1");
        SetText(HostSettings::kFtpUser, servers_.user);
        SetText(HostSettings::kFtpPassword, servers_.password);
        SetText(HostSettings::kFtpRoot, "/pick_fetch");
        SetText(HostSettings::kSiteSubfolder, site);
        SetByte(HostSettings::kPassiveFtp, 1);
        // The port is an int32 in the settings image, so it is written directly rather than
        // through SetByte or SetText.
        image::Put<int32_t>(settings_->Image(), HostSettings::kFtpPort, servers_.pyftpdPort);

        // The site's databases lie on the server only: the dialog fetches them.
        const std::string source = PathOf("source");
        // The site is built in a separate "source" folder; only the files matching *db.* are
        // uploaded, so the local site folder has no databases until the dialog fetches them.
        BuildSite(kSiteZones, kSiteLocations, 4, 3, source);
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((source + "\\*db.*").c_str(), &found);
        ASSERT_NE(search, INVALID_HANDLE_VALUE);
        do {
            PutRemote(found.cFileName, testkit::ReadFileBytes(source + "\\" + found.cFileName));
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }

    void PutRemote(const std::string& relative, const std::string& bytes) {
        // Backslashes become '/' so a relative path can be appended to remote_;
        // "RNRTH___\RNRTH001" becomes "RNRTH___/RNRTH001".
        std::string path = relative;
        for (char& ch : path) {
            if (ch == '\\') ch = '/';
        }
        ASSERT_TRUE(ftptest::PutFile(servers_.RemoteWindowsPath(remote_ + "/" + path), bytes, kFileTime)) << relative;
    }
    void PutDataFiles(const std::string& locationFolder) {
        // Two data sets, A0012001 (.01D and .01H) and B0001001 (.01D only), plus notes.txt, which
        // the tests expect never to be fetched because it is not a data file.
        for (const char* name : {"A0012001.01D", "A0012001.01H", "B0001001.01D", "notes.txt"}) {
            PutRemote(locationFolder + "/" + name, std::string("bytes of ") + name);
        }
    }
    // The dialog's local site folder, where fetched files must land.
    std::string Local(const std::string& relative) const { return PathOf(relative); }
    bool RemoteExists(const std::string& relative) const {
        return testkit::PathExists(servers_.RemoteWindowsPath(remote_ + "/" + relative));
    }
    // Runs a dialog whose user chooses a tree item and presses OK, then answers as given.
    INT_PTR ChooseAndAccept(SpyPickDlg& dialog, const std::string& path,
                            const std::function<void(ScriptedUser&)>& then = nullptr) {
        return Run(
            dialog,
            [&](ScriptedUser& user) {
                user.ChooseTreeItem(path, IDC_PICK_TREE);
                // Records the dialog's window while it is still open, before OK closes it, so the
                // owner of later message boxes can be compared with it.
                user.Then("note the dialog", [this, &dialog](HWND) {
                    dialogWindow_ = dialog.m_hWnd;
                    return true;
                });
                user.Click(IDOK);
                // Any further steps run after OK, answering the questions that the accept raises.
                if (then) then(user);
            },
            false);
    }
    static std::vector<std::string> StatusLog(const SpyPickDlg& dialog) {
        std::vector<std::string> entries;
        for (const std::string& entry : dialog.log) {
            // rfind(..., 0) == 0 is a prefix test, so only the please-wait status calls remain and
            // their order can be compared with kDatabaseStatus and kDataStatus.
            if (entry.rfind("ShowStatus", 0) == 0 || entry == "HideStatus") entries.push_back(entry);
        }
        return entries;
    }

    ftptest::Servers servers_;
    std::string remote_;
    HWND dialogWindow_ = nullptr;
};

// Each fetch shows its please-wait box and then hides it; tests expect one such pair per fetch
// attempt, in order.
const std::vector<std::string> kDatabaseStatus = {"ShowStatus <Synchronising Database - Please Wait>", "HideStatus"};
const std::vector<std::string> kDataStatus = {"ShowStatus <Synchronising Data - Please Wait>", "HideStatus"};

// Every box a failed download's question, owned by the dialog.
void ExpectDownloadQuestions(const std::vector<testkit::ShownMessageBox>& boxes, HWND owner) {
    // An empty list passes without any check, so callers assert the number of boxes first.
    for (const testkit::ShownMessageBox& box : boxes) {
        EXPECT_EQ(box.text, kFailedText);
        EXPECT_EQ(box.caption, kFailedCaption);
        EXPECT_EQ(box.buttons, (std::vector<int>{IDRETRY, IDCANCEL}));
        EXPECT_EQ(box.owner, owner);
    }
}

// Concatenates in order; Joined({kDatabaseStatus, kDataStatus}) gives four entries, the database
// fetch's pair followed by the data fetch's pair.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(FtpPickFetch, AcceptingALocationFetchesEveryDataFileOfIt) {
    PutDataFiles("RNRTH___/RNRTH001");
    // Editing off: choosing the item does not classify it (a classification fetches too).
    SpyPickDlg dialog(kZonesThenLocations, images_.get(), nullptr, pick_view::kTree, 1, nullptr, 0);
    const INT_PTR result = ChooseAndAccept(dialog, Dir() + "/Zones and Locations/NRTH  :  North/001  :  Alpha");
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(boxes_.empty());
    // The location database is present locally, so it was fetched before the tree could show "NRTH
    // :  North".
    EXPECT_TRUE(testkit::PathExists(Local("loggerdb.idx")));
    EXPECT_EQ(StatusLog(dialog), Joined({kDatabaseStatus, kDataStatus}));
    for (const char* name : {"A0012001.01D", "A0012001.01H", "B0001001.01D"}) {
        // The zone ID "NRTH" padded with '_' gives the folder RNRTH___, which holds the location
        // folder RNRTH001.
        EXPECT_EQ(testkit::ReadFileBytes(Local(std::string("RNRTH___\\RNRTH001\\") + name)),
                  std::string("bytes of ") + name);
    }
    EXPECT_FALSE(testkit::PathExists(Local("RNRTH___\\RNRTH001\\notes.txt")));
}

TEST_F(FtpPickFetch, AcceptingADataSetFetchesOnlyThatSet) {
    PutDataFiles("REAST___/REAST005");
    DataSetSpy dialog(kLocationsDataSets, images_.get(), nullptr, pick_view::kTree, 1, nullptr, 0);
    const INT_PTR result =
        ChooseAndAccept(dialog, Dir() + "/Locations and Data Sets/EAST005  :  Echo/" + picktest::kDataSet);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(testkit::PathExists(Local("REAST___\\REAST005\\A0012001.01D")));
    EXPECT_TRUE(testkit::PathExists(Local("REAST___\\REAST005\\A0012001.01H")));
    // B0001001 belongs to another data set, so it stays on the server.
    EXPECT_FALSE(testkit::PathExists(Local("REAST___\\REAST005\\B0001001.01D")));
}

TEST_F(FtpPickFetch, AFailedDownloadOffersRetryAndCancelAndTheAcceptStands) {
    // The location's remote folder is a file: it can be neither entered nor made.
    PutRemote("RNRTH___/RNRTH001", "not a folder");
    SpyPickDlg dialog(kZonesThenLocations, images_.get(), nullptr, pick_view::kTree, 1, nullptr, 0);
    const INT_PTR result =
        ChooseAndAccept(dialog, Dir() + "/Zones and Locations/NRTH  :  North/001  :  Alpha", [](ScriptedUser& user) {
            user.AnswerMessageBox(IDRETRY);
            user.AnswerMessageBox(IDCANCEL);
        });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(boxes_.size(), 2u);
    ExpectDownloadQuestions(boxes_, dialogWindow_);
    // Two data pairs, because Retry repeats the whole data fetch once before Cancel ends it.
    EXPECT_EQ(StatusLog(dialog), Joined({kDatabaseStatus, kDataStatus, kDataStatus}));
    ASSERT_EQ(dialog.stored.size(), 1u);
    // Cancelling the download does not undo the accept: the chosen location is still stored.
    EXPECT_EQ(dialog.stored[0].code2, "001");
}

TEST_F(FtpPickFetch, RetryFetchesOnceTheSiteIsRight) {
    PutRemote("RNRTH___/RNRTH001", "not a folder");
    SpyPickDlg dialog(kZonesThenLocations, images_.get(), nullptr, pick_view::kTree, 1, nullptr, 0);
    const INT_PTR result = ChooseAndAccept(
        dialog, Dir() + "/Zones and Locations/NRTH  :  North/001  :  Alpha", [this](ScriptedUser& user) {
            user.Then("put the folder right", [this](HWND active) {
                // Returns false until the first failure's question is up; then it swaps the
                // blocking file for a real folder of data files so that Retry succeeds.
                if (!ScriptedUser::IsMessageBox(active)) return false;
                DeleteFileA(servers_.RemoteWindowsPath(remote_ + "/RNRTH___/RNRTH001").c_str());
                PutDataFiles("RNRTH___/RNRTH001");
                return true;
            });
            user.AnswerMessageBox(IDRETRY);
        });
    EXPECT_EQ(result, IDOK);
    // A single question: the retried fetch succeeds and asks nothing more.
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_TRUE(testkit::PathExists(Local("RNRTH___\\RNRTH001\\B0001001.01D")));
}

TEST_F(FtpPickFetch, AFailedConnectionEndsTheFetchWithoutAQuestion) {
    PutDataFiles("RNRTH___/RNRTH001");
    // A wrong password makes the server refuse the login, so every connection fails.
    SetText(HostSettings::kFtpPassword, "Not-The-Password");
    // The databases are taken as they are; only the data-file fetch meets the refused login.
    const std::string source = PathOf("source");
    for (const char* name :
         {"loggerdb.idx", "loggerdb.nmx", "loggerdb.000", "zonedb.idx", "zonedb.nmx", "zonedb.000"}) {
        CopyFileA((source + "\\" + name).c_str(), Local(name).c_str(), FALSE);
    }
    // While this object lives, database fetches use LocalDatabases and keep the copied files, so
    // only the data-file fetch reaches the server.
    ScopedFetchSessionFactory databases([](const HostDatabase&) { return std::make_unique<LocalDatabases>(); });
    SpyPickDlg dialog(kZonesThenLocations, images_.get(), nullptr, pick_view::kTree, 1, nullptr, 0);
    const INT_PTR result = ChooseAndAccept(dialog, Dir() + "/Zones and Locations/NRTH  :  North/001  :  Alpha");
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(StatusLog(dialog), Joined({kDatabaseStatus, kDataStatus}));
    EXPECT_FALSE(testkit::PathExists(Local("RNRTH___\\RNRTH001\\A0012001.01D")));
    // The refused connection leaves only this file in the site folder, with no question and no
    // data files.
    EXPECT_TRUE(testkit::PathExists(Local("FTPConnectError.xml")));
}

TEST_F(FtpPickFetch, AMalformedIdNamesNoFolder) {
    // The zone ID contains a '.', which makes the location's folder name malformed.
    BuildSite({{"NR.H", "Dotted"}}, {{"NR.H001", "Dotted location", 49, 0}}, 4, 3, PathOf("dotted"));
    for (const char* name : {"loggerdb.idx", "loggerdb.nmx", "loggerdb.000"}) {
        PutRemote(name, testkit::ReadFileBytes(PathOf("dotted") + "\\" + name));
    }
    SpyPickDlg dialog(kLocations, images_.get(), nullptr, pick_view::kTree, 1, nullptr, 0);
    const INT_PTR result = ChooseAndAccept(dialog, Dir() + "/Locations/NR.H001  :  Dotted location");
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(dialog.stored.size(), 1u);
    EXPECT_EQ(dialog.stored[0].code1, "NR.H");
    // Only the database pair appears: no data fetch is attempted for the malformed ID, yet the
    // accept still stores code1 "NR.H".
    EXPECT_EQ(StatusLog(dialog), kDatabaseStatus);
    // Checks both sides, so no folder was made either on the server or locally.
    EXPECT_FALSE(RemoteExists("RNR.H___"));
    EXPECT_FALSE(testkit::PathExists(Local("RNR.H___")));
}

TEST_F(FtpPickFetch, WithFtpSwitchedOffNothingIsFetched) {
    PutDataFiles("RNRTH___/RNRTH001");
    SetByte(HostSettings::kFtpOffline, 1);
    // With FTP offline the dialog reads these local databases instead of fetching them.
    BuildSite(kSiteZones, kSiteLocations);  // the local copies the site works with offline
    SpyPickDlg dialog(kZonesThenLocations, images_.get(), nullptr, pick_view::kTree, 1, nullptr, 0);
    const INT_PTR result = ChooseAndAccept(dialog, Dir() + "/Zones and Locations/NRTH  :  North/001  :  Alpha");
    EXPECT_EQ(result, IDOK);
    // No please-wait box at all: the version read only closes one that might be open.
    EXPECT_EQ(StatusLog(dialog), std::vector<std::string>{"HideStatus"});
    EXPECT_FALSE(testkit::PathExists(Local("RNRTH___\\RNRTH001\\A0012001.01D")));
}

TEST_F(FtpPickFetch, AClassificationFetchesTooWhenTheVariantKeepsTheItem) {
    PutDataFiles("RNRTH___/RNRTH001");
    // With the constructor's trailing arguments defaulted, editing is on, and choosing the item
    // classifies it.
    SpyPickDlg dialog(kZonesThenLocations, images_.get(), nullptr, pick_view::kTree);  // editing on
    Run(dialog, [&](ScriptedUser& user) {
        user.ChooseTreeItem(Dir() + "/Zones and Locations/NRTH  :  North/001  :  Alpha", IDC_PICK_TREE);
    });
    EXPECT_TRUE(testkit::PathExists(Local("RNRTH___\\RNRTH001\\A0012001.01D")));
    ASSERT_FALSE(dialog.stored.empty());
    // The last stored entry has final 0, and its classification still fetched the location's data
    // files.
    EXPECT_EQ(dialog.stored.back().final, 0);
}

// A pick dialog that fills its location items with the library's own data-set lists.
class DataSetFetchSpy : public SpyPickDlg {
public:
    using SpyPickDlg::SpyPickDlg;
    // Calls the spy's override first and then the library's own, so the tree gets real data-set
    // children built from the fetched header files.
    void FillDataSetNode(HTREEITEM item, int mode) override {
        SpyPickDlg::FillDataSetNode(item, mode);
        CPickDlg::FillDataSetNode(item, mode);
    }
};

std::vector<std::string> ChildTexts(const CTreeCtrl& tree, HTREEITEM item) {
    std::vector<std::string> texts;
    // Walks only the direct children through sibling links; an item with no children gives an
    // empty list.
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
        texts.push_back(tree.GetItemText(child).str());
    }
    return texts;
}

TEST_F(FtpPickFetch, ALocationsHeaderFilesAreFetchedBeforeItsDataSetsAreListed) {
    // The header file is a valid data-set header; the data file is plain bytes.
    PutRemote("RNRTH___/RNRTH001/A0001001.01H", datasettest::HeaderFile(datasettest::Header{}));
    PutRemote("RNRTH___/RNRTH001/A0001001.01D", "samples");
    DataSetFetchSpy dialog(kZonesLocationsDataSets, images_.get(), nullptr, pick_view::kTree, 1, nullptr, 0);
    std::vector<std::string> sets;
    Run(dialog, [&](ScriptedUser& user) {
        user.ChooseTreeItem(Dir() + "/Zones, Locations and Data Sets/NRTH  :  North/001  :  Alpha", IDC_PICK_TREE);
        user.Then("the sets", [&](HWND) {
            sets = ChildTexts(dialog.m_Tree, dialog.m_Tree.GetSelectedItem());
            return true;
        });
    });
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(StatusLog(dialog), Joined({kDatabaseStatus, kDataStatus}));
    EXPECT_TRUE(testkit::PathExists(Local("RNRTH___\\RNRTH001\\A0001001.01H")));
    // Listing data sets fetches headers only: the .01H arrives, the .01D stays remote.
    EXPECT_FALSE(testkit::PathExists(Local("RNRTH___\\RNRTH001\\A0001001.01D")));
    ASSERT_EQ(sets.size(), 1u);
    // The single set listed comes from the header A0001001.01H, so its text begins with "A0001".
    EXPECT_EQ(sets[0].substr(0, 5), "A0001");
}

TEST_F(FtpPickFetch, AFailedHeaderFetchAsksRetryOrCancelAndListsTheLocalFiles) {
    // Because the remote folder is a file, the header fetch fails; the local folder, made
    // beforehand, holds a header that exists only here.
    PutRemote("RNRTH___/RNRTH001", "not a folder");
    const std::string local = Local("RNRTH___\\RNRTH001");
    CString folder(local.c_str());
    ASSERT_EQ(MakeDirectoryPath(folder), kFolderMade);
    ASSERT_TRUE(testkit::WriteFileBytes(local + "\\M0005001.01H", datasettest::HeaderFile(datasettest::Header{})));
    DataSetFetchSpy dialog(kZonesLocationsDataSets, images_.get(), nullptr, pick_view::kTree, 1, nullptr, 0);
    std::vector<std::string> sets;
    Run(dialog, [&](ScriptedUser& user) {
        user.ChooseTreeItem(Dir() + "/Zones, Locations and Data Sets/NRTH  :  North/001  :  Alpha", IDC_PICK_TREE);
        user.AnswerMessageBox(IDRETRY);
        user.AnswerMessageBox(IDCANCEL);
        user.Then("the sets", [&](HWND active) {
            // After both questions close, the dialog is the active window again, so its handle is
            // taken here as the expected owner of the boxes.
            dialogWindow_ = active;
            sets = ChildTexts(dialog.m_Tree, dialog.m_Tree.GetSelectedItem());
            return true;
        });
    });
    ASSERT_EQ(boxes_.size(), 2u);
    ExpectDownloadQuestions(boxes_, dialogWindow_);
    EXPECT_EQ(StatusLog(dialog), Joined({kDatabaseStatus, kDataStatus, kDataStatus}));
    ASSERT_EQ(sets.size(), 1u);
    // After Cancel the listing falls back to the local folder, so the one set shown is the local
    // M0005 header's.
    EXPECT_EQ(sets[0].substr(0, 5), "M0005");
}

}  // namespace
