// The pick dialog frame driven as a user drives it: its initialisation, the placement that
// pick dialogs remember from one to the next, the OK and Cancel gates, the command and message
// dispatch, and the layout that follows the dialog's size.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "classlib/ctool_tip_ctrl.h"
#include "pick/dialog/pick_messages.h"
#include "tests/pick/pick_test_support.h"

namespace {

using picktest::FakeMapContainer;
using picktest::PickFixture;
using picktest::TestPickDlg;
using testkit::ScriptedUser;

// Test fixture built on PickFixture. It adds a way to run assertions as steps of the scripted
// user, the geometry expected for a first dialog, and a fake map container whose call log and
// answers the tests read and set through map_.
class PickFrame : public PickFixture {
protected:
    // A check on the live dialog, as a step of the scripted user.
    static std::function<bool(HWND)> Check(std::function<void()> check) {
        // The step ignores the window handle it is given and always returns true. Any failure
        // inside check is reported only through the gtest macros it runs.
        return [check](HWND) {
            check();
            return true;
        };
    }
    static CRect WorkAreaLeftHalf() {
        RECT work;
        // Asks for the work area, the screen space not taken by the taskbar. The call's result is
        // not checked.
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // Keeps the left edge and halves the width, rounding down. For example, a work area from 0
        // to 1921 gets a right edge of 960.
        work.right = work.left + (work.right - work.left) / 2;
        return work;
    }
    // A fake map container for every dialog made while the returned object lives.
    ScopedPickMapContainerFactory MapContainer() {
        // The lambda copies the shared_ptr, so every fake container made while the factory lives
        // writes to the same Shared record. The test can still read that record after the dialog
        // and its container are gone.
        return ScopedPickMapContainerFactory(
            [shared = map_](const PickMapContainerArgs&) { return std::make_unique<FakeMapContainer>(shared); });
    }
    // True if the call appears anywhere in the fake's log. It ignores how often and in what order
    // the call was made.
    bool MapAsked(const std::string& call) const {
        for (const std::string& c : map_->calls) {
            if (c == call) return true;
        }
        return false;
    }

