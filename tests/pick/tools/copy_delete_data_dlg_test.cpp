// The copy and delete dialogs driven by the scripted user: what they show (texts from the word
// table, the zone and location, one row per chosen set with its image and comment), the copy
// refused into the data folder written with a trailing separator and carried out into a new
// folder, refused where an earlier copy left files (named in the message), refused onto a
// read-only file of a chosen set (named, every file as it was) and carried out once the user
// cleared its attribute, Browse filling the
// folder edit, and the delete asked first, refused on Cancel, carried out on OK leaving every
// decoy, reporting a locked file while the mirror still follows, and reporting a location that
// names no folder with nothing run at all.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pick/tools/copy_data_dlg.h"
#include "pick/tools/delete_data_dlg.h"
#include "resources/resource_ids.h"
#include "storage/hostside/host_settings.h"
#include "tests/pick/tools/data_tools_test_support.h"
#include "tests/storage/locations/save_test_support.h"

namespace {

using testkit::ScriptedUser;

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string ItemText(HWND dialog, int id) {
    return CWnd::FromHandle(GetDlgItem(dialog, id))->GetWindowText().GetString();
}

class CopyDeleteDataDlg : public datatools::DataToolsFixture {
protected:
    // Turns the mirror database on; its folder.
    std::string MirrorOn() {
        const std::string mirror = PathOf("mirror");
        SetByte(HostSettings::kMirrorDatabase, 1);
        SetText(HostSettings::kMirrorFolder, mirror);
        return mirror;
    }
    // Runs the user's steps, which end with OK to an error box (the last of `boxes` message
    // boxes); the dialog (with its control `id`) must then still be open, and is cancelled. The
    // error box's text.
    static std::string Refused(CDialog& dialog, ScriptedUser& user, int id, size_t boxes) {
        bool stillOpen = false;
        user.Then("the dialog is still there", [&](HWND active) {
            if (ScriptedUser::IsMessageBox(active)) return false;
            stillOpen = GetDlgItem(active, id) != nullptr;
            return true;
        });
        user.CancelActive();
        EXPECT_EQ(IDCANCEL, datatools::RunScripted(dialog, user));
        EXPECT_TRUE(stillOpen);
        if (user.MessageBoxes().size() != boxes) {
            ADD_FAILURE() << user.MessageBoxes().size() << " message boxes";
            return "";
        }
        EXPECT_EQ(testkit::BoxIcon::Stop, user.MessageBoxes().back().icon);
        return user.MessageBoxes().back().text;
    }
    // OK, OK to the question, OK to the error box that follows.
    static std::string DeleteRefused(CDeleteDataDlg& dialog) {
        ScriptedUser user;
        user.Click(IDOK).AnswerMessageBox(IDOK).AnswerMessageBox(IDOK);
        return Refused(dialog, user, IDC_DELETE_LIST, 2);
    }
};

TEST_F(CopyDeleteDataDlg, CopyShowsTheLocationAndSetsRefusesTheDataFolderAndCopiesIntoANewFolder) {
    DataSetListItems sets = Sets();
    CCopyDataDlg dialog(Location(), sets, images_.get(), nullptr);
    ScriptedUser user;
    std::string caption, zone, location, head0, comment0, head1, help;
    int image0 = -1, rows = 0, columns = 0;
    user.Then("look", [&](HWND active) {
        caption = ScriptedUser::WindowText(active);
        zone = ItemText(active, IDC_DATA_ZONE_LABEL) + " " + ItemText(active, IDC_DATA_ZONE_CODE) + " " +
               ItemText(active, IDC_DATA_ZONE_NAME);
        location = ItemText(active, IDC_DATA_LOCATION_LABEL) + " " + ItemText(active, IDC_DATA_LOCATION_NUMBER) + " " +
                   ItemText(active, IDC_DATA_LOCATION_NAME);
        help = ItemText(active, IDC_COPY_HELP);
        rows = dialog.m_List.GetItemCount();
        columns = dialog.m_List.GetHeaderCtrl() ? dialog.m_List.GetHeaderCtrl()->GetItemCount() : 0;
        head0 = dialog.m_List.GetItemText(0, 0).GetString();
        comment0 = dialog.m_List.GetItemText(0, 1).GetString();
        head1 = dialog.m_List.GetItemText(1, 0).GetString();
        image0 = dialog.m_List.GetItemImage(0);
        return true;
    });
    user.Type(IDC_COPY_FOLDER, Dir() + "\\").Click(IDOK).AnswerMessageBox(IDOK);
    const std::string target = PathOf("copied");
    user.Type(IDC_COPY_FOLDER, target).Click(IDOK);
    EXPECT_EQ(IDOK, datatools::RunScripted(dialog, user));

    EXPECT_EQ("Copy Data", caption);
    EXPECT_EQ("Zone: NORT North", zone);
    EXPECT_EQ("Location: 001 Pump House", location);
    EXPECT_EQ("Copied into the folder below.", help);
    EXPECT_EQ(2, rows);
    EXPECT_EQ(2, columns);
    EXPECT_EQ("A0001  01/02/24     {01/02/24-03/02/24}", head0);
    EXPECT_EQ("First run", comment0);
    EXPECT_EQ("M0002  05/02/24     {05/02/24-10:00:00}", head1);
    EXPECT_EQ(20, image0);
    // The heads are the set IDs once listed.
    EXPECT_EQ(CString("A0001"), sets[0].labelHead);
    EXPECT_EQ(CString("M0002"), sets[1].labelHead);

    ASSERT_EQ(1u, user.MessageBoxes().size());
    EXPECT_EQ("Not into the data folder", user.MessageBoxes()[0].text);
    EXPECT_EQ(testkit::BoxIcon::Stop, user.MessageBoxes()[0].icon);
    EXPECT_EQ("A0001001.01D A0001001.01H A0001002.02H M0002001.01D M0002001.01H",
              savetest::Listing(target + "\\RNORT___\\RNORT001"));
    EXPECT_TRUE(testkit::PathExists(target + "\\loggerdb.idx"));
    EXPECT_TRUE(testkit::PathExists(target + "\\zonedb.idx"));
}

TEST_F(CopyDeleteDataDlg, ACopyOntoLeftoversOfAnEarlierCopyNamesThemAndStaysOpen) {
    const std::string target = PathOf("copied");
    const std::string location = target + "\\RNORT___\\RNORT001";
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr) &&
                CreateDirectoryA((target + "\\RNORT___").c_str(), nullptr) &&
                CreateDirectoryA(location.c_str(), nullptr));
    ASSERT_TRUE(testkit::WriteFileBytes(location + "\\~new~A0001001.01H", "a copy that never took its name"));
    DataSetListItems sets = Sets();
    CCopyDataDlg dialog(Location(), sets, images_.get(), nullptr);
    ScriptedUser user;
    user.Type(IDC_COPY_FOLDER, target).Click(IDOK).AnswerMessageBox(IDOK);
    const std::string text = Refused(dialog, user, IDC_COPY_FOLDER, 1);
    EXPECT_EQ(0u, text.find("Copy failed\n\nThe folder\n\n" + location + "\n\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\n~new~A0001001.01H\n")) << text;
    // Neither set's files were copied; the leftover is as it was.
    EXPECT_EQ("~new~A0001001.01H", savetest::Listing(location));
    EXPECT_EQ("a copy that never took its name", testkit::ReadFileBytes(location + "\\~new~A0001001.01H"));
}

