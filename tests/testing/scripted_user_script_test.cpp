// The scripted user's text form: a script of lines drives a dialog as the step calls do, and a
// line that cannot be read fails the test instead of being skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "classlib/cdata_exchange.h"
#include "classlib/cdialog.h"
#include "classlib/ctree_ctrl.h"
#include "testing/scripted_user.h"
#include "testing/test_resource_ids.h"

namespace {

using testkit::ScriptedUser;

// A form whose fields take the name, number and check box through data exchange, plus a button
// that raises a yes/no box.
class Form : public CDialog {
public:
    Form() : CDialog(IDD_TEST_FORM) {}
    CString name;
    int number = 0;
    int checked = 0;
    int boxAnswer = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, IDC_TEST_NAME, name);
        DDX_Text(dx, IDC_TEST_NUMBER, number);
        DDX_Check(dx, IDC_TEST_CHECK, checked);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == IDC_TEST_BOX && HIWORD(wParam) == BN_CLICKED) {
            // The script's "answer" line supplies this box's result.
            boxAnswer = MessageBox("Really?", "Question", MB_YESNO);
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};

TEST(ScriptLinesTest, AScriptDrivesADialog) {
    ScriptedUser user;
    // The comment and blank lines give no steps; 9101 and 9102 are the name and number, 9103 the
    // check box, 9105 the box button, 1 is IDOK.
    user.LoadScript(
        "# fill the form\n"
        "type 9101 Zone A  with blanks \n"
        "type 9102 16\n"
        "\n"
        "click 9103\n"
        "click 9105\n"
        "answer no\n"
        "click 1\n");
    Form form;
    // The OK click runs data exchange, filling the fields checked below.
    EXPECT_EQ(user.RunModal(form), IDOK);
    for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
    EXPECT_EQ(form.name, "Zone A  with blanks");  // the text as typed, up to the line's end
    EXPECT_EQ(form.number, 16);
    EXPECT_EQ(form.checked, BST_CHECKED);
    EXPECT_EQ(form.boxAnswer, IDNO);
    EXPECT_TRUE(user.Done());
}

// Every line form, read into a step (the steps themselves are tested elsewhere).
TEST(ScriptLinesTest, EveryFormIsRead) {
    const char* lines[] = {"click 1",
                           "type 1001 ABC",
                           "type 1001",
                           "key enter",
                           "key 27",
                           "choose-tree Zone A/Location 1",
                           "choose-tree @1018 Zone A",
                           "expand-tree Zone A",
                           "dblclick-tree @1018 Zone A/Location 1",
                           "rclick-tree Zone B",
                           "choose-row 3",
                           "choose-row @1020 0",
                           "choose-rows @1020 0, 2,5",
                           "choose-row-text AB1",
                           "dblclick-row 1",
                           "rclick-row @1020 2",
                           "tab 1",
                           "tab @4083 0",
                           "combo 4061 TOWN",
                           "menu 5043",
                           "command 5061",
                           "datetime 1064 2024-03-10",
                           "datetime 1067 1970-01-11 06:30:00",
                           "check-row 1 on",
                           "check-row @1024 0 off",
                           "answer 6",
                           "answer retry",
                           "file C:\\maps\\Town.map",
                           "folder C:\\data",
                           "cancel",
                           "cancel-if-open",
                           "wait 1000",
                           "map-click 10 20",
                           "map-dblclick 200 150",
                           "map-rclick -3 7",
                           "bar-dblclick top 120 8",
                           "bar-dblclick left 4 0x40",
                           "map-drag 200 100 150 100",
                           "map-wheel -120",
                           "map-wheel 120 left",
                           "map-hover 200 142 1500",
                           "   # a comment",
                           ""};
    ScriptedUser user;
    user.ExpectFailures();  // no dialog runs: the steps are only read, and never run
    for (const char* line : lines) user.Line(line);
    EXPECT_TRUE(user.Failures().empty()) << user.Failures()[0];
    const std::vector<std::string> steps = user.StepsNotRun();
    // Every line but the comment and the blank one gives a step or more.
    ASSERT_GE(steps.size(), std::size(lines) - 2);
    EXPECT_EQ(steps[0], "click control 1");
    EXPECT_NE(std::find(steps.begin(), steps.end(), "cancel if still open"), steps.end());
}

