// The scripted user's date-time picker and check-box row steps on real controls: the picker
// gets the value, its parent the change notice and the focus moves on, as a person leaving the
// picker would; a row's check box is set or cleared, and a row already in that state is left.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "classlib/cdialog.h"
#include "testing/scripted_user.h"
#include "testing/test_resource_ids.h"

namespace {

using testkit::ScriptedUser;

// The controls dialog, recording the picker's notices and a check list of three rows.
class Controls : public CDialog {
public:
    Controls() : CDialog(IDD_TEST_CONTROLS) {}
    std::vector<std::string> notices;
    SYSTEMTIME shownAtNotice{};
    std::vector<bool> checks;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        const HWND list = ::GetDlgItem(m_hWnd, IDC_TEST_CHECKLIST);
        ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES);
        LVCOLUMNA column{};
        column.mask = LVCF_WIDTH;
        column.cx = 120;
        ::SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
        for (int i = 0; i < 3; ++i) {
            char text[8] = "row 0";
            text[4] = static_cast<char>('0' + i);
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = text;
            ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
        ListView_SetCheckState(list, 2, TRUE);
        return TRUE;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_TEST_DATETIME && header->code == DTN_DATETIMECHANGE) {
            notices.push_back("change");
            shownAtNotice = reinterpret_cast<const NMDATETIMECHANGE*>(lParam)->st;
        }
        if (header->idFrom == IDC_TEST_DATETIME && header->code == NM_KILLFOCUS) notices.push_back("left");
        return CDialog::OnNotify(wParam, lParam, result);
    }
    void OnOK() override {
        const HWND list = ::GetDlgItem(m_hWnd, IDC_TEST_CHECKLIST);
        for (int i = 0; i < 3; ++i) checks.push_back(ListView_GetCheckState(list, i) != 0);
        CDialog::OnOK();
    }
};

TEST(PickerAndCheckSteps, APickerIsSetNoticedAndLeft) {
    ScriptedUser user;
    SYSTEMTIME value{};
    value.wYear = 2024;
    value.wMonth = 3;
    value.wDay = 10;
    user.SetDateTime(IDC_TEST_DATETIME, value);
    user.Then("the picker shows it", [](HWND active) {
        SYSTEMTIME shown{};
        SendMessageA(GetDlgItem(active, IDC_TEST_DATETIME), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown));
        EXPECT_EQ(shown.wYear, 2024);
        EXPECT_EQ(shown.wMonth, 3);
        EXPECT_EQ(shown.wDay, 10);
        EXPECT_NE(GetFocus(), GetDlgItem(active, IDC_TEST_DATETIME));
        return true;
    });
    user.Line("check-row @9208 0 on");
    user.CheckListRow(2, false, IDC_TEST_CHECKLIST);
    user.CheckListRow(1, false, IDC_TEST_CHECKLIST);  // already clear: left as it is
    user.Click(IDOK);
    Controls dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
    EXPECT_TRUE(user.Done());
    ASSERT_FALSE(dialog.notices.empty());
    EXPECT_EQ(dialog.notices.front(), "change");
    EXPECT_EQ(dialog.shownAtNotice.wDay, 10);
    EXPECT_EQ(dialog.notices.back(), "left");
    EXPECT_EQ(dialog.checks, (std::vector<bool>{true, false, false}));
}

TEST(PickerAndCheckSteps, AMissingPickerOrRowFails) {
    ScriptedUser user;
    user.ExpectFailures().SetPatienceMs(300);
    user.SetDateTime(IDC_TEST_EDIT, SYSTEMTIME{2024, 1, 0, 1});
    Controls dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(user.Failures().size(), 1u);
    EXPECT_NE(user.Failures()[0].find("no date-time picker"), std::string::npos) << user.Failures()[0];
}

}  // namespace