    // gtest builds a new fixture for each test, so every test starts with a fresh, empty Shared
    // record.
    std::shared_ptr<FakeMapContainer::Shared> map_ = std::make_shared<FakeMapContainer::Shared>();
};

TEST_F(PickFrame, InitialisationSetsTextsImagesColumnsAndButtonsInOrder) {
    TestPickDlg dialog(images_.get());
    ScriptedUser user;
    // The check runs while the dialog is live inside its modal loop, before the scripted cancel
    // closes it.
    user.Then("inspect the dialog", Check([&] {
                  EXPECT_EQ(dialog.m_OkButton.GetWindowText(), "Okay");
                  EXPECT_EQ(dialog.m_CancelButton.GetWindowText(), "Abandon");
                  EXPECT_EQ(dialog.m_MapFrame.GetWindowText(), "");
                  EXPECT_NE(dialog.GetIcon(TRUE), nullptr);
                  // The hooks of the initialisation, in its order.
                  ASSERT_GE(dialog.log.size(), 3u);
                  EXPECT_EQ(dialog.log[0], "ReadDatabaseVersion");
                  EXPECT_EQ(dialog.log[1], "BuildTabs");
                  EXPECT_EQ(dialog.log[2], "FillTreeRoot");
                  // One image list for the tree, the list and the bar.
                  const HIMAGELIST images = images_->GetSafeHandle();
                  EXPECT_EQ(dialog.m_Tree.GetImageList(TVSIL_NORMAL), images);
                  EXPECT_EQ(dialog.m_List.GetImageList(LVSIL_SMALL), images);
                  EXPECT_EQ(dialog.m_LevelBar.GetImageList(LVSIL_SMALL), images);
                  // The list's first column and styles; the bar's one column spans it.
                  LVCOLUMNA column{};
                  char heading[64] = {};
                  column.mask = LVCF_TEXT;
                  column.pszText = heading;
                  // The buffer holds 64 characters including the terminator, which is ample for
                  // the headings compared here.
                  column.cchTextMax = sizeof heading;
                  ASSERT_TRUE(dialog.m_List.GetColumn(0, &column));
                  EXPECT_STREQ(heading, "Identity");
                  const DWORD extended = dialog.m_List.GetExtendedStyle();
                  EXPECT_TRUE(extended & LVS_EX_FULLROWSELECT);
                  EXPECT_TRUE(extended & LVS_EX_SUBITEMIMAGES);
                  EXPECT_TRUE(dialog.m_LevelBar.GetColumn(0, &column));
                  // GetColumn failing at index 1 while succeeding at 0 pins the bar to exactly one
                  // column.
                  EXPECT_FALSE(dialog.m_LevelBar.GetColumn(1, &column));
                  // The buttons' first bitmaps.
                  EXPECT_EQ(dialog.m_UpButton.GetBitmap(), dialog.LoadedBitmap(344));
                  EXPECT_EQ(dialog.m_NewButton.GetBitmap(), dialog.LoadedBitmap(3039));
                  EXPECT_EQ(dialog.m_DeleteButton.GetBitmap(), dialog.LoadedBitmap(3039));
                  EXPECT_EQ(dialog.m_ZoomInButton.GetBitmap(), dialog.LoadedBitmap(3089));
                  EXPECT_EQ(dialog.m_ZoomOutButton.GetBitmap(), dialog.LoadedBitmap(3090));
                  EXPECT_EQ(dialog.m_ToolsButton.GetBitmap(), dialog.LoadedBitmap(3025));
                  EXPECT_EQ(dialog.m_ViewsButton.GetBitmap(), dialog.LoadedBitmap(3026));
                  // Each listed bitmap id must have been loaded during initialisation, not only
                  // the ones shown on buttons. The streamed id names the one that failed.
                  for (const UINT id : {344u, 3025u, 3026u, 3030u, 3039u, 3040u, 3042u, 3044u, 3089u, 3090u}) {
                      EXPECT_NE(dialog.LoadedBitmap(id), nullptr) << id;
                  }
                  // Tooltips for the controls.
                  ASSERT_NE(dialog.GetToolTips(), nullptr);
                  EXPECT_GE(dialog.GetToolTips()->GetToolCount(), 18);
                  // The details view: the list in report style, no tree, no map controls.
                  EXPECT_TRUE(dialog.m_List.IsWindowVisible());
                  EXPECT_EQ(dialog.m_List.GetStyle() & LVS_TYPEMASK, static_cast<DWORD>(LVS_REPORT));
                  EXPECT_FALSE(dialog.m_Tree.IsWindowVisible());
                  EXPECT_TRUE(dialog.m_LevelBar.IsWindowVisible());
                  EXPECT_FALSE(dialog.m_MapFrame.IsWindowVisible());
                  EXPECT_FALSE(dialog.m_ZoomInButton.IsWindowVisible());
                  EXPECT_FALSE(dialog.m_MapChooser.IsWindowVisible());
              }));
    // Without this step the modal loop would not end, since nothing else in the script closes the
    // dialog.
    user.CancelActive();
    EXPECT_EQ(user.RunModal(dialog), IDCANCEL);
    ExpectNoFailures(user);
    // Cancelling must leave the dialog marked as not accepted.
    EXPECT_EQ(dialog.m_bAccepted, 0);
}

// The image list belongs to the fixture. Closing and destroying the dialog must leave it with its
// standard number of images.
TEST_F(PickFrame, TheCallsImageListOutlivesTheDialog) {
    {
        TestPickDlg dialog(images_.get());
        ScriptedUser user;
        user.CancelActive();
        user.RunModal(dialog);
        ExpectNoFailures(user);
    }
    EXPECT_EQ(images_->GetImageCount(), kStandardImageCount);
}

// --- remembered placement ---

TEST_F(PickFrame, TheFirstDialogTakesTheLeftHalfOfTheWorkArea) {
    // The test relies on starting with no remembered placement, so the dialog falls back to the
    // left half of the work area.
    CRect shown;
    {
        TestPickDlg dialog(images_.get());
        ScriptedUser user;
        // The rectangle is captured while the dialog is open, because it is gone by the time
        // RunModal returns.
        user.Then("read the window", Check([&] { shown = dialog.GetWindowRect(); })).CancelActive();
        user.RunModal(dialog);
        ExpectNoFailures(user);
    }
    EXPECT_EQ(shown, WorkAreaLeftHalf());
    // Both validity flags must be set after the first dialog closes, so a later dialog will use
    // the remembered rectangle and view.
    EXPECT_EQ(GetRememberedPlacement().rectValid, 1);
    EXPECT_EQ(CRect(GetRememberedPlacement().rect), WorkAreaLeftHalf());
    // The view is remembered when the dialog goes.
    EXPECT_EQ(GetRememberedPlacement().viewValid, 1);
    EXPECT_EQ(GetRememberedPlacement().lastView, pick_view::kDetails);
}

TEST_F(PickFrame, TheNextDialogReopensAtTheMovedRectangleInTheLastView) {
    // A 500 by 400 rectangle at 40,30, chosen so it cannot match the default left-half placement.
    const CRect moved(40, 30, 540, 430);
    {
        TestPickDlg first(images_.get());
        ScriptedUser user;
        user.Then("move and switch to the list view", Check([&] {
                      first.MoveWindow(moved);
                      // The view command is sent synchronously, so the switch is complete before
                      // the dialog is cancelled.
                      first.SendMessage(WM_COMMAND, pick_cmd::kListView);
                  }));
        user.CancelActive();
        user.RunModal(first);
        ExpectNoFailures(user);
    }
    EXPECT_EQ(CRect(GetRememberedPlacement().rect), moved);

    // The second dialog asks for the details view, yet the expectations below require the
    // remembered list view to win over its own choice.
    TestPickDlg second(images_.get(), pick_view::kDetails);
    CRect shown;
    // Starting at -1 means a check that never ran cannot pass by accident.
    int view = -1;
    ScriptedUser user;
    user.Then("read the window", Check([&] {
                  shown = second.GetWindowRect();
                  view = second.m_nView;
              }));
    user.CancelActive();
    user.RunModal(second);
    ExpectNoFailures(user);
    EXPECT_EQ(shown, moved);
    EXPECT_EQ(view, pick_view::kList);
}

TEST_F(PickFrame, ADialogThatRefusesTheRememberedViewKeepsItsOwn) {
    {
        TestPickDlg first(images_.get());
        ScriptedUser user;
        user.Then("switch to the map view", Check([&] { first.SendMessage(WM_COMMAND, pick_cmd::kMapView); }));
        user.CancelActive();
        user.RunModal(first);
    }
    // ASSERT rather than EXPECT: if the map view was not remembered, the second dialog would not
    // be tested for refusing it.
    ASSERT_EQ(GetRememberedPlacement().lastView, pick_view::kMap);
    TestPickDlg second(images_.get(), pick_view::kTree);
    // Set before RunModal, so the refusal is in force when the dialog reads the remembered view
    // during initialisation.
    second.refuseMap = true;
    int view = -1;
    ScriptedUser user;
    user.Then("read the view", Check([&] { view = second.m_nView; })).CancelActive();
    user.RunModal(second);
    ExpectNoFailures(user);
    // The refused map is dropped and the constructor's tree view stays.
    EXPECT_EQ(view, pick_view::kTree);
}

TEST_F(PickFrame, TheRememberedPreviousViewComesBackSoUpReturnsThere) {
    {
        TestPickDlg first(images_.get());
        ScriptedUser user;
        user.Then("open the tree, keeping the details view to return to",
                  Check([&] { first.SwitchView(pick_view::kTree, 1); }));
        user.CancelActive();
        user.RunModal(first);
    }
    TestPickDlg second(images_.get(), pick_view::kList);
    int view = -1;
    int previous = -1;
    int afterUp = -1;
    ScriptedUser user;
    user.Then("read the views", Check([&] {
                  view = second.m_nView;
                  previous = second.m_nPrevView;
              }));
    // Up moves from the current view to the previous one. Here that must land on the restored
    // details view.
    user.Click(IDC_PICK_UP);
    user.Then("read the view after Up", Check([&] { afterUp = second.m_nView; }));
    user.CancelActive();
    user.RunModal(second);
    ExpectNoFailures(user);
    EXPECT_EQ(view, pick_view::kTree);
    EXPECT_EQ(previous, pick_view::kDetails);
    EXPECT_EQ(afterUp, pick_view::kDetails);
}

TEST_F(PickFrame, ARememberedPreviousViewTheDialogRefusesIsNotTakenSoUpStaysOutOfIt) {
    {
        // The first dialog starts in the map view, so switching to details leaves the map as the
        // previous view to remember.
        TestPickDlg first(images_.get(), pick_view::kMap);
        ScriptedUser user;
        user.Then("open the details, keeping the map to return to",
                  Check([&] { first.SwitchView(pick_view::kDetails, 1); }));
        user.CancelActive();
        user.RunModal(first);
    }
    ASSERT_EQ(GetRememberedPlacement().lastView, pick_view::kDetails);
    // Both remembered values are asserted first, so the second dialog really is offered a previous
    // view it refuses.
    ASSERT_EQ(GetRememberedPlacement().lastPrevView, pick_view::kMap);
    TestPickDlg second(images_.get(), pick_view::kList);
    second.refuseMap = true;
    int view = -1;
    int previous = -1;
    int afterUp = -1;
    // Starts true so the EXPECT_FALSE below fails if the check never ran.
    bool mapShown = true;
    ScriptedUser user;
    user.Then("read the views", Check([&] {
                  view = second.m_nView;
                  previous = second.m_nPrevView;
              }));
    user.Click(IDC_PICK_UP);
    user.Then("read the view after Up", Check([&] {
                  afterUp = second.m_nView;
                  mapShown = second.m_MapFrame.IsWindowVisible() != FALSE;
              }));
    user.CancelActive();
    user.RunModal(second);
    ExpectNoFailures(user);
    // The remembered current view, details, is allowed and so replaces the constructor's list
    // view.
    EXPECT_EQ(view, pick_view::kDetails);      // the remembered view is one it allows
    // The refused map is not taken as the previous view. The previous view falls back to the
    // current one, so Up stays in details.
    EXPECT_EQ(previous, pick_view::kDetails);  // the map it refuses is not the view Up returns to
    EXPECT_EQ(afterUp, pick_view::kDetails);
    EXPECT_FALSE(mapShown);
}

TEST_F(PickFrame, AMinimisedOrMaximisedWindowIsNotRemembered) {
    // Any rectangle different from the default placement works here.
    const CRect placed(60, 50, 560, 450);
    TestPickDlg dialog(images_.get());
    CRect whileMinimised, whileMaximised, afterRestore;
    bool wasMinimised = false;
    bool wasMaximised = false;
    ScriptedUser user;
    // Moving the live dialog must update the remembered rectangle before the dialog closes, since
    // it is read back while still open below.
    user.Then("place", Check([&] { dialog.MoveWindow(placed); }));
    user.Then("minimise", Check([&] {
                  // ShowWindow acts at once, so IsIconic and the remembered rectangle reflect the
                  // minimised state within the same step.
                  dialog.ShowWindow(SW_MINIMIZE);
                  wasMinimised = dialog.IsIconic();
                  whileMinimised = GetRememberedPlacement().rect;
                  // Restoring before the next step leaves the window in a normal state for the
                  // maximise step.
                  dialog.ShowWindow(SW_RESTORE);
              }));
    user.Then("maximise", Check([&] {
                  dialog.ShowWindow(SW_MAXIMIZE);
                  wasMaximised = dialog.IsZoomed();
                  whileMaximised = GetRememberedPlacement().rect;
                  dialog.ShowWindow(SW_RESTORE);
                  // Read after the restore as well, so a rectangle written on the way back from
                  // maximised would also be caught.
                  afterRestore = GetRememberedPlacement().rect;
              }));
    user.CancelActive();
    user.RunModal(dialog);
    ExpectNoFailures(user);
    EXPECT_TRUE(wasMinimised);
    EXPECT_TRUE(wasMaximised);
    EXPECT_EQ(whileMinimised, placed);
    EXPECT_EQ(whileMaximised, placed);
    EXPECT_EQ(afterRestore, placed);
}

// --- OK and Cancel ---

TEST_F(PickFrame, OkWithoutAChosenRowKeepsTheDialogOpen) {
    TestPickDlg dialog(images_.get());
    bool open = false;
    ScriptedUser user;
    // The check runs after the OK click has been handled. A dialog that closed would make IsWindow
    // false.
    user.Click(IDOK).Then("see it open", Check([&] { open = dialog.IsWindow(); })).CancelActive();
    // The final cancel is what ends the loop, since OK was refused.
    EXPECT_EQ(user.RunModal(dialog), IDCANCEL);
    ExpectNoFailures(user);
    EXPECT_TRUE(open);
    // Without a chosen row the accept hook is never called, so the refusal happens before any
    // accept logic.
    EXPECT_FALSE(dialog.Logged("AcceptItem"));
    EXPECT_EQ(dialog.m_bAccepted, 0);
}

TEST_F(PickFrame, OkAcceptsTheChosenRowWhenTheHookAgrees) {
    // acceptAnswer is what the test dialog's accept hook returns. Each value is run in a fresh
    // dialog, and SCOPED_TRACE labels the failures.
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        TestPickDlg dialog(images_.get());
        dialog.acceptAnswer = answer;
        bool open = false;
        ScriptedUser user;
        // Selecting the zone in the tree fills the list with its items. Row 1 of that list is the
        // item named bravo.
        user.Then("open zone Z1", Check([&] { dialog.m_Tree.SelectItem(dialog.north); }));
        user.ChooseListRow(1, IDC_PICK_LIST).Click(IDOK);
        if (answer == 0) {  // a refused accept keeps the dialog open; an agreed one ends it (IDOK below)
            // A plain step that reads the active window the scripted user sees, so it shows
            // whether the dialog is still the one in front after the refused OK.
            user.Then("see whether it is open", [&](HWND active) {
                open = active == dialog.m_hWnd;
                return true;
            });
            // Only needed when the hook refuses. An agreed accept ends the modal loop at OK, with
            // nothing left to cancel.
            user.CancelActive();
        }
        const INT_PTR result = user.RunModal(dialog);
        ExpectNoFailures(user);
        EXPECT_TRUE(dialog.Logged("AcceptItem"));
        EXPECT_EQ(dialog.acceptedItem, dialog.bravo);
        // These values are what the dialog passes to the accept hook for row 1 of zone Z1 in the
        // fixture's data.
        EXPECT_EQ(dialog.acceptedImage, 3);
        EXPECT_EQ(dialog.acceptedBar, "Z1  :  North");
        EXPECT_EQ(dialog.acceptedData, picktest::kMode + 2);
        EXPECT_EQ(dialog.acceptedExpand, 1);
        EXPECT_EQ(dialog.acceptedFromTree, 0);
        // Accepting from the list first selects the row's item in the tree, so the hook sees it
        // selected there.
        EXPECT_EQ(dialog.selectedAtAccept, dialog.bravo);  // selected in the tree before it is accepted
        EXPECT_EQ(dialog.m_hChosenItem, dialog.bravo);
        EXPECT_EQ(dialog.m_nChosenRow, 1);
        // Whatever the hook answers, the chosen item and row are recorded. Only the agreed case
        // ends the dialog with IDOK and m_bAccepted set.
        if (answer == 1) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(dialog.m_bAccepted, 1);
        } else {
            EXPECT_TRUE(open);
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(dialog.m_bAccepted, 0);
        }
    }
}

