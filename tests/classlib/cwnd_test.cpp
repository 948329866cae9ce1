// CWnd: windows of the default class and of the system's classes, the object of a window, the
// dispatch to handlers and the default handling, subclassing, reflection, styles, scroll bars,
// placement, tooltips and the wait cursor.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "classlib/cbutton.h"
#include "classlib/cdialog.h"
#include "classlib/cedit.h"
#include "classlib/ctool_tip_ctrl.h"
#include "classlib/cwait_cursor.h"
#include "testing/scripted_user.h"
#include "testing/test_resource_ids.h"

namespace {

// Runs this thread's messages until done() or about two seconds have passed.
bool PumpUntil(const std::function<bool()>& done) {
    // The unsigned subtraction keeps the elapsed time right even when the tick count wraps past
    // zero.
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < 2000) {
        MSG msg;
        // With no handles, WAIT_OBJECT_0 means input has arrived for this thread; otherwise the 50
        // ms timeout lets done() be checked again.
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT) == WAIT_OBJECT_0) {
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }
    // The condition is checked once more, so one that became true during the last pass still
    // counts as success.
    return done();
}

// A window that records which handlers ran and in what order, so tests can check how messages were
// dispatched and how the object is torn down.
class RecordingWnd : public CWnd {
public:
    std::vector<std::string> calls;
    CSize lastSize;
    UINT_PTR lastTimer = 0;
    // A copy of the message being handled, taken from inside OnSize, so the test can check which
    // message reached the handler.
    MSG seenMessage{};
    bool deleteOnDestroy = false;
    // Set by the owner when deleteOnDestroy is on; it is written before the object frees itself
    // because the object's members are gone afterwards.
    bool* deleted = nullptr;

protected:
    int OnCreate(CREATESTRUCTA* create) override {
        calls.push_back("create " + std::string(create->lpszName ? create->lpszName : ""));
        return CWnd::OnCreate(create);
    }
    void OnSize(UINT type, int cx, int cy) override {
        lastSize = CSize(cx, cy);
        seenMessage = *GetCurrentMessage();
        CWnd::OnSize(type, cx, cy);
    }
    void OnTimer(UINT_PTR id) override {
        lastTimer = id;
        // Killing the timer makes it fire only once; the test needs only the first tick.
        KillTimer(id);
    }
    void OnDestroy() override {
        calls.push_back("destroy");
        CWnd::OnDestroy();
    }
    void PostNcDestroy() override {
        calls.push_back("gone");
        // The object deletes itself here because no message for its window can arrive after this
        // point.
        if (deleteOnDestroy) {
            *deleted = true;
            delete this;
        }
    }
};

