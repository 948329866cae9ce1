// The dialog templates of dorvane.rc as the system builds them: every control of the pick
// dialog frame (template 3099) with its class, style and place (dialog units mapped to
// pixels with the dialog's own font), and the resources the dialogs load.
#include <gtest/gtest.h>

#include "classlib/cbitmap.h"
#include "classlib/cdialog.h"
#include "classlib/cimage_list.h"
#include "classlib/resource_loading.h"
#include "resources/resource_ids.h"

namespace {

// One expected child control; x, y, w and h are in dialog units, before they are mapped to pixels.
struct TemplateControl {
    int id;
    const char* className;
    DWORD styles;  // bits that must be set
    const char* text;
    int x, y, w, h;
};

// Template 3099 as written, in template order.
const TemplateControl kPickView[] = {
    {IDOK, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, "<OK>", 208, 174, 50, 14},
    {IDCANCEL, "Button", WS_TABSTOP, "<Cancel>", 262, 174, 50, 14},
    {IDC_PICK_TREE, "SysTreeView32",
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_NOTOOLTIPS | TVS_FULLROWSELECT, "", 3,
     45, 308, 125},
    {IDC_PICK_LIST, "SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | LVS_ALIGNLEFT, "", 3, 45,
     308, 125},
    {IDC_PICK_ID_EDIT, "Edit", ES_AUTOHSCROLL, "", 3, 172, 42, 14},
    {IDC_PICK_NAME_EDIT, "Edit", ES_AUTOHSCROLL, "", 45, 172, 156, 14},
    {IDC_PICK_LEVEL_BAR, "SysListView32", LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_NOSCROLL | WS_DISABLED, "", 3, 29, 184,
     14},
    {IDC_PICK_UP, "Button", BS_BITMAP, "Button3", 191, 30, 16, 14},
    {IDC_PICK_VIEWS, "Button", BS_BITMAP, "<Views>", 248, 30, 30, 14},
    {IDC_PICK_TOOLS, "Button", BS_BITMAP, "<Tools>", 277, 30, 32, 14},
    {IDC_PICK_SEPARATOR, "Static", SS_ETCHEDVERT, "", 211, 30, 1, 12},
    {IDC_PICK_NEW, "Button", BS_BITMAP, "Button3", 232, 30, 16, 14},
    {IDC_PICK_DELETE, "Button", BS_BITMAP, "Button3", 216, 30, 16, 14},
    {IDC_PICK_MAP_FRAME, "Button", BS_GROUPBOX, "MAP AREA STATIC", 3, 45, 308, 125},
    {IDC_PICK_ZOOM_OUT, "Button", BS_BITMAP, "Button3", 170, 30, 16, 14},
    {IDC_PICK_ZOOM_IN, "Button", BS_BITMAP, "Button3", 154, 30, 16, 14},
    {IDC_PICK_MAP_CHOOSER, "ComboBoxEx32", CBS_DROPDOWNLIST | CBS_SORT, "", 3, 30, 148, 75},
    {IDC_PICK_TABS, "SysTabControl32", TCS_BUTTONS, "", 7, 4, 302, 26},
};

class PickViewTemplateTest : public ::testing::Test {
protected:
    // The dialog is made modeless from the template; an assertion failure here stops the test
    // before its body runs.
    void SetUp() override { ASSERT_TRUE(dialog_.Create(IDD_PICK_VIEW)); }
    CDialog dialog_;
};

TEST_F(PickViewTemplateTest, TheFrameHasItsStylesCaptionAndSize) {
    const DWORD style = dialog_.GetStyle();
    for (DWORD bit :
         {DWORD(WS_POPUP), DWORD(WS_CAPTION), DWORD(WS_SYSMENU), DWORD(WS_THICKFRAME), DWORD(WS_MAXIMIZEBOX)}) {
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    }
    EXPECT_EQ(dialog_.GetWindowText(), "Dialog");
    CRect size(0, 0, 316, 190);
    // MapDialogRect turns 316 by 190 dialog units into pixels using the dialog's own font.
    dialog_.MapDialogRect(&size);
    const CRect client = dialog_.GetClientRect();
    EXPECT_EQ(client.Width(), size.Width());
    EXPECT_EQ(client.Height(), size.Height());
}

TEST_F(PickViewTemplateTest, TheFrameUsesTheShellDialogFontOfEightPoints) {
    LOGFONTA font{};
    ASSERT_TRUE(GetObjectA(dialog_.GetFont(), sizeof font, &font));
    EXPECT_STREQ(font.lfFaceName, "MS Shell Dlg");
    HDC screen = GetDC(nullptr);
    // A negative height gives the character height: 8 points at 96 dpi is -MulDiv(8, 96, 72) =
    // -11.
    EXPECT_EQ(font.lfHeight, -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(nullptr, screen);
}

TEST_F(PickViewTemplateTest, EveryControlHasItsClassStyleTextAndPlace) {
    // The controls come in template order.
    HWND child = GetWindow(dialog_.m_hWnd, GW_CHILD);
    for (const TemplateControl& expected : kPickView) {
        // Tags any failure with the id of the control being checked.
        SCOPED_TRACE(expected.id);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(GetDlgCtrlID(child), expected.id);
        CWnd* control = CWnd::FromHandle(child);
        char className[64] = {};
        GetClassNameA(child, className, sizeof className);
        EXPECT_STREQ(className, expected.className);
        // Only the bits listed must be set; other style bits the control has are ignored.
        EXPECT_EQ(control->GetStyle() & expected.styles, expected.styles);
        EXPECT_EQ(control->GetWindowText(), expected.text);

        // The dialog manager maps the position and the size each on its own.
        CRect place(expected.x, expected.y, expected.w, expected.h);
        dialog_.MapDialogRect(&place);
        CRect actual = control->GetWindowRect();
        // Window rectangles are in screen coordinates, so this moves the control's rectangle into
        // the dialog's client coordinates.
        dialog_.ScreenToClient(&actual);
        EXPECT_EQ(actual.left, place.left);
        EXPECT_EQ(actual.top, place.top);
        EXPECT_EQ(actual.Width(), place.right);
        // A drop-down list's window is as high as its closed part; the template height is
        // the height of the list when it drops.
        // An etched line gets a static edge from the control: its client area has the height.
        if (expected.styles == SS_ETCHEDVERT) {
            EXPECT_EQ(control->GetClientRect().Height(), place.bottom);
        } else if (strcmp(expected.className, "ComboBoxEx32") != 0) {
            EXPECT_EQ(actual.Height(), place.bottom);
        }
        child = GetWindow(child, GW_HWNDNEXT);
    }
}

TEST(PleaseWaitTemplateTest, HasItsTextAndIcon) {
    CDialog box;
    // Creates the dialog from the IDD_UPDATEING template.
    ASSERT_TRUE(box.Create(IDD_UPDATEING));
    // The template's size in dialog units, mapped to pixels below.
    CRect size(0, 0, 231, 34);
    box.MapDialogRect(&size);
    EXPECT_EQ(box.GetClientRect().Width(), size.Width());
    EXPECT_EQ(box.GetClientRect().Height(), size.Height());
    EXPECT_EQ(CWnd::FromHandle(GetDlgItem(box, IDC_UPDATEING_TEXT))->GetWindowText(),
              "<Synchronising Data - Please Wait>");
    const HWND icon = GetDlgItem(box, IDC_UPDATEING_ICON);
    ASSERT_NE(icon, nullptr);
    // A nonzero STM_GETICON result means the static control has an icon loaded.
    EXPECT_NE(SendMessageA(icon, STM_GETICON, 0, 0), 0);
    EXPECT_FALSE(box.IsWindowVisible());  // the box shows itself when it is ready
}

// Every icon the dialogs, the map and the standard image list load is in the resources, in both
// sizes the image lists use.
TEST(ResourcesTest, EveryIconLoadsInSmallAndLargeSize) {
    const UINT standard[] = {139,  141,  140,  143,  142,  144,  161,  163,  164,  162,  165,  166, 167, 252, 169,
                             170,  176,  177,  146,  171,  172,  175,  173,  174,  179,  184,  186, 185, 187, 188,
                             242,  245,  195,  198,  199,  200,  132,  133,  201,  136,  137,  189, 202, 204, 205,
                             208,  209,  225,  224,  227,  226,  230,  231,  229,  240,  235,  237, 236, 239, 238,
                             250,  254,  255,  253,  256,  3055, 3056, 3054, 3057, 3058, 257,  258, 259, 260, 3059,
                             3060, 3021, 3020, 3022, 3037, 3047, 3048, 3049, 3050, 3052, 3051, 156};
    const UINT others[] = {278,  3038, 3016, 3017, 3018, 3019, 282,  283,  284,  285,  286,  287,  3095, 3096,
                           3097, 3098, 3100, 3101, 3102, 3103, 3083, 3084, 3091, 3085, 3086, 3087, 3088};
    // Both lists are checked the same way; the count is picked by which array is being walked.
    for (const UINT* list : {standard, others}) {
        const size_t count = list == standard ? std::size(standard) : std::size(others);
        for (size_t i = 0; i < count; ++i) {
            for (int size : {16, 32}) {
                HICON icon = LoadResourceIcon(list[i], size);
                EXPECT_NE(icon, nullptr) << list[i] << " at " << size;
                ICONINFO info{};
                if (icon && GetIconInfo(icon, &info)) {
                    BITMAP bitmap{};
                    // A monochrome icon has no colour bitmap, so its mask, which has the same
                    // width, is measured instead.
                    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
                    EXPECT_EQ(bitmap.bmWidth, size) << list[i];
                    // GetIconInfo makes copies of both bitmaps, which must be freed here.
                    DeleteObject(info.hbmColor);
                    DeleteObject(info.hbmMask);
                }
                DestroyIcon(icon);
            }
        }
    }
    // An id that has no icon in the resources gives null.
    EXPECT_EQ(LoadResourceIcon(4711), nullptr);
}

TEST(ResourcesTest, ButtonBitmapsLoad) {
    for (UINT id : {344u, 3025u, 3026u, 3030u, 3039u, 3040u, 3042u, 3044u, 3089u, 3090u}) {
        CBitmap bitmap;
        EXPECT_TRUE(bitmap.LoadBitmap(id)) << id;
        // Every button bitmap is 16 by 16.
        EXPECT_EQ(bitmap.GetSize(), CSize(16, 16)) << id;
    }
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(4711));
    // A failed load leaves the bitmap empty, so its size reads as zero.
    EXPECT_EQ(missing.GetSize(), CSize(0, 0));
}

TEST(ResourcesTest, IconsGoIntoAnImageListOfEightBitColourWithAMask) {
    CImageList list;
    // The list starts with room for two images and does not grow.
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR8 | ILC_MASK, 2, 0));
    HICON placeholder = LoadResourceIcon(139, 16);
    HICON pin = LoadResourceIcon(3038, 16);
    // Add returns the index of the new image, counting from 0.
    EXPECT_EQ(list.Add(placeholder), 0);
    EXPECT_EQ(list.Add(pin), 1);
    EXPECT_EQ(list.GetImageCount(), 2);
    int cx = 0, cy = 0;
    list.GetIconSize(&cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
    // ExtractIcon makes a new icon, which the test must destroy.
    HICON back = list.ExtractIcon(1);
    EXPECT_NE(back, nullptr);
    DestroyIcon(back);
    DestroyIcon(placeholder);
    DestroyIcon(pin);
    const HIMAGELIST handle = list.Detach();
    // After Detach the object has no list and reports zero images, while the handle still holds
    // both.
    EXPECT_EQ(list.GetImageCount(), 0);
    EXPECT_EQ(ImageList_GetImageCount(handle), 2);
    ImageList_Destroy(handle);
}

}  // namespace