TEST_F(PickFrame, AcceptPickMessageAcceptsFromTheTree) {
    TestPickDlg dialog(images_.get());
    ScriptedUser user;
    // Bravo is chosen in the tree first. The tree then moves to the zone, and list row 1 is
    // selected, before the accept arrives.
    user.Then("choose Bravo, then select the zone and post the accept", Check([&] {
                  dialog.m_Tree.SelectItem(dialog.bravo);
                  dialog.m_Tree.SelectItem(dialog.north);
                  dialog.m_List.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
                  // Posted rather than sent, so the accept runs from the modal loop after this
                  // step returns. No cancel step is queued because the accept ends the dialog.
                  dialog.PostMessage(WM_ACCEPTPICK, 0, 0);
              }));
    EXPECT_EQ(user.RunModal(dialog), IDOK);
    ExpectNoFailures(user);
    EXPECT_EQ(dialog.acceptedItem, dialog.bravo);
    // Accepting from the tree leaves the tree's selection on the zone rather than moving it to the
    // accepted item.
    EXPECT_EQ(dialog.selectedAtAccept, dialog.north);  // the tree's choice is left as it was
    EXPECT_EQ(dialog.acceptedFromTree, 1);
    // The hook saw the from-tree flag set, but the dialog clears it after the pick is validated. A
    // later accept starts from the list again.
    EXPECT_EQ(dialog.m_bAcceptFromTree, 0);  // cleared once the pick was validated
}