TEST(CWndTest, AWindowOfTheDefaultClassReachesItsHandlers) {
    RecordingWnd window;
    // A null class name makes CreateEx use the library's default class, which the next lines
    // check.
    ASSERT_TRUE(window.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(10, 10, 310, 210), nullptr, 0));
    EXPECT_EQ(CWnd::FromHandlePermanent(window.m_hWnd), &window);
    char className[64] = {};
    GetClassNameA(window.m_hWnd, className, sizeof className);
    EXPECT_STREQ(className, CWnd::DefaultClassName());
    EXPECT_EQ(window.calls, std::vector<std::string>{"create main"});  // seen from the first message on

    window.MoveWindow(0, 0, 400, 300);
    // For a 400 by 300 overlapped window, the handler gets the client size, which is smaller than
    // 400 by 300 because of the caption and frame.
    EXPECT_EQ(window.lastSize, window.GetClientRect().Size());
    EXPECT_EQ(window.seenMessage.message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(window.seenMessage.hwnd, window.m_hWnd);

    // Timer id 3 fires after 10 ms, and the message pump keeps running until OnTimer has recorded
    // that id.
    window.SetTimer(3, 10);
    EXPECT_TRUE(PumpUntil([&] { return window.lastTimer == 3; }));

    const HWND handle = window.m_hWnd;
    EXPECT_TRUE(window.DestroyWindow());
    // OnDestroy runs before PostNcDestroy, and both run inside DestroyWindow.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"create main", "destroy", "gone"}));
    // Once the window is gone, the object no longer holds the handle and the permanent map no
    // longer lists it.
    EXPECT_EQ(window.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
}

TEST(CWndTest, AnObjectMayDeleteItselfWhenItsWindowIsGone) {
    bool deleted = false;
    auto* window = new RecordingWnd;
    window->deleteOnDestroy = true;
    window->deleted = &deleted;
    ASSERT_TRUE(window->CreateEx(0, nullptr, "self", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    // The window is destroyed through its raw handle, not through the object; the object's
    // handlers still run, and the object deletes itself, so the test never deletes it.
    DestroyWindow(window->m_hWnd);
    EXPECT_TRUE(deleted);
}

TEST(CWndTest, DestroyingTheObjectDestroysItsWindowUnlessDetached) {
    HWND kept = nullptr;
    HWND destroyed = nullptr;
    {
        CWnd a;
        CWnd b;
        ASSERT_TRUE(a.CreateEx(0, nullptr, "a", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        ASSERT_TRUE(b.CreateEx(0, nullptr, "b", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        destroyed = a.m_hWnd;
        // Detach hands back the handle and empties b, so b's destructor leaves that window alone.
        kept = b.Detach();
    }
    EXPECT_FALSE(IsWindow(destroyed));
    EXPECT_TRUE(IsWindow(kept));
    // The detached window is not owned by any object, so the test destroys it itself.
    DestroyWindow(kept);
}

TEST(CWndTest, AWindowWithoutAnObjectGetsATemporaryOne) {
    // The window is made with the plain Win32 call, so no library object is attached to it.
    const HWND plain = CreateWindowA("STATIC", "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    CWnd* temporary = CWnd::FromHandle(plain);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, plain);
    EXPECT_EQ(CWnd::FromHandle(plain), temporary);  // the same one while the window lives
    EXPECT_EQ(temporary->GetWindowText(), "plain");
    // Asking for a CEdit gives a separate temporary of that type, not the CWnd temporary made
    // above.
    CEdit* asEdit = CWnd::FromHandleAs<CEdit>(plain);
    EXPECT_NE(static_cast<CWnd*>(asEdit), temporary);
    EXPECT_EQ(asEdit->m_hWnd, plain);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    DestroyWindow(plain);
    // Temporaries are dropped only when the map is cleared, not when their window is destroyed.
    CWnd::DeleteTempMap();
    EXPECT_FALSE(IsWindow(plain));
}

// The thread's temporaries are swept of gone windows as they grow; the temporary just handed
// out is never part of that sweep, even for a window that is already gone (a stale handle).
TEST(CWndTest, TheTemporaryJustHandedOutOutlivesTheSweepItsMakingStarts) {
    // For each handle, this records the object a lookup returned, the handle that object held
    // right after the lookup, and what a second lookup returned.
    struct Handed {
        HWND window;
        CWnd* object;
        HWND objectWindow;
        CWnd* again;
    };
    std::vector<Handed> handed;
    // A thread of its own: its temporaries start empty, so the sweeps come where they are meant to.
    std::thread([&handed] {
        std::vector<HWND> gone;
        // All 150 windows are destroyed before any lookup, so every handle looked up afterwards is
        // stale.
        for (int i = 0; i < 150; ++i) {
            const HWND window = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
            // If creation fails, the thread stops early, and the size check below reports the
            // failure.
            if (!window) return;
            DestroyWindow(window);
            gone.push_back(window);
        }
        for (HWND window : gone) {
            CWnd* object = CWnd::FromHandle(window);
            // The object's handle is read before the second lookup, and the second lookup must
            // give back that same object.
            handed.push_back({window, object, object ? object->m_hWnd : nullptr, CWnd::FromHandle(window)});
        }
    }).join();
    ASSERT_EQ(handed.size(), 150u);
    for (const Handed& h : handed) {
        ASSERT_NE(h.object, nullptr);
        EXPECT_EQ(h.objectWindow, h.window);
        EXPECT_EQ(h.again, h.object);
    }
}

class UpperCaseEdit : public CEdit {
public:
    int changes = 0;

protected:
    // Runs ahead of the control's own procedure for every message the subclassed edit gets.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SETTEXT && lParam) {
            std::string text = reinterpret_cast<const char*>(lParam);
            // Casting to unsigned char first keeps toupper defined for characters above 127.
            for (char& ch : text) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
            // The upper-cased copy stays alive until the default procedure returns, and that
            // procedure stores the text.
            return DefWindowProc(message, wParam, reinterpret_cast<LPARAM>(text.c_str()));
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT*) override {
        if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) ++changes;
        return FALSE;  // the parent may handle it too
    }
};

// The edit is made by the plain Win32 call with id 42, so SubclassDlgItem must find it under the
// parent and take over its procedure.
TEST(CWndTest, SubclassingRoutesMessagesAndUnsubclassingRestores) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    const HWND edit = CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent.m_hWnd,
                                    reinterpret_cast<HMENU>(42), nullptr, nullptr);
    // The procedure is saved here so the test can later check that unsubclassing puts it back.
    const auto original = GetWindowLongPtrA(edit, GWLP_WNDPROC);
    UpperCaseEdit object;
    ASSERT_TRUE(object.SubclassDlgItem(42, &parent));
    EXPECT_FALSE(object.SubclassWindow(edit));  // one window per object
    object.SetWindowText("abc");
    EXPECT_EQ(object.GetWindowText(), "ABC");  // our procedure ran, then the edit's own
    EXPECT_EQ(object.changes, 1);              // the parent reflected EN_CHANGE to the control

    EXPECT_EQ(object.UnsubclassWindow(), edit);
    EXPECT_EQ(GetWindowLongPtrA(edit, GWLP_WNDPROC), original);
    // With the object detached, the text keeps its case and the change count stays the same, as
    // the next lines check.
    SetWindowTextA(edit, "xyz");
    EXPECT_EQ(CWnd::FromHandle(edit)->GetWindowText(), "xyz");
    EXPECT_EQ(object.changes, 1);
}

TEST(CWndTest, StylesChangeOnlyWhenTheyDiffer) {
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_POPUP | WS_BORDER, CRect(0, 0, 50, 50), nullptr, 0));
    // Returns TRUE because the style bits change; SWP_FRAMECHANGED makes the new thick frame take
    // effect.
    EXPECT_TRUE(window.ModifyStyle(WS_BORDER, WS_THICKFRAME, SWP_FRAMECHANGED));
    EXPECT_EQ(window.GetStyle() & (WS_BORDER | WS_THICKFRAME), static_cast<DWORD>(WS_THICKFRAME));
    // WS_THICKFRAME is already set, so nothing changes and FALSE comes back.
    EXPECT_FALSE(window.ModifyStyle(0, WS_THICKFRAME));
    EXPECT_TRUE(window.ModifyStyleEx(0, WS_EX_TOOLWINDOW));
    EXPECT_TRUE(window.GetExStyle() & WS_EX_TOOLWINDOW);
}

TEST(CWndTest, ScrollBarsKeepTheirPositionWithinTheLimit) {
    CWnd window;
    ASSERT_TRUE(
        window.CreateEx(0, nullptr, "w", WS_POPUP | WS_VSCROLL | WS_HSCROLL, CRect(0, 0, 100, 100), nullptr, 0));
    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = 100;
    info.nPage = 10;
    window.SetScrollInfo(SB_VERT, &info);
    // The highest position is nMax minus nPage plus 1, which is 100 - 10 + 1 = 91.
    EXPECT_EQ(window.GetScrollLimit(SB_VERT), 91);
    window.SetScrollPos(SB_VERT, 500);
    // A position beyond the limit is clamped to it: 500 becomes 91.
    EXPECT_EQ(window.GetScrollPos(SB_VERT), 91);
    window.SetScrollRange(SB_HORZ, 5, 50);
    int low = 0, high = 0;
    window.GetScrollRange(SB_HORZ, &low, &high);
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 50);
    SCROLLINFO back{};
    ASSERT_TRUE(window.GetScrollInfo(SB_VERT, &back));
    EXPECT_EQ(back.nPage, 10u);
    EXPECT_EQ(back.nPos, 91);
}

TEST(CWndTest, CentringPutsTheWindowInTheMiddleOfTheOneGiven) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_POPUP, CRect(0, 0, 100, 50), &owner, 0));
    window.CenterWindow(&owner);
    const CRect placed = window.GetWindowRect();
    // The owner's centre is (300, 250), so the 100 by 50 window should land at (250, 225, 350,
    // 275).
    EXPECT_EQ(placed.CenterPoint(), CRect(100, 100, 500, 400).CenterPoint());
    EXPECT_EQ(placed.Size(), CSize(100, 50));
    // Without a window to centre on, it goes to the middle of the work area.
    CWnd lonely;
    ASSERT_TRUE(lonely.CreateEx(0, nullptr, "w", WS_POPUP, CRect(0, 0, 100, 50), nullptr, 0));
    lonely.CenterWindow();
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(lonely.GetWindowRect().CenterPoint(), CRect(work).CenterPoint());
}

