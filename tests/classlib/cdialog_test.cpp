// CDialog from a template, driven by the scripted user: the modal loop with its OK and Cancel
// paths, data exchange, nested modal windows raised from handlers, modeless dialogs, owners.
#include <gtest/gtest.h>

#include <vector>

#include "classlib/cdata_exchange.h"
#include "classlib/cdialog.h"
#include "classlib/cedit.h"
#include "testing/scripted_user.h"
#include "testing/test_resource_ids.h"

namespace {

using testkit::ScriptedUser;

// A dialog on the IDD_TEST_FORM template that records what happens to it. Its data exchange ties
// three fields and one CEdit to the template's controls. OnInitDialog counts its calls and keeps
// the window handle. Two buttons run a nested modal dialog or a message box from inside the modal
// loop.
class TestForm : public CDialog {
public:
    explicit TestForm(CWnd* parent = nullptr) : CDialog(IDD_TEST_FORM, parent) {}

    // These defaults are what the controls show when the dialog opens. Cancel and Escape leave
    // them untouched, so the tests compare against "initial" and 7.
    CString name = "initial";
    int number = 7;
    int checked = 0;
    CEdit nameEdit;
    INT_PTR nestedResult = 0;
    int boxAnswer = 0;
    // Kept after m_hWnd is cleared, so tests can still ask IsWindow about the old handle and
    // compare it with the owners the scripted user recorded.
    HWND windowSeen = nullptr;
    int initCount = 0;

protected:
    // m_hWnd is already set when this runs, so windowSeen gets the live dialog handle. Modal and
    // modeless creation each call this once.
    BOOL OnInitDialog() override {
        ++initCount;
        windowSeen = m_hWnd;
        return CDialog::OnInitDialog();
    }
    // Used in both directions. DDX_Control comes first and attaches nameEdit to the name control,
    // which is why nameEdit.m_hWnd is set while the window exists. The number exchange rejects
    // text that is not an integer such as "4x2", and that keeps the dialog open on OK.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_TEST_NAME, nameEdit);
        DDX_Text(dx, IDC_TEST_NAME, name);
        DDX_Text(dx, IDC_TEST_NUMBER, number);
        DDX_Check(dx, IDC_TEST_CHECK, checked);
    }
    // Only BN_CLICKED from the two test buttons is handled here. Every other command, IDOK and
    // IDCANCEL included, reaches the base class so the normal OK and Cancel endings still work.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == BN_CLICKED) {
            switch (LOWORD(wParam)) {
            case IDC_TEST_NESTED: {
                // The nested form gets no parent, so its owner comes from the active window, which
                // is the outer dialog. DoModal runs a second modal loop inside this handler and
                // returns only when the script ends the inner dialog.
                TestForm nested;
                nestedResult = nested.DoModal();
                return TRUE;
            }
            // The member MessageBox is called on this dialog, and the scripted user records the
            // dialog as the box's owner.
            case IDC_TEST_BOX: boxAnswer = MessageBox("Go on?", "Question", MB_YESNO | MB_ICONQUESTION); return TRUE;
            default: break;
            }
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};

// The script is queued before DoModal and played inside the modal loop, in order: two typings, a
// click on the check box, then OK.
TEST(CDialogTest, OkReadsTheControlsBackAndEndsWithIdok) {
    ScriptedUser user;
    user.Type(IDC_TEST_NAME, "Zone A").Type(IDC_TEST_NUMBER, "42").Click(IDC_TEST_CHECK).Click(IDOK);
    TestForm form;
    EXPECT_EQ(form.DoModal(), IDOK);
    // gtest evaluates the streamed message only when the check fails, so Failures()[0] is read
    // only when there is at least one entry.
    EXPECT_TRUE(user.Failures().empty()) << user.Failures()[0];
    EXPECT_EQ(form.name, "Zone A");
    EXPECT_EQ(form.number, 42);
    EXPECT_EQ(form.checked, BST_CHECKED);
    EXPECT_EQ(form.initCount, 1);
    EXPECT_EQ(form.m_hWnd, nullptr);           // the window is gone with the loop
    EXPECT_EQ(form.nameEdit.m_hWnd, nullptr);  // and so is the bound control
    EXPECT_FALSE(IsWindow(form.windowSeen));
    ASSERT_EQ(user.Dialogs().size(), 1u);
    // Dialogs() holds one record for each dialog the user saw, in the order they opened, with
    // template id, caption, owner and result.
    EXPECT_EQ(user.Dialogs()[0].templateId, static_cast<UINT>(IDD_TEST_FORM));
    EXPECT_EQ(user.Dialogs()[0].caption, "Test form");
    EXPECT_TRUE(user.Dialogs()[0].ended);
    EXPECT_EQ(user.Dialogs()[0].result, IDOK);
}

