// The swap-channels dialog: its fixed English texts, OK swaps and closes, a swap that cannot be
// done shows its error box over the dialog and leaves it open, Cancel swaps nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "pick/tools/swap_channels_dlg.h"
#include "resources/resource_ids.h"
#include "tests/pick/tools/tool_dlg_test_support.h"
#include "testing/scripted_user.h"

namespace {

using testkit::ScriptedUser;

// Adds to the tool dialog fixture a site folder laid out as RAB01___\RAB01012, which the tests
// reach by running the dialog on "AB01012". The parent folder is made first because
// CreateDirectoryA makes only one level.
class SwapChannelsDlgTest : public tooltest::ToolDlgFixture {
protected:
    void SetUp() override {
        ToolDlgFixture::SetUp();
        ASSERT_TRUE(CreateDirectoryA(PathOf("RAB01___").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(Folder().c_str(), nullptr));
    }
    // The folder the swap works in for ID "AB01012"; every file helper below resolves names
    // against it.
    std::string Folder() const { return PathOf("RAB01___\\RAB01012"); }
    // Each file is written with its own name as its content, so Content() shows whose bytes landed
    // where: "A0001001.01D" holding "A0001001.02D" proves the exchange.
    void Write(const char* name) { ASSERT_TRUE(testkit::WriteFileBytes(Folder() + "\\" + name, name)); }
    std::string Content(const char* name) const { return testkit::ReadFileBytes(Folder() + "\\" + name); }
};

TEST_F(SwapChannelsDlgTest, ShowsItsOwnEnglishTexts) {
    ScriptedUser user;
    // Runs once the dialog is up; returning true lets the script go on to its next step.
    user.Then("read the dialog", [&](HWND dialog) {
        EXPECT_EQ(ScriptedUser::WindowText(dialog), "Swap Data Channels");
        EXPECT_EQ(ScriptedUser::WindowText(GetDlgItem(dialog, IDC_SWAP_CHANNELS_TEXT)),
                  "Select OK to SWAP Data for Channels 1 and 2.");
        EXPECT_EQ(ScriptedUser::WindowText(GetDlgItem(dialog, IDOK)), "OK");
        EXPECT_EQ(ScriptedUser::WindowText(GetDlgItem(dialog, IDCANCEL)), "Cancel");
        return true;
    });
    // Without a closing step the modal loop would not end and RunSwapChannelsDialog would not
    // return.
    user.CancelActive();
    // A dialog ended by Cancel makes the run report false; no parent window is given.
    EXPECT_FALSE(RunSwapChannelsDialog("AB01012", nullptr));
    ExpectNoFailures(user);
    // Done() confirms every scripted step was used, so the text checks above really ran.
    EXPECT_TRUE(user.Done());
}

TEST_F(SwapChannelsDlgTest, OkSwapsAndCloses) {
    Write("A0001001.01D");
    Write("A0001001.02D");
    ScriptedUser user;
    // OK alone ends this run, because a swap that succeeds closes the dialog by itself.
    user.Click(IDOK);
    // The ID is cut to its 7 characters.
    EXPECT_TRUE(RunSwapChannelsDialog("AB01012XYZ", nullptr));
    ExpectNoFailures(user);
    // The two channel files traded contents, so the swap ran in the folder named by the first
    // seven characters.
    EXPECT_EQ(Content("A0001001.01D"), "A0001001.02D");
    EXPECT_EQ(Content("A0001001.02D"), "A0001001.01D");
    // A successful swap raises no message box at all.
    EXPECT_TRUE(user.MessageBoxes().empty());
}

TEST_F(SwapChannelsDlgTest, ASwapThatCannotBeDoneIsShownAndTheDialogStays) {
    Write("A0001001.01D");
    // There is no A0001001.02D, so channel 1 has no partner and the swap fails.
    Write("A0001001.XXD");
    ScriptedUser user;
    // Clicks OK, dismisses the error box, waits for the dialog to settle, then cancels it. The
    // dialog still being there to cancel shows a failed swap leaves it open.
    user.Click(IDOK).AnswerMessageBox(IDOK).WaitMs(50).CancelActive();
    EXPECT_FALSE(RunSwapChannelsDialog("AB01012", nullptr));
    ExpectNoFailures(user);
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    const testkit::ShownMessageBox& box = user.MessageBoxes()[0];
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.icon, testkit::BoxIcon::Stop);
    EXPECT_NE(box.text.find("SWAP WAS NOT PERFORMED"), std::string::npos) << box.text;
    ASSERT_EQ(user.Dialogs().size(), 1u);
    // The error box is owned by the dialog window, so it appears over it rather than on its own.
    EXPECT_EQ(box.owner, user.Dialogs()[0].window);
    // IDCANCEL shows the dialog closed through the final Cancel, not through the OK that failed.
    EXPECT_EQ(user.Dialogs()[0].result, IDCANCEL);
    // The channel 1 file keeps its own bytes after the failed swap.
    EXPECT_EQ(Content("A0001001.01D"), "A0001001.01D");
}

TEST_F(SwapChannelsDlgTest, CancelSwapsNothing) {
    Write("A0001001.01D");
    ScriptedUser user;
    user.CancelActive();
    EXPECT_FALSE(RunSwapChannelsDialog("AB01012", nullptr));
    ExpectNoFailures(user);
    EXPECT_EQ(Content("A0001001.01D"), "A0001001.01D");
    // No backup folder was made either.
    WIN32_FIND_DATAA found;
    // The wildcard catches any backup entry that starts with this prefix, whatever its suffix.
    const HANDLE h = FindFirstFileA((Folder() + "\\12swapbackup_*").c_str(), &found);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    // The handle is closed only when a match was found, so the search handle is not leaked.
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
}

}  // namespace