TEST_F(PickFrame, TheMapsUnsavedChangesQuestionGatesOkAndCancel) {
    // Declared before the dialog so the factory is in place when the dialog creates its map
    // container, and is destroyed after the dialog.
    const auto container = MapContainer();
    // With the fake's save question answered 0, OK and Escape must both be refused and leave the
    // dialog open.
    map_->saveAnswer = 0;
    TestPickDlg dialog(images_.get());
    bool openAfterOk = false;
    bool openAfterEscape = false;
    ScriptedUser user;
    user.Then("choose Bravo", Check([&] { dialog.m_Tree.SelectItem(dialog.bravo); }));
    user.Click(IDOK).Then("see it open", Check([&] { openAfterOk = dialog.IsWindow(); }));
    user.PressKey(VK_ESCAPE).Then("see it still open", Check([&] {
                                      openAfterEscape = dialog.IsWindow();
                                      // Switching the answer to 1 lets the final cancel through,
                                      // so the modal loop can end.
                                      map_->saveAnswer = 1;
                                  }));
    user.CancelActive();
    EXPECT_EQ(user.RunModal(dialog), IDCANCEL);
    ExpectNoFailures(user);
    EXPECT_TRUE(openAfterOk);
    EXPECT_TRUE(openAfterEscape);
    int asked = 0;
    for (const std::string& call : map_->calls) asked += call == "AskSaveChanges";
    // Three questions: one at OK, one at Escape, and one at the final cancel.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(dialog.m_bAccepted, 0);
}

