// The scripted user's record of what did not happen: a step that never ran and a dialog that
// never opened fail the running test, so checks placed inside steps cannot pass unseen.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/cdialog.h"
#include "testing/scripted_user.h"
#include "testing/test_resource_ids.h"

namespace {

using testkit::ScriptedUser;

constexpr UINT kNoSuchTemplate = 8999;

// The failures that `what` adds to the running test, caught so they do not fail it.
std::vector<std::string> FailuresOf(const std::function<void()>& what) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        what();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i) messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

// Each message holds its expected part, in order.
void ExpectMessages(const std::vector<std::string>& messages, const std::vector<std::string>& parts) {
    ASSERT_EQ(messages.size(), parts.size()) << (messages.empty() ? "" : messages[0]);
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_NE(messages[i].find(parts[i]), std::string::npos) << messages[i];
    }
}

TEST(StepsNeverRunTest, EveryStepThatNeverRanFailsTheTest) {
    bool checked = false;
    const std::vector<std::string> failures = FailuresOf([&] {
        ScriptedUser user;
        user.Click(IDC_TEST_CHECK).Then("check the form", [&](HWND) { return checked = true; });
    });
    ExpectMessages(failures, {"scripted user: the step \"click control 9103\" never ran",
                              "scripted user: the step \"check the form\" never ran"});
    EXPECT_FALSE(checked);
}

TEST(StepsNeverRunTest, ADialogThatDoesNotOpenFailsTheTest) {
    // Only a trailing cancel is queued: the dialog's result alone shows that it never opened.
    INT_PTR result = 0;
    ExpectMessages(FailuresOf([&] {
                       CDialog missing(kNoSuchTemplate);
                       ScriptedUser user;
                       user.CancelIfStillOpen();
                       result = user.RunModal(missing);
                   }),
                   {"scripted user: the dialog (template 8999) did not open"});
    EXPECT_EQ(result, -1);
    // Checks inside the steps of a dialog that does not open are reported as never run.
    bool checked = false;
    ExpectMessages(FailuresOf([&] {
                       CDialog missing(kNoSuchTemplate);
                       ScriptedUser user;
                       user.Then("check the form", [&](HWND) { return checked = true; }).CancelActive();
                       missing.DoModal();
                   }),
                   {"the step \"check the form\" never ran", "the step \"cancel\" never ran"});
    EXPECT_FALSE(checked);
}

TEST(StepsNeverRunTest, ATrailingCancelIfStillOpenMayBeLeft) {
    CDialog form(IDD_TEST_FORM);
    ScriptedUser user;
    user.Click(IDOK).CancelIfStillOpen();
    EXPECT_EQ(user.RunModal(form), IDOK);  // the click closed it: the cancel had nothing to do
    EXPECT_TRUE(user.Done());
    EXPECT_TRUE(user.StepsNotRun().empty());
    // The unneeded cancel is gone: it does not answer the next window.
    user.AnswerMessageBox(IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "Go on?", "Question", MB_OKCANCEL), IDOK);
    user.Finish();
    EXPECT_TRUE(user.Failures().empty());

    // While the dialog is still open the cancel runs as any step.
    CDialog open(IDD_TEST_FORM);
    ScriptedUser cancelling;
    cancelling.CancelIfStillOpen();
    EXPECT_EQ(cancelling.RunModal(open), IDCANCEL);
    EXPECT_TRUE(cancelling.Done());
}

TEST(StepsNeverRunTest, OnlyATrailingCancelIfStillOpenIsExcused) {
    ScriptedUser user;
    user.ExpectFailures();
    user.CancelIfStillOpen().Click(IDOK).CancelIfStillOpen();
    EXPECT_FALSE(user.Done());
    EXPECT_EQ(user.StepsNotRun(), (std::vector<std::string>{"cancel if still open", "click control 1"}));
    user.Finish();
    EXPECT_EQ(user.Failures(), (std::vector<std::string>{"the step \"cancel if still open\" never ran",
                                                         "the step \"click control 1\" never ran"}));
    EXPECT_TRUE(user.Done());  // the steps are dropped once reported
    user.Finish();
    EXPECT_EQ(user.Failures().size(), 2u);
}

TEST(StepsNeverRunTest, TheStepsAfterOneThatGaveUpAreReportedToo) {
    CDialog form(IDD_TEST_FORM);
    ScriptedUser user;
    user.ExpectFailures().SetPatienceMs(300);
    user.Click(4242).Click(IDOK);  // no such control: the user gives up and cancels the form
    EXPECT_EQ(user.RunModal(form), IDCANCEL);
    user.Finish();
    ASSERT_EQ(user.Failures().size(), 2u);
    EXPECT_NE(user.Failures()[0].find("could not click control 4242"), std::string::npos) << user.Failures()[0];
    EXPECT_EQ(user.Failures()[1], "the step \"click control 1\" never ran");
}

}  // namespace