TEST(CWndTest, ScreenAndClientCoordinatesConvertBothWays) {
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_POPUP, CRect(40, 30, 140, 130), nullptr, 0));
    CRect rect(1, 2, 11, 12);
    window.ClientToScreen(&rect);
    // A borderless popup's client origin is its window origin (40, 30), so (1, 2) maps to (41,
    // 32).
    EXPECT_EQ(rect, CRect(41, 32, 51, 42));
    window.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(1, 2, 11, 12));
}

// A dialog whose child controls have tooltips; it records the tooltip texts asked for. With
// `bindNested` the Nested button is bound to an object of the class library first.
class TipsDialog : public CDialog {
public:
    // IDD_TEST_FORM is the template the dialog is built from, and bindNested decides whether the
    // Nested button gets a library object.
    explicit TipsDialog(bool bindNested = false) : CDialog(IDD_TEST_FORM), bindNested_(bindNested) {}
    std::vector<int> askedFor;
    int tools = 0;
    bool nestedRunsOwnProcedure = false;

protected:
    // The base call runs first so that the template's controls exist before the button is
    // subclassed and the tooltips are enabled.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (bindNested_) nested_.SubclassDlgItem(IDC_TEST_NESTED, this);
        EnableToolTips(TRUE);
        // The tool count is taken right after tooltips are enabled; it is 0 if no tooltip control
        // was made.
        tools = GetToolTips() ? GetToolTips()->GetToolCount() : 0;
        // The bound button's messages reach the library's procedure first, through no other.
        nestedRunsOwnProcedure =
            ::GetWindowLongPtrA(nested_.m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CWnd::StandardWindowProc);
        return TRUE;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        // TTF_IDISHWND means idFrom holds the control's window handle, not its id.
        if (info->hdr.code == TTN_NEEDTEXTA && (info->uFlags & TTF_IDISHWND)) {
            const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(info->hdr.idFrom));
            askedFor.push_back(id);
            // lstrcpynA cuts the text to fit the fixed szText buffer; every control except Nested
            // gets an empty tip.
            lstrcpynA(info->szText, id == IDC_TEST_NESTED ? "Opens another form" : "", sizeof info->szText);
            *result = 0;
            return TRUE;
        }
        // All other notifications go on to the dialog's default handling.
        return CDialog::OnNotify(wParam, lParam, result);
    }