// A read-only file of the target's set is the user's protection: OK is refused with the failed
// copy's word and a message naming the file, nothing is written into the target (not even its
// databases) and every file there keeps its bytes, attributes and time. With the attribute
// cleared, OK copies and the dialog ends.
TEST_F(CopyDeleteDataDlg, ACopyOntoAReadOnlyFileNamesItChangesNothingAndGoesOnceItIsCleared) {
    const std::string target = PathOf("copied");
    const std::string location = target + "\\RNORT___\\RNORT001";
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr) &&
                CreateDirectoryA((target + "\\RNORT___").c_str(), nullptr) &&
                CreateDirectoryA(location.c_str(), nullptr));
    ASSERT_TRUE(testkit::WriteFileBytes(location + "\\A0001001.01H", "the user's own header"));
    ASSERT_TRUE(testkit::WriteFileBytes(location + "\\M0002001.01D", "the user's own samples"));
    ASSERT_TRUE(SetFileAttributesA((location + "\\A0001001.01H").c_str(), FILE_ATTRIBUTE_READONLY));
    const std::map<std::string, std::string> before = testkit::EntryStates(location);
    ASSERT_EQ(2u, before.size());

    DataSetListItems sets = Sets();
    CCopyDataDlg dialog(Location(), sets, images_.get(), nullptr);
    ScriptedUser user;
    bool stillOpen = false;
    std::map<std::string, std::string> afterRefusal;
    bool databasesAfterRefusal = true;
    user.Type(IDC_COPY_FOLDER, target).Click(IDOK).AnswerMessageBox(IDOK);
    user.Then("look, then clear the attribute", [&](HWND active) {
        if (ScriptedUser::IsMessageBox(active)) return false;
        stillOpen = GetDlgItem(active, IDC_COPY_FOLDER) != nullptr;
        afterRefusal = testkit::EntryStates(location);
        databasesAfterRefusal =
            testkit::PathExists(target + "\\loggerdb.idx") || testkit::PathExists(target + "\\zonedb.idx");
        return SetFileAttributesA((location + "\\A0001001.01H").c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
    });
    user.Click(IDOK);
    EXPECT_EQ(IDOK, datatools::RunScripted(dialog, user));

    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(1u, user.MessageBoxes().size());
    const testkit::ShownMessageBox& box = user.MessageBoxes()[0];
    EXPECT_EQ(testkit::BoxIcon::Stop, box.icon);
    EXPECT_EQ("Copy failed\n\nThe folder\n\n" + location +
                  "\n\nholds read-only files that the copy would replace:\nA0001001.01H\n\nA read-only file is kept as "
                  "it is. To copy over it, clear its read-only attribute first.\n\nNOTHING WAS COPIED",
              box.text);
    EXPECT_EQ(before, afterRefusal);
    EXPECT_FALSE(databasesAfterRefusal);

    // The second OK copied both sets (the source's M0002 samples over the target's own).
    EXPECT_EQ("A0001001.01D A0001001.01H A0001002.02H M0002001.01D M0002001.01H", savetest::Listing(location));
    EXPECT_EQ("bytes of A0001001.01H", testkit::ReadFileBytes(location + "\\A0001001.01H"));
    EXPECT_EQ("bytes of M0002001.01D", testkit::ReadFileBytes(location + "\\M0002001.01D"));
    EXPECT_TRUE(testkit::PathExists(target + "\\loggerdb.idx"));
}