TEST(CDialogTest, ControlsStartFromTheFields) {
    ScriptedUser user;
    std::string shownName, shownNumber;
    // The step runs while the dialog is up and before Cancel ends it. It reads the controls as the
    // opening exchange filled them.
    user.Then("read the controls",
              [&](HWND active) {
                  shownName = ScriptedUser::WindowText(GetDlgItem(active, IDC_TEST_NAME));
                  shownNumber = ScriptedUser::WindowText(GetDlgItem(active, IDC_TEST_NUMBER));
                  return true;
              })
        .Click(IDCANCEL);
    TestForm form;
    form.DoModal();
    EXPECT_EQ(shownName, "initial");
    // The int field 7 is shown as its decimal text.
    EXPECT_EQ(shownNumber, "7");
}

// The ways a person ends a dialog, and what each gives.
struct EndCase {
    const char* how;
    std::function<void(ScriptedUser&)> script;
    INT_PTR result;
    // how names the case and becomes its gtest name. script holds the steps that end the dialog.
    // result is the value DoModal must return.
    const char* nameAfter;  // the field: read back only on OK
};

class CDialogEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(CDialogEndTest, EndsAsAPersonWouldExpect) {
    ScriptedUser user;
    // Every case types into the name field first, so only the ending that reads the controls back
    // turns "typed" into the field's value.
    user.Type(IDC_TEST_NAME, "typed");
    GetParam().script(user);
    TestForm form;
    EXPECT_EQ(form.DoModal(), GetParam().result);
    EXPECT_TRUE(user.Failures().empty()) << user.Failures()[0];
    EXPECT_EQ(form.name, GetParam().nameAfter);
}

