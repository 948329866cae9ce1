// What the real common controls do, observed through our classes under Wine: which changes
// made in code notify the parent and which only a person's action notifies, and in what order
// posted messages run. The dialogs built on these controls rely on exactly this.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/ccombo_box.h"
#include "classlib/ccombo_box_ex.h"
#include "classlib/cdata_exchange.h"
#include "classlib/cdate_time_ctrl.h"
#include "classlib/cdialog.h"
#include "classlib/cedit.h"
#include "classlib/clist_ctrl.h"
#include "classlib/ctab_ctrl.h"
#include "classlib/ctree_ctrl.h"
#include "testing/controls_test_dialog.h"
#include "testing/scripted_user.h"
#include "testing/test_resource_ids.h"

namespace {

using testkit::ScriptedUser;

// A private message number above WM_APP, so no system or control message shares it; the dialog
// posts it from its TVN_SELCHANGED handler and logs it in WindowProc to show when posted messages
// run.
constexpr UINT kPosted = WM_APP + 1;

// The test controls dialog: records every notification it receives, in order.
class ControlsDialog : public testkit::ControlsTestDialog {
public:
    // Notification names in arrival order. Tests compare whole sequences, so each handler pushes
    // one entry per notification, except TVN_SELCHANGED, which pushes a start entry and an end
    // entry around its optional post.
    std::vector<std::string> events;
    // Handles of the items OnInitDialog inserts, kept so tests can select, expand and compare
    // items by handle; they stay null until the dialog has been initialised.
    HTREEITEM zoneA = nullptr, zoneB = nullptr, locationA1 = nullptr;
    // Optional extra setup, run after the fixed entries are filled and before the log is cleared,
    // so whatever it causes is not recorded.
    std::function<void(ControlsDialog&)> onInit;
    // When set, TVN_SELCHANGED posts kPosted between its two log entries, so a test can see
    // whether the posted message ran inside the handler or after it returned.
    bool postOnSelChanged = false;

    // Tests clear the log right before an action, so that Count and sequence comparisons cover
    // only that action.
    void Clear() { events.clear(); }
    // True if the name was logged at least once since the last clear; the position in the log is
    // not checked.
    bool Saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
    // Counts exact matches, for tests that must tell one notification from none or from repeats,
    // such as one EN_CHANGE per keystroke.
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

protected:
    // Fills each control with a known set of entries: two root zones with three locations (two
    // under Zone A, one under Zone B), three list rows R0 to R2 with names, two tabs, and two
    // entries in each combo box.
    BOOL OnInitDialog() override {
        ControlsTestDialog::OnInitDialog();
        zoneA = tree.InsertItem("Zone A");
        zoneB = tree.InsertItem("Zone B");
        // Only Location 1 keeps its handle; the scripts reach the other locations by the path of
        // their texts.
        locationA1 = tree.InsertItem("Location 1", zoneA);
        tree.InsertItem("Location 2", zoneA);
        tree.InsertItem("Location 3", zoneB);
        list.InsertColumn(0, "ID", LVCFMT_LEFT, 80);
        list.InsertColumn(1, "Name", LVCFMT_LEFT, 120);
        for (int i = 0; i < 3; ++i) {
            // InsertItem returns the row index it actually used, and SetItemText addresses that
            // row; appending in order gives rows 0, 1 and 2 with names Row 0 to Row 2.
            const int row = list.InsertItem(i, ("R" + std::to_string(i)).c_str());
            list.SetItemText(row, 1, ("Row " + std::to_string(i)).c_str());
        }
        tabs.InsertItem(0, "First");
        tabs.InsertItem(1, "Second");
        combo.AddString("Alpha");
        combo.AddString("Beta");
        // Index -1 appends, so North is entry 0 and South is entry 1.
        comboEx.InsertItem(CBEIF_TEXT, -1, "North");
        comboEx.InsertItem(CBEIF_TEXT, -1, "South");
        // The hook runs after the fixed entries, so it may rely on them or change them, as the
        // test that presets the edit text does.
        if (onInit) onInit(*this);
        events.clear();  // what filling caused is not what the tests are about
        return TRUE;
    }