TEST_F(CopyDeleteDataDlg, BrowseFillsTheFolderAndCancelOfTheBrowserLeavesIt) {
    DataSetListItems sets = Sets();
    CCopyDataDlg dialog(Location(), sets, images_.get(), nullptr);
    // A folder the browser reaches from its root (it opens on none).
    const std::string chosen = "C:\\windows";
    ScriptedUser user;
    std::string afterChoice, afterCancel;
    user.Click(IDC_COPY_BROWSE).FillFolderDialog(chosen);
    user.Then("read the folder", [&](HWND active) {
        afterChoice = ItemText(active, IDC_COPY_FOLDER);
        return true;
    });
    user.Click(IDC_COPY_BROWSE).CancelActive();
    user.Then("read the folder again", [&](HWND active) {
        if (!GetDlgItem(active, IDC_COPY_FOLDER)) return false;
        afterCancel = ItemText(active, IDC_COPY_FOLDER);
        return true;
    });
    user.CancelActive();
    EXPECT_EQ(IDCANCEL, datatools::RunScripted(dialog, user));
    EXPECT_EQ(Upper(chosen), Upper(afterChoice));
    EXPECT_EQ(afterChoice, afterCancel);
}

TEST_F(CopyDeleteDataDlg, DeleteAsksFirstThenRemovesOnlyTheSetsFiles) {
    DataSetListItems sets = Sets();
    CDeleteDataDlg dialog(Location(), sets, images_.get(), nullptr);
    ScriptedUser user;
    bool keptAfterCancel = false;
    std::string caption;
    user.Then("look", [&](HWND active) {
        caption = ScriptedUser::WindowText(active);
        return true;
    });
    user.Click(IDOK).AnswerMessageBox(IDCANCEL);
    user.Then("nothing deleted yet", [&](HWND active) {
        if (ScriptedUser::IsMessageBox(active)) return false;
        keptAfterCancel = Exists("A0001001.01D") && Exists("M0002001.01H");
        return true;
    });
    user.Click(IDOK).AnswerMessageBox(IDOK);
    EXPECT_EQ(IDOK, datatools::RunScripted(dialog, user));
    EXPECT_EQ("Delete Data", caption);
    EXPECT_TRUE(keptAfterCancel);
    ASSERT_EQ(2u, user.MessageBoxes().size());
    EXPECT_EQ("Files go.\nFor good.\nGo on?", user.MessageBoxes()[0].text);
    EXPECT_EQ("Delete?", user.MessageBoxes()[0].caption);
    EXPECT_EQ(testkit::BoxIcon::Exclamation, user.MessageBoxes()[0].icon);
    EXPECT_EQ("A0001.01D A0001001 A0001001.01D.BAK", savetest::Listing(folder_));
    EXPECT_FALSE(testkit::PathExists(PathOf("mirror")));
}