// Numbers are decimal whatever zeros lead them (ids and rows as a person writes them); only
// "0x" makes one hexadecimal.
TEST(ScriptLinesTest, NumbersAreDecimalEvenWithLeadingZeros) {
    // Keeps what the controls hold when it is cancelled, to show where the steps went.
    class KeepingForm : public Form {
    protected:
        // Reads the controls into the fields before cancelling, so the fields show what the steps
        // did although the dialog ends by cancel.
        void OnCancel() override {
            UpdateData(TRUE);
            Form::OnCancel();
        }
    };
    ScriptedUser user;
    user.ExpectFailures().SetPatienceMs(300);
    // 09101 reads as 9101 and 009102 as 9102; 010 is row 10, not 8.
    user.LoadScript(
        "type 09101 Zone A\n"
        "type 009102 16\n"
        "click 0x238F\n"  // the check box, 9103
        "choose-row 010\n");
    KeepingForm form;
    // The form has no list, so the choose-row step gives up after 300 ms.
    EXPECT_EQ(user.RunModal(form), IDCANCEL);  // given up on the missing list: the dialog is cancelled
    ASSERT_EQ(user.Failures().size(), 1u);
    EXPECT_NE(user.Failures()[0].find("could not choose list row 10 "), std::string::npos) << user.Failures()[0];
    EXPECT_EQ(form.name, "Zone A");
    EXPECT_EQ(form.number, 16);
    EXPECT_EQ(form.checked, BST_CHECKED);
    EXPECT_TRUE(user.Done());
}

TEST(ScriptLinesTest, ALineThatCannotBeReadFails) {
    // Each line fails one way: an unknown verb, a missing or non-numeric argument, an impossible
    // date, a number too large (4294967296 is 2^32), a wrong count of numbers, or an unknown word
    // for a side or button.
    const char* lines[] = {"clack 1",
                           "click",
                           "click one",
                           "key nokey",
                           "choose-tree",
                           "choose-tree @x A",
                           "choose-row @1020",
                           "choose-rows 1,,2",
                           "tab",
                           "menu",
                           "answer maybe",
                           "file",
                           "cancel now",
                           "cancel-if-open 1",
                           "wait -5",
                           "combo TOWN",
                           "datetime 1064",
                           "datetime 1064 2024-13-01",
                           "datetime x 2024-03-01",
                           "check-row 1",
                           "check-row 1 yes",
                           "wait 99999999999",
                           "click 4294967296",
                           "map-click 1",
                           "map-dblclick 1 2 3",
                           "map-rclick one two",
                           "bar-dblclick middle 1 2",
                           "bar-dblclick top 1",
                           "map-drag 1 2 3",
                           "map-wheel",
                           "map-wheel 120 right",
                           "map-hover 1 2 -5"};
    for (const char* line : lines) {
        // A new user for each line, so each line's one failure is counted alone.
        ScriptedUser user;
        user.ExpectFailures().Line(line);
        ASSERT_EQ(user.Failures().size(), 1u) << line;
        EXPECT_NE(user.Failures()[0].find(line), std::string::npos);
        // Done shows that a line which failed added no step.
        EXPECT_TRUE(user.Done()) << line;  // no step was added
    }
}

}  // namespace

namespace {

TEST(FailureSinkTest, AFailureNobodyExpectedReachesTheSink) {
    std::vector<std::string> sunk;
    // SetFailureSink returns the sink it replaces, restored at the end so later tests keep theirs.
    auto previous = testkit::ScriptedUser::SetFailureSink([&](const std::string& failure) { sunk.push_back(failure); });
    {
        testkit::ScriptedUser user;
        // This user expects no failures, so its failure goes to the sink.
        user.Line("no such step");
        testkit::ScriptedUser expecting;
        // An expected failure stays in the user's Failures and does not reach the sink.
        expecting.ExpectFailures().Line("nor this one");
        EXPECT_EQ(expecting.Failures().size(), 1u);
    }
    testkit::ScriptedUser::SetFailureSink(std::move(previous));
    // The block has ended both users, and only the unexpected failure was sunk.
    ASSERT_EQ(sunk.size(), 1u);
    EXPECT_NE(sunk[0].find("no such step"), std::string::npos);
}

}  // namespace
