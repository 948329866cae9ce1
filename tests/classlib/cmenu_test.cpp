// CMenu popups as the dialogs use them: built in code, tracked with the dialog as owner, the
// chosen command arriving as WM_COMMAND; the scripted user walks them (its thread timer keeps
// running inside the menu's own loop) and records what they offered.
#include <gtest/gtest.h>

#include "classlib/cdialog.h"
#include "classlib/cmenu.h"
#include "testing/scripted_user.h"
#include "testing/test_resource_ids.h"

namespace {

using testkit::ScriptedUser;

// The four command ids are consecutive, so the range test in OnCommand covers exactly these.
enum : UINT { kFirst = 5001, kChecked = 5002, kGreyed = 5003, kInner = 5004 };

// A dialog whose menu button builds a popup menu, tracks it with the dialog as owner, and records
// the menu commands it receives.
class MenuForm : public CDialog {
public:
    MenuForm() : CDialog(IDD_TEST_FORM) {}

    // Passed to TrackPopupMenu. With TPM_RIGHTALIGN the x position is the button's right edge
    // instead of its left.
    UINT flags = TPM_LEFTALIGN;
    std::vector<UINT> commands;  // commands received, in order
    // Stays -1 until a menu has been tracked.
    int trackReturned = -1;      // commands received when TrackPopupMenu returned
    RECT menuRect{};

protected:
    // A menu command arrives with lParam 0, while a control's notification carries the control's
    // window, so only menu commands are recorded.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const UINT id = LOWORD(wParam);
        if (id == IDC_TEST_MENU && HIWORD(wParam) == BN_CLICKED) {
            ShowMenu();
            return TRUE;
        }
        if (id >= kFirst && id <= kInner && lParam == 0) {
            commands.push_back(id);
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }

private:
    // The menu is built anew on each click from two local CMenu objects: the popup holds four
    // entries and a separator, and the submenu holds one entry.
    void ShowMenu() {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, kFirst, "First");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | MF_CHECKED, kChecked, "Checked");
        menu.AppendMenu(MF_STRING | MF_GRAYED, kGreyed, "Greyed");
        CMenu more;
        more.CreatePopupMenu();
        more.AppendMenu(MF_STRING, kInner, "Inner");
        menu.AppendSubMenu(more, "More");
        EXPECT_EQ(more.m_hMenu, nullptr);  // the submenu now belongs to the menu
        // The button rectangle is in screen coordinates, as TrackPopupMenu expects. The menu opens
        // at the button's bottom edge.
        const CRect button = GetDlgItem(IDC_TEST_MENU)->GetWindowRect();
        menu.TrackPopupMenu(flags, flags & TPM_RIGHTALIGN ? button.right : button.left, button.bottom, this);
        // The count is taken as soon as TrackPopupMenu returns.
        trackReturned = static_cast<int>(commands.size());
    }
};

TEST(CMenuTest, AChosenEntryReachesTheOwnerAfterTheMenuHasClosed) {
    ScriptedUser user;
    user.Click(IDC_TEST_MENU).ChooseMenuEntry(kChecked).Click(IDOK);
    MenuForm form;
    // The scripted user runs the modal loop of the form. Its steps click the menu button, choose
    // an entry in the menu's own loop, then end with OK.
    EXPECT_EQ(user.RunModal(form), IDOK);
    for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
    EXPECT_EQ(form.commands, std::vector<UINT>{kChecked});
    EXPECT_EQ(form.trackReturned, 0);  // the command is posted: it comes after the menu's return

    ASSERT_EQ(user.Menus().size(), 1u);
    const testkit::ShownMenu& shown = user.Menus()[0];
    EXPECT_EQ(shown.chosen, kChecked);
    // The five top-level entries count the separator and the "More" entry. The submenu's entry
    // sits in entries[4].submenu.
    ASSERT_EQ(shown.entries.size(), 5u);
    EXPECT_EQ(shown.entries[0].text, "First");
    EXPECT_TRUE(shown.entries[1].separator);
    EXPECT_TRUE(shown.entries[2].checked);
    EXPECT_FALSE(shown.entries[0].checked);
    EXPECT_TRUE(shown.entries[3].grayed);
    ASSERT_EQ(shown.entries[4].submenu.size(), 1u);
    EXPECT_EQ(shown.entries[4].text, "More");
    // Find also searches submenus, since kInner is found from the top-level record.
    ASSERT_NE(shown.Find(kInner), nullptr);
    EXPECT_EQ(shown.Find(kInner)->text, "Inner");
}