TEST_F(PickFrame, WithoutTheMapAllowedTheMapIsNotAsked) {
    const auto container = MapContainer();
    map_->saveAnswer = 0;
    TestPickDlg dialog(images_.get());
    // Cleared before RunModal, so the dialog never consults the map. The refusing save answer then
    // has no effect on OK.
    dialog.m_bMapAllowed = 0;
    ScriptedUser user;
    user.Then("choose Bravo", Check([&] { dialog.m_Tree.SelectItem(dialog.bravo); })).Click(IDOK);
    EXPECT_EQ(user.RunModal(dialog), IDOK);
    ExpectNoFailures(user);
    EXPECT_FALSE(MapAsked("AskSaveChanges"));
}

// --- dispatch ---

TEST_F(PickFrame, CommandDispatchTable) {
    // Each command id maps to the one hook entry it must log. An empty string means the id must
    // log nothing, as for the three ids that are not handled.
    const std::map<UINT, std::string> actions = {
        {3000, "ShowDataFileProperties"},
        {3003, "EditFileComment"},
        {5000, "EditZone"},
        {5001, "NewZone"},
        {5002, "DeleteZone"},
        {5003, "EditLocation null,null"},
        {5004, "NewLocationInGroup"},
        {5005, "DeleteLocation"},
        {5006, "EditFunction"},
        {5007, "NewFunctionInGroup"},
        {5008, "DeleteFunction"},
        {5009, "EditFunctionGroup"},
        {5010, "NewFunctionGroup"},
        {5011, "DeleteFunctionGroup"},
        {5012, "GlobalLocationUpdate 0"},
        {5014, "SaveAsDefaultLocation"},
        {5015, "SaveLocationAs"},
        {5016, "SearchFunctionsForLocation"},
        {5017, "EditLookupTable"},
        {5018, "NewLookupTable"},
        {5019, "DeleteLookupTable"},
        {5020, "DeleteDataFiles"},
        {5021, "CopyDataFiles"},
        {5022, "LocationWizardDownload"},
        {5023, "LocationWizardUpload"},
        {5024, "LocationAdvancedDownload"},
        {5025, "WizardDownload"},
        {5026, "WizardUpload"},
        {5027, "AdvancedDownload"},
        {5028, "GlobalFunctionUpdate 0"},
        {5029, "GlobalFunctionUpdate 1"},
        {5045, "DisplayLastKnownParams"},
        {5049, "NewLocation"},
        {5054, "LocationPowerWindows"},
        {5055, "ShowLocationOnMap"},
        {5061, "SwapChannels"},
        {5062, "NewFunction"},
        {IDC_PICK_NEW, "NewItem"},
        {IDC_PICK_TOOLS, "ShowItemMenu at button"},
        {5013, ""},
        {4999, ""},
        {5030, ""},
    };
    TestPickDlg dialog(images_.get());
    std::map<UINT, std::vector<std::string>> seen;
    ScriptedUser user;
    user.Then("send every command", Check([&] {
                  for (const auto& [id, expected] : actions) {
                      // The log is cleared before each command, so each recorded vector holds only
                      // what that one command produced.
                      dialog.log.clear();
                      // Notification code 0 and no control handle, the form a menu or accelerator
                      // command takes.
                      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
                      seen[id] = dialog.log;
                  }
              }));
    user.CancelActive();
    user.RunModal(dialog);
    ExpectNoFailures(user);
    for (const auto& [id, expected] : actions) {
        const std::vector<std::string> want =
            expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected};
        EXPECT_EQ(seen[id], want) << "command " << id;
    }
}

