// CUpdateingDlg: the please-wait box stands, painted, from its construction to its deletion.
#include <gtest/gtest.h>

#include <vector>

#include "pick/helpers/updateing_dlg.h"
#include "resources/resource_ids.h"

namespace {

// EnumThreadWindows callback: adds each visible top-level window to the vector passed in param,
// and returns TRUE to keep the enumeration going.
BOOL CALLBACK CollectVisible(HWND window, LPARAM param) {
    if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

std::vector<HWND> VisibleTopLevelWindows() {
    std::vector<HWND> windows;
    // Only this thread's top-level windows are counted, so windows of other threads cannot disturb
    // the checks.
    EnumThreadWindows(GetCurrentThreadId(), &CollectVisible, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

TEST(CUpdateingDlgTest, OneVisibleOwnerlessWindowWithTheTextGivenUntilDeleted) {
    CWnd parent;
    // A popup without WS_VISIBLE, so the parent itself is never counted among the visible windows.
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    auto* box = new CUpdateingDlg("<Synchronising Database - Please Wait>", &parent);
    const HWND window = box->m_hWnd;
    ASSERT_NE(window, nullptr);

    // The box is the only visible window, and it is visible as soon as the constructor returns.
    EXPECT_EQ(VisibleTopLevelWindows(), std::vector<HWND>{window});
    // Although a parent was passed, the box has neither an owner nor a parent.
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
    EXPECT_EQ(GetParent(window), nullptr);
    EXPECT_EQ(CWnd::FromHandle(GetDlgItem(window, IDC_UPDATEING_TEXT))->GetWindowText(),
              "<Synchronising Database - Please Wait>");
    // Painted before the constructor returned: nothing is left to paint.
    RECT dirty{};
    // FALSE means no region is left waiting to be painted, so the box and its text were painted
    // before the constructor returned.
    EXPECT_FALSE(GetUpdateRect(window, &dirty, FALSE));
    EXPECT_FALSE(GetUpdateRect(GetDlgItem(window, IDC_UPDATEING_TEXT), &dirty, FALSE));
    // Centred on the work area.
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const CRect placed = box->GetWindowRect();
    // One pixel of slack allows for integer rounding when the centre is computed.
    EXPECT_LE(std::abs(placed.CenterPoint().x - CRect(work).CenterPoint().x), 1);
    EXPECT_LE(std::abs(placed.CenterPoint().y - CRect(work).CenterPoint().y), 1);

    delete box;
    // Deleting the object destroys its window, leaving no visible window behind.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(VisibleTopLevelWindows().empty());
}

TEST(CUpdateingDlgTest, EachBoxShowsItsOwnText) {
    CUpdateingDlg first("First", nullptr);
    EXPECT_EQ(CWnd::FromHandle(GetDlgItem(first, IDC_UPDATEING_TEXT))->GetWindowText(), "First");
    // An empty text is shown as empty rather than replaced by anything else.
    CUpdateingDlg second("", nullptr);
    EXPECT_EQ(CWnd::FromHandle(GetDlgItem(second, IDC_UPDATEING_TEXT))->GetWindowText(), "");
}

}  // namespace