TEST(CMenuTest, AnEntryOfASubmenuIsReachedThroughIt) {
    ScriptedUser user;
    // "menu 5004" is the text form of choosing the entry with that id, which sits in the submenu.
    user.Click(IDC_TEST_MENU).Line("menu 5004").Click(IDOK);
    MenuForm form;
    EXPECT_EQ(user.RunModal(form), IDOK);
    for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
    EXPECT_EQ(form.commands, std::vector<UINT>{kInner});
    EXPECT_EQ(user.Menus().size(), 1u);  // the submenu is part of the same record
}

TEST(CMenuTest, AGreyedEntryCannotBeChosen) {
    ScriptedUser user;
    // Choosing the greyed entry records one failure that mentions "greyed" and sends no command.
    // The OK step still ends the dialog afterwards.
    user.ExpectFailures().Click(IDC_TEST_MENU).ChooseMenuEntry(kGreyed).Click(IDOK);
    MenuForm form;
    EXPECT_EQ(user.RunModal(form), IDOK);
    EXPECT_TRUE(form.commands.empty());
    ASSERT_EQ(user.Failures().size(), 1u);
    EXPECT_NE(user.Failures()[0].find("greyed"), std::string::npos);
}

TEST(CMenuTest, AMenuLeftOpenFailsTheTestAndIsClosed) {
    ScriptedUser user;
    user.ExpectFailures().SetPatienceMs(300);
    // The 200 ms wait is shorter than the 300 ms patience. After it, no step answers the open
    // menu, so it is reported with "popup menu" in the text and closed without a command.
    user.Click(IDC_TEST_MENU).WaitMs(200);  // then nothing answers the menu
    MenuForm form;
    user.RunModal(form);
    ASSERT_FALSE(user.Failures().empty());
    EXPECT_NE(user.Failures()[0].find("popup menu"), std::string::npos) << user.Failures()[0];
    EXPECT_TRUE(form.commands.empty());
}

TEST(CMenuTest, ARightAlignedMenuEndsAtThePointGiven) {
    ScriptedUser user;
    RECT menuWindow{};
    CRect button;
    user.Click(IDC_TEST_MENU).Then("measure the menu", [&](HWND active) {
        // The step measures only when the active window is the popup menu.
        if (!ScriptedUser::IsMenu(active)) return false;
        GetWindowRect(active, &menuWindow);
        return true;
    });
    // Cancelling the menu sends no command. The next step measures the menu button in the dialog,
    // which is active again.
    user.CancelActive()
        .Then("measure the button",
              [&](HWND active) {
                  GetWindowRect(GetDlgItem(active, IDC_TEST_MENU), &button);
                  return true;
              })
        .Click(IDOK);
    MenuForm form;
    form.flags = TPM_RIGHTALIGN | TPM_TOPALIGN;
    user.RunModal(form);
    for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
    // With TPM_RIGHTALIGN the menu's right edge is the x given, and with TPM_TOPALIGN its top is
    // the y given.
    EXPECT_EQ(menuWindow.right, button.right);
    EXPECT_EQ(menuWindow.top, button.bottom);
    EXPECT_TRUE(form.commands.empty());  // cancelled
}

TEST(CMenuTest, ReturnCommandGivesTheCommandInsteadOfSendingIt) {
    CWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kFirst, "First");
    ScriptedUser user;
    user.ChooseMenuEntry(kFirst);
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen id instead of sending it. TPM_NONOTIFY
    // keeps notifications from the owner. The menu is tracked directly here, with a plain window
    // as owner, and the user acts inside the menu's own loop.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, &owner), static_cast<BOOL>(kFirst));
    EXPECT_TRUE(user.Failures().empty());
}

TEST(CMenuTest, ChecksGreyingAndStringsAreReadBack) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, kFirst, "First");
    menu.AppendMenu(MF_STRING, kChecked, "Second");
    menu.CheckMenuItem(kChecked, MF_BYCOMMAND | MF_CHECKED);
    menu.EnableMenuItem(kFirst, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(menu.GetMenuItemID(1), kChecked);
    EXPECT_TRUE(menu.GetMenuState(kChecked, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(menu.GetMenuState(kFirst, MF_BYCOMMAND) & MF_GRAYED);
    CString text;
    // The return value is the string's length, 6 for "Second".
    EXPECT_EQ(menu.GetMenuString(1, text, MF_BYPOSITION), 6);
    EXPECT_EQ(text, "Second");
    // Detach gives up the handle, so the test destroys the still-valid menu itself.
    const HMENU handle = menu.Detach();
    EXPECT_EQ(menu.m_hMenu, nullptr);
    EXPECT_TRUE(IsMenu(handle));
    DestroyMenu(handle);
}

}  // namespace