TEST_F(PickFrame, ViewCommandsSetBothViews) {
    TestPickDlg dialog(images_.get(), pick_view::kDetails);
    std::vector<std::pair<int, int>> views;
    ScriptedUser user;
    user.Then("choose each view", Check([&] {
                  // Starts in the tree with details as the previous view, so the first command
                  // below asks for the view that is already current.
                  dialog.SwitchView(pick_view::kTree, 1);  // previous: details
                  for (const UINT command :
                       {pick_cmd::kTreeView, pick_cmd::kListView, pick_cmd::kMapView, pick_cmd::kDetailsView}) {
                      dialog.SendMessage(WM_COMMAND, command);
                      views.emplace_back(dialog.m_nView, dialog.m_nPrevView);
                  }
              }));
    user.CancelActive();
    user.RunModal(dialog);
    ExpectNoFailures(user);
    const std::vector<std::pair<int, int>> expected = {
        {pick_view::kTree, pick_view::kDetails},  // already the view: nothing changes
        {pick_view::kList, pick_view::kList},
        {pick_view::kMap, pick_view::kMap},
        {pick_view::kDetails, pick_view::kDetails},
    };
    EXPECT_EQ(views, expected);
}

TEST_F(PickFrame, DeleteButtonActsOnlyWithAnId) {
    TestPickDlg dialog(images_.get());
    std::vector<std::string> withoutId, withId;
    ScriptedUser user;
    user.Then("press Delete with and without an ID", Check([&] {
                  dialog.log.clear();
                  // The ID edit starts empty, so the first Delete must log nothing.
                  dialog.SendMessage(WM_COMMAND, IDC_PICK_DELETE);
                  withoutId = dialog.log;
                  // Any non-empty ID text enables the delete. The command must then call the
                  // delete hook exactly once.
                  dialog.m_IdEdit.SetWindowText("002");
                  dialog.log.clear();
                  dialog.SendMessage(WM_COMMAND, IDC_PICK_DELETE);
                  withId = dialog.log;
              }));
    user.CancelActive();
    user.RunModal(dialog);
    ExpectNoFailures(user);
    EXPECT_TRUE(withoutId.empty());
    EXPECT_EQ(withId, std::vector<std::string>{"DeleteItem"});
}

TEST_F(PickFrame, AcceptCommandsSetTheSkipSwitchesAndWhereToAcceptFrom) {
    // One case per command and starting view: the settings offset it writes, the 16-bit value
    // expected there, and whether the accept must come from the tree.
    struct Case {
        UINT command;
        int view;
        size_t word;
        uint16_t value;
        int fromTree;
    };
    const Case cases[] = {
        {pick_cmd::kAcceptSkipLoadConfirmation, pick_view::kDetails, HostSettings::kSkipLoadConfirmation, 1, 0},
        {pick_cmd::kAcceptSkipLoadConfirmation, pick_view::kTree, HostSettings::kSkipLoadConfirmation, 1, 1},
        {pick_cmd::kAcceptWithLoadConfirmation, pick_view::kDetails, HostSettings::kSkipLoadConfirmation, 0, 1},
        {pick_cmd::kAcceptSkipDataPeriod, pick_view::kDetails, HostSettings::kSkipDataPeriod, 1, 1},
        {pick_cmd::kAcceptWithDataPeriod, pick_view::kDetails, HostSettings::kSkipDataPeriod, 0, 0},
        {pick_cmd::kAcceptWithDataPeriod, pick_view::kTree, HostSettings::kSkipDataPeriod, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Both bytes are first set to 7, so the expected 0 or 1 proves the command wrote the whole
        // word. Untouched bytes would read back as 0x0707.
        settings_->Image()[c.word] = 7;
        settings_->Image()[c.word + 1] = 7;
        // Each case must open in its own c.view, not in the view the previous case's dialog left
        // remembered.
        ForgetRememberedPlacement();
        TestPickDlg dialog(images_.get(), c.view);
        ScriptedUser user;
        user.Then("choose Bravo and accept by the command", Check([&] {
                      dialog.m_Tree.SelectItem(dialog.bravo);
                      // Posted so the accept runs from the modal loop. Its success ends the dialog
                      // with IDOK.
                      dialog.PostMessage(WM_COMMAND, c.command);
                  }));
        EXPECT_EQ(user.RunModal(dialog), IDOK);
        ExpectNoFailures(user);
        // The word is stored low byte first. The shift binds tighter than the OR, so bytes 1 and 0
        // read back as 1.
        const uint16_t word = static_cast<uint16_t>(settings_->Image()[c.word] | settings_->Image()[c.word + 1] << 8);
        EXPECT_EQ(word, c.value);
        // Whether the accept comes from the tree depends on both the command and the starting
        // view, as the table pins down case by case.
        EXPECT_EQ(dialog.acceptedFromTree, c.fromTree);
    }
}

TEST_F(PickFrame, MapMessagesAndButtonsGoToTheMapContainer) {
    const auto container = MapContainer();
    int marker = 0;
    // The address of a local int serves only as a pointer value for the fake to hand back with
    // marker messages. Nothing reads through it as a MapPlacement.
    map_->marker = reinterpret_cast<MapPlacement*>(&marker);
    TestPickDlg dialog(images_.get());
    LRESULT tipAnswer = 0;
    ScriptedUser user;
    user.Then("use the map's controls", Check([&] {
                  dialog.SendMessage(WM_COMMAND, IDC_PICK_ZOOM_IN);
                  dialog.SendMessage(WM_COMMAND, IDC_PICK_ZOOM_OUT);
                  // Sent before switching to the map view, so this query must not reach the
                  // container. The expected call list holds OnHoverTip only once.
                  dialog.SendMessage(WM_HOVERTIP_QUERY, 1, 2);  // outside the map view: not asked
                  dialog.SendMessage(WM_COMMAND, pick_cmd::kMapView);
                  tipAnswer = dialog.SendMessage(WM_HOVERTIP_QUERY, 1, 2);
                  // A wheel delta of -120 packed into the high word as an unsigned WORD. The
                  // expected "ScrollByWheel -120" shows the sign comes back out.
                  dialog.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(10, 10));
                  dialog.SendMessage(WM_MAP_MARKEROPEN);
                  dialog.SendMessage(WM_MAP_MARKERMENU);
                  dialog.m_MapChooser.InsertItem(CBEIF_TEXT, 0, "TOWN");
                  dialog.m_MapChooser.SetCurSel(0);
                  // The selection change carries the chooser's own handle in lParam, as the
                  // control would send it. The container must be asked to load the chosen text,
                  // TOWN.
                  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PICK_MAP_CHOOSER, CBN_SELCHANGE),
                                     reinterpret_cast<LPARAM>(dialog.m_MapChooser.m_hWnd));
                  // In the map view, Up and Tools go to the container's previous map and tools
                  // menu instead of the dialog's own handling.
                  dialog.SendMessage(WM_COMMAND, IDC_PICK_UP);
                  dialog.SendMessage(WM_COMMAND, IDC_PICK_TOOLS);
              }));
    user.CancelActive();
    user.RunModal(dialog);
    ExpectNoFailures(user);
    EXPECT_EQ(tipAnswer, 1);
    const std::vector<std::string> expected = {
        "ZoomIn", "ZoomOut", "OnHoverTip", "ScrollByWheel -120", "LoadChosenMap TOWN", "PreviousMap", "ShowToolsMenu"};
    std::vector<std::string> asked;
    // Filters the fake's calls down to the expected ones while keeping their order. Setup calls
    // such as Create and SetEditable are checked separately.
    for (const std::string& call : map_->calls) {
        for (const std::string& want : expected) {
            if (call == want) asked.push_back(call);
        }
    }
    EXPECT_EQ(asked, expected);
    EXPECT_TRUE(MapAsked("SetEditable 0"));
    EXPECT_TRUE(MapAsked("Create"));
    // The marker hooks log "marker" when they receive the pointer the fake returned, so these
    // entries show it was passed through.
    EXPECT_TRUE(dialog.Logged("OnMapMarkerOpen marker"));
    EXPECT_TRUE(dialog.Logged("OnMapMarkerMenu marker"));
    EXPECT_FALSE(dialog.Logged("ShowItemMenu at button"));  // the map's own tools menu instead
}