private:
    bool bindNested_;
    CButton nested_;
};

class ToolTipsTest : public testing::TestWithParam<bool> {};

// Whether the control under the mouse is the library's own object (its mouse messages relayed
// by the library) or a plain control (subclassed by the tooltip), the tip asks for its text.
TEST_P(ToolTipsTest, AskTheDialogForTheTextOfTheControlUnderTheMouse) {
    testkit::ScriptedUser user;
    HWND tip = nullptr;
    std::string shown;
    // Puts the mouse pointer on the centre of the Nested button in the active dialog.
    user.Then("rest the mouse on the Nested button", [&](HWND active) {
        RECT rect{};
        GetWindowRect(GetDlgItem(active, IDC_TEST_NESTED), &rect);
        SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        return true;
    });
    user.Then("see the tip", [&](HWND) {
        tip = FindWindowA(TOOLTIPS_CLASSA, nullptr);
        // While no visible tooltip window exists, the step reports that it is not yet done.
        if (!tip || !IsWindowVisible(tip)) return user.NotYet("no tip is shown");
        shown = testkit::ScriptedUser::WindowText(tip);
        return true;
    });
    // Pressing Cancel ends the dialog, which lets DoModal return.
    user.Click(IDCANCEL);
    TipsDialog dialog(GetParam());
    dialog.DoModal();
    for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
    EXPECT_EQ(dialog.tools, 12);  // every control of the form
    ASSERT_FALSE(dialog.askedFor.empty());
    EXPECT_EQ(dialog.askedFor.back(), IDC_TEST_NESTED);
    EXPECT_EQ(shown, "Opens another form");
    // The button runs the library's procedure only in the bound case.
    EXPECT_EQ(dialog.nestedRunsOwnProcedure, GetParam());
}

INSTANTIATE_TEST_SUITE_P(BoundOrPlain, ToolTipsTest, testing::Bool());

TEST(CWaitCursorTest, NestedWaitsKeepTheHourglassUntilTheOutermostEnds) {
    EXPECT_FALSE(IsWaitCursorUp());
    {
        CWaitCursor outer;
        // Entering the first wait raises the count and shows the hourglass.
        EXPECT_TRUE(IsWaitCursorUp());
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
        { CWaitCursor inner; }
        EXPECT_TRUE(IsWaitCursorUp());
        RecordingWnd window;
        ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        // The cursor is set to the arrow first, so the check below proves that WM_SETCURSOR
        // brought the hourglass back.
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        // Over the client area, the default handling puts up the wait cursor while a wait is in
        // force, and returns TRUE.
        EXPECT_TRUE(window.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(window.m_hWnd),
                                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    }
    EXPECT_FALSE(IsWaitCursorUp());
    EndWaitCursor();  // an unmatched end does not take the count below zero
    BeginWaitCursor();
    EXPECT_TRUE(IsWaitCursorUp());
    EndWaitCursor();
    EXPECT_FALSE(IsWaitCursorUp());
}

}  // namespace