    // The command ID is in the low word and the notification code in the high word. The plain and
    // extended combos both send CBN_SELCHANGE, so the control ID decides which name is logged.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == IDC_TEST_EDIT && code == EN_CHANGE) events.push_back("EN_CHANGE");
        if (id == IDC_TEST_COMBO && code == CBN_SELCHANGE) events.push_back("CBN_SELCHANGE");
        if (id == IDC_TEST_COMBOEX && code == CBN_SELCHANGE) events.push_back("CBEX_SELCHANGE");
        // Every command still reaches the base class after it is logged, so logging never takes a
        // command away from the dialog.
        return CDialog::OnCommand(wParam, lParam);
    }

    // Reads the common NMHDR first and casts to a larger structure only for codes whose sender
    // fills that structure.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        switch (header->code) {
        case TVN_SELCHANGINGA: events.push_back("TVN_SELCHANGING"); break;
        case TVN_SELCHANGEDA: {
            const auto* tv = reinterpret_cast<const NMTREEVIEWA*>(lParam);
            // A change caused by a click reports TVC_BYMOUSE in action; any other action is logged
            // as plain TVN_SELCHANGED.
            events.push_back(tv->action == TVC_BYMOUSE ? "TVN_SELCHANGED by mouse" : "TVN_SELCHANGED");
            // The post happens inside the handler, before the end entry is pushed; the posting
            // test relies on this order.
            if (postOnSelChanged) PostMessage(kPosted);
            events.push_back("TVN_SELCHANGED end");
            break;
        }
        case TVN_ITEMEXPANDINGA: events.push_back("TVN_ITEMEXPANDING"); break;
        // The Unicode forms of the tree notifications have their own codes; they all share one
        // entry, so a test can check that the parent received only ANSI forms.
        case TVN_SELCHANGINGW:
        case TVN_SELCHANGEDW:
        case TVN_ITEMEXPANDINGW: events.push_back("unicode tree notification"); break;
        // The tree's clicks are logged apart from those of the tab and list controls, which share
        // the plain name.
        case NM_CLICK: events.push_back(header->idFrom == IDC_TEST_TREE ? "tree NM_CLICK" : "NM_CLICK"); break;
        case NM_DBLCLK: events.push_back("NM_DBLCLK"); break;
        case NM_RCLICK: events.push_back("NM_RCLICK"); break;
        case LVN_ITEMCHANGED: {
            const auto* lv = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // LVN_ITEMCHANGED arrives for any state or attribute change. XOR of the new and old
            // states keeps only the bits that flipped, so only a change of the selected bit is
            // logged. For example, a change of focus alone logs nothing, while moving the
            // selection from one row to another logs two entries.
            if ((lv->uNewState ^ lv->uOldState) & LVIS_SELECTED) events.push_back("LVN_ITEMCHANGED");
            break;
        }
        case TCN_SELCHANGING: events.push_back("TCN_SELCHANGING"); break;
        case TCN_SELCHANGE: events.push_back("TCN_SELCHANGE"); break;
        case DTN_DATETIMECHANGE: events.push_back("DTN_DATETIMECHANGE"); break;
        default: break;
        }
        return CDialog::OnNotify(wParam, lParam, result);
    }

    // kPosted is a private message, so it is caught here in the window procedure. It is answered
    // with 0 and never reaches the base procedure.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kPosted) {
            events.push_back("posted message");
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

// Runs the dialog with the given script, then ends it with Cancel.
void RunDialog(ControlsDialog& dialog, ScriptedUser& user) {
    // The cancel is queued after the steps the caller has already added, so those steps run first
    // and the modal loop ends with IDCANCEL.
    user.CancelActive();
    EXPECT_EQ(user.RunModal(dialog), IDCANCEL);
    // Steps that failed inside the modal loop are gathered by the scripted user and reported here
    // as test failures once the dialog has closed.
    for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
}

// SelectItem delivers its notifications synchronously. The log copied inside the step already
// holds the changing, changed and end entries, in that order.
TEST(TreeSemanticsTest, SelectingInCodeNotifiesAtOnce) {
    ControlsDialog dialog;
    ScriptedUser user;
    std::vector<std::string> seen;
    user.Then("select in code", [&](HWND) {
        dialog.Clear();
        dialog.tree.SelectItem(dialog.zoneB);
        seen = dialog.events;  // before the call returned
        return true;
    });
    RunDialog(dialog, user);
    EXPECT_EQ(seen, (std::vector<std::string>{"TVN_SELCHANGING", "TVN_SELCHANGED", "TVN_SELCHANGED end"}));
}

