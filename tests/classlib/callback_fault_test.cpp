// Exceptions at the system's callbacks: a handler that throws inside a window procedure does not
// unwind into the system's frames. The fault is remembered for the thread with a text for the
// user, and the modal dialogs of the thread end with IDABORT, nested ones included.
#include "classlib/callback_fault.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>

#include "classlib/cdialog.h"
#include "classlib/cfile_exception.h"
#include "testing/scripted_user.h"
#include "testing/test_resource_ids.h"

namespace {

using testkit::ScriptedUser;

std::string Fault() {
    std::string what;
    return TakeCallbackFault(what) ? what : std::string("<none>");
}

// A dialog whose button IDC_TEST_BOX throws, and whose IDC_TEST_NESTED opens a nested one.
class ThrowingForm : public CDialog {
public:
    ThrowingForm() : CDialog(IDD_TEST_FORM) {}
    INT_PTR nestedResult = 0;

protected:
    // The access-denied throw leaves this handler inside the window procedure, where the fault has
    // to be caught. The nested branch blocks in its own DoModal and keeps that dialog's result, so
    // a test can see how the inner dialog ended.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_TEST_BOX) {
            CFileException::ThrowOsError(ERROR_ACCESS_DENIED, "C:\\site\\officena.mes");
        }
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_TEST_NESTED) {
            ThrowingForm nested;
            nestedResult = nested.DoModal();
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};

// The stream after EXPECT_TRUE is evaluated only when the check fails, so Failures()[0] is read
// only when there is a failure to show.
TEST(CallbackFault, AThrowingHandlerEndsTheDialogWithAbortAndLeavesItsText) {
    Fault();
    ScriptedUser user;
    user.Click(IDC_TEST_BOX);
    ThrowingForm form;
    EXPECT_EQ(form.DoModal(), IDABORT);
    EXPECT_TRUE(user.Failures().empty()) << user.Failures()[0];
    const std::string what = Fault();
    EXPECT_NE(what.find("C:\\site\\officena.mes"), std::string::npos) << what;
    EXPECT_EQ(Fault(), "<none>") << "taken once";
}

// The first scripted click opens a nested dialog, and the second throws inside it. Both DoModal
// calls must return IDABORT, so one fault ends the nested dialog and the one beneath it.
TEST(CallbackFault, AFaultInANestedDialogEndsEveryModalDialogOfTheThread) {
    Fault();
    ScriptedUser user;
    user.Click(IDC_TEST_NESTED).Click(IDC_TEST_BOX);
    ThrowingForm form;
    EXPECT_EQ(form.DoModal(), IDABORT);
    EXPECT_EQ(form.nestedResult, IDABORT);
    EXPECT_TRUE(user.Failures().empty()) << user.Failures()[0];
    EXPECT_NE(Fault(), "<none>");
}

// A plain window has no dialog to end, so each throwing SendMessage answers 0. The second fault
// does not replace the first, and the kept text gains the "The operation failed: " prefix.
TEST(CallbackFault, AWindowOutsideAnyDialogAnswersZeroAndKeepsTheFirstFault) {
    Fault();
    class Thrower : public CWnd {
    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_USER + 1) throw std::runtime_error("first");
            if (message == WM_USER + 2) throw std::runtime_error("second");
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "thrower", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    EXPECT_EQ(window.SendMessage(WM_USER + 1, 0, 0), 0);
    EXPECT_EQ(window.SendMessage(WM_USER + 2, 0, 0), 0);
    EXPECT_EQ(Fault(), "The operation failed: first");
    window.DestroyWindow();
}

// Each thrower is run inside a catch-all so DescribeCurrentException sees a live exception. A file
// error gives its prefix and path followed by the system's own text, bad_alloc gives a memory
// text, and a thrown int gives only the generic sentence.
TEST(CallbackFault, TextsForTheUser) {
    const auto describe = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            return DescribeCurrentException();
        }
        return std::string("<nothing thrown>");
    };
    const std::string file = describe([] { CFileException::ThrowOsError(ERROR_SHARING_VIOLATION, "D:\\a.dat"); });
    EXPECT_EQ(file.rfind("A file could not be read or written: D:\\a.dat", 0), 0u) << file;
    EXPECT_GT(file.size(), std::string("A file could not be read or written: D:\\a.dat").size()) << "the system's text";
    EXPECT_EQ(describe([] { throw std::bad_alloc(); }), "There is not enough memory to complete the operation.");
    EXPECT_EQ(describe([] { throw 42; }), "The operation failed.");
}

}  // namespace