TEST_F(PickFrame, WithoutAMapContainerTheMapMessagesDoNothing) {
    TestPickDlg dialog(images_.get());
    std::vector<LRESULT> answers;
    ScriptedUser user;
    user.Then(
        "send the map messages", Check([&] {
            dialog.SendMessage(WM_COMMAND, pick_cmd::kMapView);
            // Each message is sent with zero parameters, and with no container installed each must
            // still answer 1.
            for (const UINT message : {WM_HOVERTIP_QUERY, WM_MAP_MARKEROPEN, WM_MAP_MARKERMENU, WM_MAP_PLACELOCATION}) {
                answers.push_back(dialog.SendMessage(message));
            }
            dialog.SendMessage(WM_COMMAND, IDC_PICK_ZOOM_IN);
        }));
    user.CancelActive();
    user.RunModal(dialog);
    ExpectNoFailures(user);
    EXPECT_EQ(answers, (std::vector<LRESULT>{1, 1, 1, 1}));
    // No marker hook may run at all, whether with the pointer or with none.
    EXPECT_FALSE(dialog.Logged("OnMapMarkerOpen marker"));
    EXPECT_FALSE(dialog.Logged("OnMapMarkerOpen none"));
    EXPECT_FALSE(dialog.Logged("OnMapMarkerMenu none"));
}

// --- layout ---