TEST(TreeSemanticsTest, APersonChoosingAnItemNotifiesByMouse) {
    ControlsDialog dialog;
    ScriptedUser user;
    // The path names a root item, then its child, by their texts.
    user.ChooseTreeItem("Zone A/Location 1");
    HTREEITEM chosen = nullptr;
    user.Then("read the selection", [&](HWND) {
        // The selection is read inside the modal loop, while the tree still exists.
        chosen = dialog.tree.GetSelectedItem();
        return true;
    });
    RunDialog(dialog, user);
    EXPECT_EQ(chosen, dialog.locationA1);
    EXPECT_TRUE(dialog.Saw("TVN_SELCHANGED by mouse"));
    EXPECT_TRUE(dialog.Saw("tree NM_CLICK"));
    EXPECT_FALSE(dialog.Saw("unicode tree notification"));  // an ANSI parent gets ANSI forms
    EXPECT_EQ(dialog.Count("TVN_ITEMEXPANDING"), 1);        // Zone A was opened on the way, with its button
}

// Only the first expansion in code notifies the parent. The collapses between the expansions are
// not counted, because the log is cleared after each one.
TEST(TreeSemanticsTest, AProgrammaticExpandNotifiesOnlyTheFirstTimeAClickAlways) {
    ControlsDialog dialog;
    ScriptedUser user;
    int first = -1, second = -1;
    user.Then("expand in code twice", [&](HWND) {
        dialog.Clear();
        dialog.tree.Expand(dialog.zoneA, TVE_EXPAND);
        first = dialog.Count("TVN_ITEMEXPANDING");
        dialog.tree.Expand(dialog.zoneA, TVE_COLLAPSE);
        // Clearing after the collapse makes the second count cover only the second expansion.
        dialog.Clear();
        dialog.tree.Expand(dialog.zoneA, TVE_EXPAND);
        second = dialog.Count("TVN_ITEMEXPANDING");
        dialog.tree.Expand(dialog.zoneA, TVE_COLLAPSE);
        // Cleared so that the later count holds only what the click on the button caused.
        dialog.Clear();
        return true;
    });
    // Zone A is collapsed again by now, so the click really expands it.
    user.ExpandTreeItem("Zone A");
    int byClick = -1;
    user.Then("count", [&](HWND) {
        byClick = dialog.Count("TVN_ITEMEXPANDING");
        return true;
    });
    RunDialog(dialog, user);
    EXPECT_EQ(first, 1);    // the first expansion in code asks the parent
    EXPECT_EQ(second, 0);   // once expanded, the control no longer asks for an expansion in code
    EXPECT_EQ(byClick, 1);  // a person's click on the button asks every time
}

TEST(TreeSemanticsTest, ACollapseThatResetsTheItemMakesTheNextExpandInCodeAskAgain) {
    ControlsDialog dialog;
    ScriptedUser user;
    int collapse = -1, reset = -1, again = -1;
    user.Then("expand, collapse and reset in code", [&](HWND) {
        dialog.tree.Expand(dialog.zoneA, TVE_EXPAND);
        dialog.Clear();
        dialog.tree.Expand(dialog.zoneA, TVE_COLLAPSE);
        collapse = dialog.Count("TVN_ITEMEXPANDING");
        dialog.tree.Expand(dialog.zoneA, TVE_EXPAND);
        dialog.Clear();
        // With TVE_COLLAPSERESET added, the collapse removes Zone A's children. The expansion
        // before it, and this collapse, are both made after the first expansion in code.
        dialog.tree.Expand(dialog.zoneA, TVE_COLLAPSE | TVE_COLLAPSERESET);
        reset = dialog.Count("TVN_ITEMEXPANDING");
        // The reset removed the children; put one back and expand in code again.
        dialog.tree.InsertItem("Location 9", dialog.zoneA);
        dialog.Clear();
        dialog.tree.Expand(dialog.zoneA, TVE_EXPAND);
        again = dialog.Count("TVN_ITEMEXPANDING");
        return true;
    });
    RunDialog(dialog, user);
    EXPECT_EQ(collapse, 0);  // collapsing in code after the first time asks nothing either
    EXPECT_EQ(reset, 0);
    EXPECT_EQ(again, 1);  // after a reset the control asks as on the first time
}

