// ErrorBox: the library's error message box, answered by the scripted user.
#include <gtest/gtest.h>

#include <string>

#include "classlib/cwnd.h"
#include "storage/hostside/error_box.h"
#include "testing/scripted_user.h"

namespace {

using testkit::ScriptedUser;

// The arguments are printed into the format. The box has the caption Error, a stop icon, only an
// OK button and here no owner, and the scripted user's single OK answer is used up with no
// failure.
TEST(ErrorBoxTest, FormatsTheTextIntoAStopBoxCaptionedError) {
    ScriptedUser user;
    user.AnswerMessageBox(IDOK);
    ErrorBox(nullptr, "Value %s must lie between %d and %d", "0", 1, 99999);
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    const testkit::ShownMessageBox& box = user.MessageBoxes()[0];
    EXPECT_EQ(box.text, "Value 0 must lie between 1 and 99999");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.icon, testkit::BoxIcon::Stop);
    EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_TRUE(user.Failures().empty());
}

// Whether the owner is given as a window object or as its handle, the box ends up owned by the
// same handle.
TEST(ErrorBoxTest, IsOwnedByTheWindowGiven) {
    CWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    ScriptedUser user;
    user.AnswerMessageBox(IDOK).AnswerMessageBox(IDOK);
    ErrorBox(&owner, "by object");
    ErrorBox(owner.m_hWnd, "by handle");
    ASSERT_EQ(user.MessageBoxes().size(), 2u);
    EXPECT_EQ(user.MessageBoxes()[0].owner, owner.m_hWnd);
    EXPECT_EQ(user.MessageBoxes()[1].owner, owner.m_hWnd);
}

// A 3000-character argument makes the formatted text far longer than kErrorBoxLength; the box
// shows its first kErrorBoxLength characters, File followed by x's.
TEST(ErrorBoxTest, ALongArgumentIsCutToTheBoxsLength) {
    const std::string argument(3000, 'x');
    ScriptedUser user;
    user.AnswerMessageBox(IDOK);
    ErrorBox(nullptr, "File %s cannot be read", argument.c_str());
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    const std::string& shown = user.MessageBoxes()[0].text;
    EXPECT_EQ(shown.size(), static_cast<size_t>(kErrorBoxLength));
    EXPECT_EQ(shown, ("File " + argument).substr(0, kErrorBoxLength));
}

// When the format cannot be used with its arguments, it is shown unformatted and each argument
// follows it after a space: %d days with seven gives %d days seven.
TEST(ErrorBoxTest, AFormatThatDoesNotMatchItsArgumentsIsShownAsItStands) {
    ScriptedUser user;
    user.AnswerMessageBox(IDOK).AnswerMessageBox(IDOK);
    ErrorBox(nullptr, "Damaged word %s %n %s", "a", "b");  // %n is never formatted
    ErrorBox(nullptr, "%d days", "seven");                 // a text for a number
    ASSERT_EQ(user.MessageBoxes().size(), 2u);
    EXPECT_EQ(user.MessageBoxes()[0].text, "Damaged word %s %n %s a b");
    EXPECT_EQ(user.MessageBoxes()[1].text, "%d days seven");
}

}  // namespace
