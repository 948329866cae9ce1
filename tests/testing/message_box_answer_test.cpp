/*
 * Checks that a ScriptedUser answers message boxes raised through ShowMessageBox with the answers
 * queued beforehand, in their order, and keeps a record of each box's text, caption, icon, owner,
 * buttons and answer for reading afterwards. A script that runs out or an answer naming a button
 * the box lacks becomes an entry in Failures, matched by its message.
 */
#include <gtest/gtest.h>

#include "classlib/message_box.h"
#include "classlib/cwin_app.h"
#include "testing/scripted_user.h"

namespace {

using testkit::BoxIcon;
using testkit::ScriptedUser;

TEST(ScriptedUserTest, AnswersAndRecordsMessageBoxesRaisedByCodeUnderTest) {
    ScriptedUser user;
    // Each call returns the user, so answers chain; the first box takes IDRETRY, the second
    // IDCANCEL, the third IDYES.
    user.AnswerMessageBox(IDRETRY).AnswerMessageBox(IDCANCEL).AnswerMessageBox(IDYES);

    EXPECT_EQ(ShowMessageBox(nullptr, "Cannot connect", "FTP", MB_RETRYCANCEL | MB_ICONSTOP), IDRETRY);
    EXPECT_EQ(ShowMessageBox(nullptr, "Still cannot connect", "FTP", MB_RETRYCANCEL | MB_ICONSTOP), IDCANCEL);
    EXPECT_EQ(ShowMessageBox(nullptr, "Work offline?", nullptr, MB_YESNO | MB_ICONQUESTION), IDYES);

    // Done holds once all three queued answers have been used.
    EXPECT_TRUE(user.Done());
    EXPECT_TRUE(user.Failures().empty());
    ASSERT_EQ(user.MessageBoxes().size(), 3u);
    const testkit::ShownMessageBox& first = user.MessageBoxes()[0];
    EXPECT_EQ(first.text, "Cannot connect");
    EXPECT_EQ(first.caption, "FTP");
    EXPECT_EQ(first.icon, BoxIcon::Stop);
    EXPECT_EQ(first.owner, nullptr);
    EXPECT_EQ(first.answer, IDRETRY);
    // MB_RETRYCANCEL must give the box both buttons.
    EXPECT_NE(std::find(first.buttons.begin(), first.buttons.end(), IDRETRY), first.buttons.end());
    EXPECT_NE(std::find(first.buttons.begin(), first.buttons.end(), IDCANCEL), first.buttons.end());

    const testkit::ShownMessageBox& last = user.MessageBoxes()[2];
    EXPECT_EQ(last.caption, AppName().str());  // no caption: the module's name
    EXPECT_EQ(last.icon, BoxIcon::Question);
}

TEST(ScriptedUserTest, RecordsTheOwnerWindow) {
    const HWND owner = CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                     nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    ScriptedUser user;
    user.AnswerMessageBox(IDOK);
    // The owner handle is passed through to the record unchanged.
    ShowMessageBox(owner, "owned", "c", MB_OK);
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_EQ(user.MessageBoxes()[0].owner, owner);
    DestroyWindow(owner);
}

TEST(ScriptedUserTest, AScriptThatRunsOutFailsAndClosesTheWaitingBox) {
    ScriptedUser user;
    // With no answer queued, the user waits 300 ms before giving up on the box.
    user.ExpectFailures().SetPatienceMs(300);
    const int answer = ShowMessageBox(nullptr, "Nobody answers this", "c", MB_OKCANCEL);
    // The box that nobody answered is closed with IDCANCEL.
    EXPECT_EQ(answer, IDCANCEL);
    ASSERT_EQ(user.Failures().size(), 1u);
    EXPECT_NE(user.Failures()[0].find("ran out"), std::string::npos);
    EXPECT_NE(user.Failures()[0].find("Nobody answers this"), std::string::npos);
}

TEST(ScriptedUserTest, AnAnswerWithAButtonTheBoxLacksFails) {
    ScriptedUser user;
    user.ExpectFailures().AnswerMessageBox(IDRETRY);
    // MB_OK offers no Retry, so the queued IDRETRY fails and the box ends with IDOK.
    EXPECT_EQ(ShowMessageBox(nullptr, "only ok", "c", MB_OK), IDOK);
    ASSERT_EQ(user.Failures().size(), 1u);
    EXPECT_NE(user.Failures()[0].find("has no button"), std::string::npos);
}

}  // namespace