// Choosing Zone B by hand posts kPosted from inside TVN_SELCHANGED. The logged order shows whether
// the post waited for the handler to return.
TEST(TreeSemanticsTest, APostedMessageRunsAfterTheNotificationThatPostedIt) {
    ControlsDialog dialog;
    dialog.postOnSelChanged = true;
    ScriptedUser user;
    user.ChooseTreeItem("Zone B");
    RunDialog(dialog, user);
    const auto end = std::find(dialog.events.begin(), dialog.events.end(), "TVN_SELCHANGED end");
    const auto posted = std::find(dialog.events.begin(), dialog.events.end(), "posted message");
    // ASSERT first so the order check never compares against a missing entry. The end entry coming
    // before the posted entry means the handler finished first.
    ASSERT_NE(posted, dialog.events.end());
    EXPECT_LT(end, posted);
}

TEST(TreeSemanticsTest, DoubleAndRightClicksReachTheParent) {
    ControlsDialog dialog;
    ScriptedUser user;
    // The chained calls queue a double-click, then a right-click, in that order.
    user.DoubleClickTreeItem("Zone B").RightClickTreeItem("Zone A");
    RunDialog(dialog, user);
    EXPECT_TRUE(dialog.Saw("NM_DBLCLK"));
    EXPECT_TRUE(dialog.Saw("NM_RCLICK"));
}

// Setting the text in code sends exactly one EN_CHANGE. The tab, combo and date controls below
// stay silent on changes made in code.
TEST(EditSemanticsTest, SettingTheTextInCodeSendsEnChange) {
    ControlsDialog dialog;
    ScriptedUser user;
    int changes = -1;
    user.Then("set the text", [&](HWND) {
        dialog.Clear();
        dialog.edit.SetWindowText("ABC");
        changes = dialog.Count("EN_CHANGE");
        return true;
    });
    RunDialog(dialog, user);
    EXPECT_EQ(changes, 1);
}

TEST(EditSemanticsTest, TypingNotifiesForEveryKeystroke) {
    ControlsDialog dialog;
    ScriptedUser user;
    // One EN_CHANGE per character, so typing three characters gives a count of 3.
    user.Type(IDC_TEST_EDIT, "XYZ");
    std::string text;
    user.Then("read it", [&](HWND) {
        text = dialog.edit.GetWindowText().str();
        return true;
    });
    RunDialog(dialog, user);
    EXPECT_EQ(text, "XYZ");
    EXPECT_EQ(dialog.Count("EN_CHANGE"), 3);
}

TEST(EditSemanticsTest, TypingReplacesTheTextThatWasThere) {
    ControlsDialog dialog;
    // The preset text goes in through the init hook, before the log is cleared, so it is not
    // counted.
    dialog.onInit = [](ControlsDialog& d) { d.edit.SetWindowText("old text"); };
    ScriptedUser user;
    user.Type(IDC_TEST_EDIT, "new");
    std::string text, cleared;
    user.Then("read it", [&](HWND) {
        text = dialog.edit.GetWindowText().str();
        return true;
    });
    // After an empty string is typed the field reads back empty, so Type replaces whatever text is
    // there.
    user.Type(IDC_TEST_EDIT, "");
    user.Then("read it again", [&](HWND) {
        cleared = dialog.edit.GetWindowText().str();
        return true;
    });
    RunDialog(dialog, user);
    EXPECT_EQ(text, "new");
    EXPECT_EQ(cleared, "");
}

TEST(TabSemanticsTest, SettingTheCurrentTabInCodeSendsNothingAClickNotifies) {
    ControlsDialog dialog;
    ScriptedUser user;
    std::vector<std::string> inCode;
    user.Then("set in code", [&](HWND) {
        dialog.Clear();
        dialog.tabs.SetCurSel(1);
        inCode = dialog.events;
        // The tab is set back to 0 so that the later pick of tab 1 is a real change that can
        // notify.
        dialog.tabs.SetCurSel(0);
        return true;
    });
    user.PickTab(1);
    int current = -1;
    user.Then("read it", [&](HWND) {
        current = dialog.tabs.GetCurSel();
        return true;
    });
    RunDialog(dialog, user);
    EXPECT_TRUE(inCode.empty());
    EXPECT_EQ(current, 1);
    // A click asks, changes, then reports the click itself.
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"TCN_SELCHANGING", "TCN_SELCHANGE", "NM_CLICK"}));
}