TEST_F(PickFrame, ResizingAndBackPutsEveryControlBackInPlace) {
    struct Placed {
        int id;
        // The RECT fields hold x, y, width and height, not two corners.
        RECT dialogUnits;  // x, y, width and height in the template
    };
    const Placed placed[] = {
        {IDOK, {208, 174, 50, 14}},
        {IDCANCEL, {262, 174, 50, 14}},
        {IDC_PICK_TREE, {3, 45, 308, 125}},
        {IDC_PICK_LIST, {3, 45, 308, 125}},
        {IDC_PICK_ID_EDIT, {3, 172, 42, 14}},
        {IDC_PICK_NAME_EDIT, {45, 172, 156, 14}},
        {IDC_PICK_LEVEL_BAR, {3, 29, 184, 14}},
        {IDC_PICK_UP, {191, 30, 16, 14}},
        {IDC_PICK_VIEWS, {248, 30, 30, 14}},
        {IDC_PICK_TOOLS, {277, 30, 32, 14}},
        {IDC_PICK_SEPARATOR, {211, 30, 1, 12}},
        {IDC_PICK_NEW, {232, 30, 16, 14}},
        {IDC_PICK_DELETE, {216, 30, 16, 14}},
        {IDC_PICK_MAP_FRAME, {3, 45, 308, 125}},
        {IDC_PICK_ZOOM_OUT, {170, 30, 16, 14}},
        {IDC_PICK_ZOOM_IN, {154, 30, 16, 14}},
        {IDC_PICK_TABS, {7, 4, 302, 26}},
    };
    TestPickDlg dialog(images_.get());
    std::map<int, CRect> templated, grown, back;
    std::map<int, CRect> expected;
    int dx = 0, dy = 0;
    auto controlRect = [&](int id) {
        CRect rect;
        ::GetWindowRect(::GetDlgItem(dialog.m_hWnd, id), &rect);
        dialog.ScreenToClient(&rect);
        return rect;
    };
    auto sizeClientTo = [&](int width, int height) {
        // Turns a wanted client size into the window size for the dialog's style and extended
        // style, with no menu. SWP_NOMOVE keeps the dialog where it is.
        CRect window(0, 0, width, height);
        ::AdjustWindowRectEx(&window, dialog.GetStyle(), FALSE, dialog.GetExStyle());
        dialog.SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER);
    };
    ScriptedUser user;
    user.Then("resize to the template's size, larger, and back", Check([&] {
                  // The template's client size in dialog units, mapped to pixels for the current
                  // dialog font.
                  CRect client(0, 0, 316, 190);
                  dialog.MapDialogRect(&client);
                  for (const Placed& p : placed) {
                      CRect units = p.dialogUnits;  // each value is mapped on its own, as the template's are
                      dialog.MapDialogRect(&units);
                      // Width and height are added after mapping. For IDOK the template values
                      // 208,174,50,14 give right and bottom edges at the mapped 208 plus 50 and
                      // 174 plus 14.
                      expected[p.id] = CRect(units.left, units.top, units.left + units.right, units.top + units.bottom);
                  }
                  // Sizing to the template first means the grown and back measurements both start
                  // from the template's layout.
                  sizeClientTo(client.Width(), client.Height());
                  for (const Placed& p : placed) templated[p.id] = controlRect(p.id);
                  // The growth in pixels applied to the client area in both directions.
                  dx = 120;
                  dy = 90;
                  sizeClientTo(client.Width() + dx, client.Height() + dy);
                  for (const Placed& p : placed) grown[p.id] = controlRect(p.id);
                  // Shrinking back to the template size must undo the growth exactly, with no
                  // drift from rounding.
                  sizeClientTo(client.Width(), client.Height());
                  for (const Placed& p : placed) back[p.id] = controlRect(p.id);
              }));
    user.CancelActive();
    user.RunModal(dialog);
    ExpectNoFailures(user);
    for (const Placed& p : placed) {
        // Back at the same size after growing, every control is where it was at that size.
        EXPECT_EQ(back[p.id], templated[p.id]) << "control " << p.id;
        // At the template's size that is its template place (the etched separator is sized by
        // the static control itself).
        if (p.id != IDC_PICK_SEPARATOR) {
            EXPECT_EQ(templated[p.id], expected[p.id]) << "control " << p.id;
        }
    }
    auto moved = [&](int id) {
        // The control's template rectangle shifted by the full growth, as for a control tied to
        // the bottom-right corner.
        CRect rect = templated[id];
        rect.OffsetRect(dx, dy);
        return rect;
    };
    // OK and Cancel follow the bottom-right corner.
    EXPECT_EQ(grown[IDOK], moved(IDOK));
    EXPECT_EQ(grown[IDCANCEL], moved(IDCANCEL));
    // The top row of buttons follows the right edge.
    EXPECT_EQ(grown[IDC_PICK_UP], CRect(templated[IDC_PICK_UP].left + dx, templated[IDC_PICK_UP].top,
                                        templated[IDC_PICK_UP].right + dx, templated[IDC_PICK_UP].bottom));
    // The ID edit follows the bottom edge; the name edit also stretches.
    EXPECT_EQ(grown[IDC_PICK_ID_EDIT].left, templated[IDC_PICK_ID_EDIT].left);
    EXPECT_EQ(grown[IDC_PICK_ID_EDIT].top, templated[IDC_PICK_ID_EDIT].top + dy);
    EXPECT_EQ(grown[IDC_PICK_NAME_EDIT].right, templated[IDC_PICK_NAME_EDIT].right + dx);
    EXPECT_EQ(grown[IDC_PICK_NAME_EDIT].top, templated[IDC_PICK_NAME_EDIT].top + dy);
    // The tree keeps its left and top edges and grows downwards; the tabs stretch in width.
    EXPECT_EQ(grown[IDC_PICK_TREE].left, templated[IDC_PICK_TREE].left);
    EXPECT_EQ(grown[IDC_PICK_TREE].top, templated[IDC_PICK_TREE].top);
    EXPECT_EQ(grown[IDC_PICK_TREE].bottom, templated[IDC_PICK_TREE].bottom + dy);
    // The tree must widen, but only the direction is checked here, not the amount.
    EXPECT_GT(grown[IDC_PICK_TREE].right, templated[IDC_PICK_TREE].right);
    // The tabs keep their top, left and height, and gain the full growth in width.
    EXPECT_EQ(grown[IDC_PICK_TABS], CRect(templated[IDC_PICK_TABS].left, templated[IDC_PICK_TABS].top,
                                          templated[IDC_PICK_TABS].right + dx, templated[IDC_PICK_TABS].bottom));
}

}  // namespace