// Two cases end with IDCANCEL and leave the field at "initial": Cancel and Escape. Enter in the
// edit ends with IDOK, and so does the text step "key enter", which acts like PressKey(VK_RETURN).
INSTANTIATE_TEST_SUITE_P(
    Ways, CDialogEndTest,
    ::testing::Values(EndCase{"ok button", [](ScriptedUser& u) { u.Click(IDOK); }, IDOK, "typed"},
                      EndCase{"cancel button", [](ScriptedUser& u) { u.Click(IDCANCEL); }, IDCANCEL, "initial"},
                      EndCase{"escape", [](ScriptedUser& u) { u.PressKey(VK_ESCAPE); }, IDCANCEL, "initial"},
                      EndCase{"enter in an edit", [](ScriptedUser& u) { u.PressKey(VK_RETURN); }, IDOK, "typed"},
                      EndCase{"script line", [](ScriptedUser& u) { u.Line("key enter"); }, IDOK, "typed"}),
    [](const ::testing::TestParamInfo<EndCase>& info) {
        // gtest case names may hold only letters, digits and underscores, so "enter in an edit"
        // becomes "enter_in_an_edit". The cast to unsigned char keeps isalnum defined for bytes
        // above 127.
        std::string name = info.param.how;
        for (char& ch : name) {
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

// The first OK fails the number exchange on "4x2". The Then step checks by caption that the same
// dialog is still active. The second OK accepts "-3", which shows that negative numbers parse.
TEST(CDialogTest, ANumberThatIsNotOneKeepsTheDialogOpen) {
    ScriptedUser user;
    user.Type(IDC_TEST_NUMBER, "4x2").Click(IDOK);
    int stillOpen = 0;
    user.Then("see the dialog still open", [&](HWND active) {
        // The comparison yields a bool, so stillOpen becomes 1 only when the active window's
        // caption is "Test form".
        stillOpen = ScriptedUser::WindowText(active) == "Test form";
        return true;
    });
    user.Type(IDC_TEST_NUMBER, "-3").Click(IDOK);
    TestForm form;
    EXPECT_EQ(form.DoModal(), IDOK);
    EXPECT_EQ(stillOpen, 1);
    EXPECT_EQ(form.number, -3);
}

TEST(CDialogTest, NestedModalDialogFromAHandlerIsOwnedByTheActiveDialog) {
    ScriptedUser user;
    // Each step acts on whichever dialog is active. Typing and Cancel reach the nested form raised
    // by the click, and the final OK reaches the outer one.
    user.Click(IDC_TEST_NESTED).Type(IDC_TEST_NAME, "inner").Click(IDCANCEL).Click(IDOK);
    TestForm form;
    EXPECT_EQ(form.DoModal(), IDOK);
    EXPECT_TRUE(user.Failures().empty()) << user.Failures()[0];
    EXPECT_EQ(form.nestedResult, IDCANCEL);
    // Records are in opening order, so [0] is the outer dialog and [1] the nested one.
    ASSERT_EQ(user.Dialogs().size(), 2u);
    EXPECT_EQ(user.Dialogs()[1].owner, form.windowSeen);  // the outer dialog was active
    EXPECT_EQ(user.Dialogs()[1].result, IDCANCEL);
    EXPECT_EQ(user.Dialogs()[0].result, IDOK);
    EXPECT_EQ(user.Dialogs()[0].owner, nullptr);
}

TEST(CDialogTest, MessageBoxFromAHandlerIsAnsweredAndOwnedByTheDialog) {
    ScriptedUser user;
    // AnswerMessageBox answers the box the click raises with IDYES, and that value comes back from
    // MessageBox into boxAnswer.
    user.Click(IDC_TEST_BOX).AnswerMessageBox(IDYES).Click(IDOK);
    TestForm form;
    EXPECT_EQ(form.DoModal(), IDOK);
    EXPECT_TRUE(user.Failures().empty()) << user.Failures()[0];
    EXPECT_EQ(form.boxAnswer, IDYES);
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_EQ(user.MessageBoxes()[0].text, "Go on?");
    EXPECT_EQ(user.MessageBoxes()[0].owner, form.windowSeen);
}

// The parent passed in is a child window. The owner recorded is the frame, its top-level window,
// not the child itself.
TEST(CDialogTest, AParentGivenOwnsTheDialogThroughItsTopLevelWindow) {
    CWnd frame;
    ASSERT_TRUE(
        frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &frame, 5));
    ScriptedUser user;
    user.Click(IDCANCEL);
    TestForm form(&child);
    EXPECT_EQ(form.DoModal(), IDCANCEL);
    ASSERT_EQ(user.Dialogs().size(), 1u);
    EXPECT_EQ(user.Dialogs()[0].owner, frame.m_hWnd);
}

TEST(CDialogTest, WithoutAParentTheActiveWindowOwnsTheDialog) {
    CWnd frame;
    ASSERT_TRUE(
        frame.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    frame.SetActiveWindow();
    // This makes sure the frame really is active before the test relies on it to become the owner.
    ASSERT_EQ(GetActiveWindow(), frame.m_hWnd);
    ScriptedUser user;
    user.Click(IDCANCEL);
    TestForm form;
    form.DoModal();
    ASSERT_EQ(user.Dialogs().size(), 1u);
    EXPECT_EQ(user.Dialogs()[0].owner, frame.m_hWnd);
    EXPECT_TRUE(frame.IsWindowEnabled());  // the modal loop gives its owner back
}

// No steps are queued, so after the 300 ms of patience the script reports that it ran out, naming
// the dialog's caption, and closes the dialog, which gives IDCANCEL. ExpectFailures is set because
// the test checks the failure itself.
TEST(CDialogTest, AScriptThatRunsOutFailsAndClosesTheDialog) {
    ScriptedUser user;
    user.ExpectFailures().SetPatienceMs(300);
    TestForm form;
    EXPECT_EQ(form.DoModal(), IDCANCEL);
    ASSERT_EQ(user.Failures().size(), 1u);
    EXPECT_NE(user.Failures()[0].find("ran out"), std::string::npos);
    EXPECT_NE(user.Failures()[0].find("Test form"), std::string::npos);
}

TEST(CDialogTest, AStepThatCannotActSaysWhy) {
    ScriptedUser user;
    user.ExpectFailures().SetPatienceMs(300);
    // 4242 is not a control on the template, and the failure text names that id.
    user.Click(4242);
    TestForm form;
    form.DoModal();
    ASSERT_FALSE(user.Failures().empty());
    EXPECT_NE(user.Failures()[0].find("no control 4242"), std::string::npos) << user.Failures()[0];
}

// A dialog that starts a timer of its own when it opens and stops it at the first tick.
class TimedForm : public TestForm {
public:
    static constexpr UINT_PTR kTimerId = 7;
    std::vector<UINT_PTR> ticks;

protected:
    BOOL OnInitDialog() override {
        const BOOL result = TestForm::OnInitDialog();
        // The timer is set after the base OnInitDialog, while the dialog is open, and fires after
        // 300 ms.
        SetTimer(kTimerId, 300);
        return result;
    }
    // Killing the timer at its first tick leaves ticks with exactly one entry, however long the
    // dialog stays open after that.
    void OnTimer(UINT_PTR id) override {
        ticks.push_back(id);
        KillTimer(id);
    }
};

TEST(CDialogTest, AWaitLetsTheDialogsOwnTimerRunBeforeTheNextStep) {
    TimedForm form;
    ScriptedUser user;
    std::vector<UINT_PTR> seenAfterWait;
    // The 1000 ms wait is longer than the 300 ms timer, so the tick has already been handled when
    // the next step reads form.ticks.
    user.WaitMs(1000)
        .Then("read the ticks",
              [&](HWND) {
                  seenAfterWait = form.ticks;
                  return true;
              })
        .Click(IDCANCEL);
    EXPECT_EQ(form.DoModal(), IDCANCEL);
    EXPECT_TRUE(user.Failures().empty()) << user.Failures()[0];
    EXPECT_EQ(seenAfterWait, std::vector<UINT_PTR>{TimedForm::kTimerId});
    EXPECT_EQ(form.ticks, std::vector<UINT_PTR>{TimedForm::kTimerId});  // killed at its first tick
}

TEST(CDialogTest, AMissingTemplateGivesMinusOne) {
    // 4711 is not a template id, so DoModal returns -1 and modeless Create returns FALSE.
    CDialog dialog(4711);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.Create(4711));
}

TEST(CDialogTest, ModelessDialogIsCreatedAndDestroyedWithItsObject) {
    HWND window = nullptr;
    {
        // The dialog is held by a unique_ptr inside a block, so leaving the block destroys the
        // object while its window still exists.
        auto box = std::make_unique<TestForm>();
        ASSERT_TRUE(box->Create(IDD_TEST_FORM));
        window = box->m_hWnd;
        ASSERT_TRUE(IsWindow(window));
        EXPECT_EQ(box->initCount, 1);
        // FromHandlePermanent maps the handle back to the C++ object for as long as the window
        // stays attached to it.
        EXPECT_EQ(CWnd::FromHandlePermanent(window), box.get());
        EXPECT_NE(box->nameEdit.m_hWnd, nullptr);
        EXPECT_FALSE(box->IsModal());
        box->ShowWindow(SW_SHOW);
        EXPECT_TRUE(IsWindowVisible(window));
    }
    // Both checks use the saved handle, because the object is gone.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
}

TEST(CDialogTest, ModelessDialogDestroyedFirstLeavesItsObjectDetached) {
    TestForm box;
    ASSERT_TRUE(box.Create(IDD_TEST_FORM));
    const HWND window = box.m_hWnd;
    // Here the window goes first. The object and its bound control are detached, and the
    // destructor at the end of the test then runs with no window.
    EXPECT_TRUE(box.DestroyWindow());
    EXPECT_EQ(box.m_hWnd, nullptr);
    EXPECT_EQ(box.nameEdit.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
}

}  // namespace