TEST(ComboSemanticsTest, SettingTheCurrentEntryInCodeSendsNothingChoosingNotifies) {
    ControlsDialog dialog;
    ScriptedUser user;
    std::vector<std::string> inCode;
    user.Then("set in code", [&](HWND) {
        dialog.Clear();
        // Both combos move to entry 1 in code, so choosing entry 0 afterwards by hand is a real
        // change for each of them.
        dialog.combo.SetCurSel(1);
        dialog.comboEx.SetCurSel(1);
        inCode = dialog.events;
        return true;
    });
    // Alpha and North are entry 0 in their combos, so each choice sends exactly one CBN_SELCHANGE.
    user.ChooseComboEntry(IDC_TEST_COMBO, "Alpha").ChooseComboEntry(IDC_TEST_COMBOEX, "North");
    int plain = -1, extended = -1;
    user.Then("read them", [&](HWND) {
        plain = dialog.combo.GetCurSel();
        extended = dialog.comboEx.GetCurSel();
        return true;
    });
    RunDialog(dialog, user);
    EXPECT_TRUE(inCode.empty());
    EXPECT_EQ(plain, 0);
    EXPECT_EQ(extended, 0);
    EXPECT_EQ(dialog.Count("CBN_SELCHANGE"), 1);
    EXPECT_EQ(dialog.Count("CBEX_SELCHANGE"), 1);
}

TEST(ListSemanticsTest, SelectingInCodeNotifiesTheChangeAClickAlsoClicks) {
    ControlsDialog dialog;
    ScriptedUser user;
    std::vector<std::string> inCode;
    user.Then("select in code", [&](HWND) {
        dialog.Clear();
        // Row 2 goes from unselected to selected, which gives exactly one logged change.
        dialog.list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        inCode = dialog.events;
        dialog.Clear();
        return true;
    });
    user.ChooseListRow(1);
    int selected = -1;
    user.Then("read it", [&](HWND) {
        // With no start index, the search returns the first selected row from the top.
        selected = dialog.list.GetNextSelectedItem();
        return true;
    });
    RunDialog(dialog, user);
    EXPECT_EQ(inCode, (std::vector<std::string>{"LVN_ITEMCHANGED"}));
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(dialog.Saw("NM_CLICK"));
    EXPECT_TRUE(dialog.Saw("LVN_ITEMCHANGED"));
}

TEST(ListSemanticsTest, RowsChosenByTextAndDoubleClicked) {
    ControlsDialog dialog;
    ScriptedUser user;
    // The row is matched by the text of its first column.
    user.ChooseListRowByText("R2");
    int selected = -1;
    user.Then("read it", [&](HWND) {
        selected = dialog.list.GetNextSelectedItem();
        // Cleared so the checks that follow see only the double-click and the right-click.
        dialog.Clear();
        return true;
    });
    user.DoubleClickListRow(0).RightClickListRow(1);
    RunDialog(dialog, user);
    EXPECT_EQ(selected, 2);
    EXPECT_TRUE(dialog.Saw("NM_DBLCLK"));
    EXPECT_TRUE(dialog.Saw("NM_RCLICK"));
}

TEST(DateTimeSemanticsTest, SettingTheTimeInCodeSendsNothing) {
    ControlsDialog dialog;
    ScriptedUser user;
    std::vector<std::string> inCode;
    SYSTEMTIME back{};
    user.Then("set in code", [&](HWND) {
        dialog.Clear();
        // Fields are in SYSTEMTIME order: year, month, day of week, day, hour, minute, second,
        // millisecond. The day of week is given as 0, and the read-back checks skip it.
        SYSTEMTIME time{2021, 3, 0, 28, 1, 30, 0, 0};
        dialog.dateTime.SetTime(&time);
        inCode = dialog.events;
        dialog.dateTime.GetTime(&back);
        return true;
    });
    RunDialog(dialog, user);
    EXPECT_TRUE(inCode.empty());
    EXPECT_EQ(back.wYear, 2021);
    EXPECT_EQ(back.wMonth, 3);
    EXPECT_EQ(back.wDay, 28);
    EXPECT_EQ(back.wHour, 1);
    EXPECT_EQ(back.wMinute, 30);
}

}  // namespace