TEST_F(CopyDeleteDataDlg, ALockedFileIsReportedTheDialogStaysAndTheMirrorFollows) {
    const std::string mirror = MirrorOn();
    DataSetListItems sets = Sets();
    CDeleteDataDlg dialog(Location(), sets, images_.get(), nullptr);
    savetest::HeldFile held(folder_ + "\\A0001002.02H");
    ASSERT_TRUE(held.ok());
    EXPECT_EQ("Some files of the Data Set stayed. See " + folder_ + ".", DeleteRefused(dialog));
    // The first set stopped the deletions: the second set's files are all still there.
    EXPECT_TRUE(Exists("A0001002.02H"));
    EXPECT_FALSE(Exists("A0001001.01D"));
    EXPECT_TRUE(Exists("M0002001.01H"));
    // The mirror was brought up to date all the same.
    EXPECT_TRUE(testkit::PathExists(mirror + "\\loggerdb.idx"));
    EXPECT_TRUE(testkit::PathExists(mirror + "\\RNORT___\\RNORT001\\A0001002.02H"));
    EXPECT_FALSE(testkit::PathExists(mirror + "\\RNORT___\\RNORT001\\A0001001.01D"));
}

TEST_F(CopyDeleteDataDlg, ALocationThatNamesNoFolderIsReportedAndNothingRuns) {
    const std::string mirror = MirrorOn();
    DataSetListItems sets = Sets();
    // A blank in the zone code: the location ID names no folder.
    CDeleteDataDlg dialog(DataSetLocation{"NO T", "North", "001", "Pump House"}, sets, images_.get(), nullptr);
    EXPECT_EQ("Some files of the Data Set stayed. See NO T001.", DeleteRefused(dialog));
    EXPECT_EQ("A0001.01D A0001001 A0001001.01D A0001001.01D.BAK A0001001.01H A0001002.02H M0002001.01D M0002001.01H",
              savetest::Listing(folder_));
    EXPECT_FALSE(testkit::PathExists(mirror));
}

}  // namespace
