// The comment dialog: it shows the comment given and its words, OK hands back what was typed,
// Cancel leaves the caller's text alone, and no more than a header's 40 characters can be typed.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "pick/tools/update_name_dlg.h"
#include "resources/resource_ids.h"
#include "tests/pick/tools/tool_dlg_test_support.h"
#include "testing/scripted_user.h"

namespace {

using testkit::ScriptedUser;

// Needs no setup of its own: the tool fixture's word table supplies "File Comment", "Comment",
// "Okay", "Abandon" and the help sentence the dialog shows.
class CommentDlgTest : public tooltest::ToolDlgFixture {};

TEST_F(CommentDlgTest, ShowsTheCommentGivenAndItsWords) {
    ScriptedUser user;
    // The caption and button texts come from the word table, which is why the buttons read "Okay"
    // and "Abandon".
    user.Then("read the dialog", [&](HWND dialog) {
        EXPECT_EQ(ScriptedUser::WindowText(dialog), "File Comment");
        EXPECT_EQ(ScriptedUser::WindowText(GetDlgItem(dialog, IDC_UPDATE_NAME_TEXT)), "Pump test");
        EXPECT_EQ(ScriptedUser::WindowText(GetDlgItem(dialog, IDC_UPDATE_NAME_GROUP)), "Comment");
        EXPECT_EQ(ScriptedUser::WindowText(GetDlgItem(dialog, IDOK)), "Okay");
        EXPECT_EQ(ScriptedUser::WindowText(GetDlgItem(dialog, IDCANCEL)), "Abandon");
        // The help sentence sits in an edit that must be read-only and multi-line, so it wraps and
        // cannot be typed into.
        const HWND help = GetDlgItem(dialog, IDC_UPDATE_NAME_HELP);
        EXPECT_EQ(ScriptedUser::WindowText(help), "The comment is written into every header file.");
        EXPECT_TRUE(GetWindowLongA(help, GWL_STYLE) & ES_READONLY);
        EXPECT_TRUE(GetWindowLongA(help, GWL_STYLE) & ES_MULTILINE);
        return true;
    });
    user.CancelActive();
    // Seeded so that a cancelled run can be seen to leave the caller's string as it was.
    CString edited = "untouched";
    EXPECT_FALSE(RunCommentDialog("Pump test", edited, nullptr));
    ExpectNoFailures(user);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(edited, "untouched");
    ASSERT_EQ(user.Dialogs().size(), 1u);
    // The dialog is built from the IDD_UPDATE_NAME template and ended with IDCANCEL.
    EXPECT_EQ(user.Dialogs()[0].templateId, static_cast<UINT>(IDD_UPDATE_NAME));
    EXPECT_EQ(user.Dialogs()[0].result, IDCANCEL);
}

TEST_F(CommentDlgTest, OkHandsBackTheTypedCommentAndCancelNothing) {
    struct Case {
        const char* typed;
        int button;
        bool ok;
        const char* after;
    };
    // Each case types a text, then ends the dialog with a button or, where button is 0, with
    // Enter. Here "after" is the caller's string afterwards: OK with "" hands back an empty
    // comment, while Cancel keeps "before".
    const Case cases[] = {
        {"After the repair", IDOK, true, "After the repair"},
        {"", IDOK, true, ""},
        {"After the repair", IDCANCEL, false, "before"},
        // Enter in the edit is OK.
        {"Typed then Enter", 0, true, "Typed then Enter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedUser user;
        // The handed-back text equals the typed text alone, so the initial "Old comment" does not
        // survive typing.
        user.Type(IDC_UPDATE_NAME_TEXT, c.typed);
        if (c.button) {
            user.Click(c.button);
        } else {
            user.PressKey(VK_RETURN);
        }
        CString edited = "before";
        EXPECT_EQ(RunCommentDialog("Old comment", edited, nullptr), c.ok);
        ExpectNoFailures(user);
        EXPECT_TRUE(user.Done());
        EXPECT_EQ(edited, c.after);
    }
}

TEST_F(CommentDlgTest, NoMoreThanFortyCharactersCanBeTyped) {
    // Forty-five characters, five more than the edit accepts.
    const std::string typed(45, 'c');
    ScriptedUser user;
    user.Type(IDC_UPDATE_NAME_TEXT, typed).Click(IDOK);
    CString edited;
    EXPECT_TRUE(RunCommentDialog("", edited, nullptr));
    ExpectNoFailures(user);
    // The edit's limit drops the last five characters, so exactly 40 come back.
    EXPECT_EQ(std::string(edited), std::string(40, 'c'));
}

TEST_F(CommentDlgTest, TheFieldHoldsTheEditedCommentAfterOk) {
    // Built directly rather than through RunCommentDialog, so the member can be read after DoModal
    // returns.
    CUpdateNameDlg dialog("First", nullptr);
    ScriptedUser user;
    user.Type(IDC_UPDATE_NAME_TEXT, "Second").Click(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ExpectNoFailures(user);
    // After OK the member holds the typed text in place of the "First" given to the constructor.
    EXPECT_EQ(dialog.m_strComment, "Second");
}

}  // namespace
