// The control classes over the real common controls: the members the dialogs call, on the
// controls of the test template (a modeless dialog, no user involved).
#include <gtest/gtest.h>

#include <string>

#include "classlib/cbutton.h"
#include "classlib/ccombo_box.h"
#include "classlib/ccombo_box_ex.h"
#include "classlib/cdata_exchange.h"
#include "classlib/cdate_time_ctrl.h"
#include "classlib/cdialog.h"
#include "classlib/cedit.h"
#include "classlib/cimage_list.h"
#include "classlib/clist_ctrl.h"
#include "classlib/cstatic.h"
#include "classlib/ctab_ctrl.h"
#include "classlib/ctree_ctrl.h"
#include "classlib/resource_loading.h"
#include "testing/controls_test_dialog.h"

namespace {

// Sort callback for both the tree and the list, comparing item data. Direction 2 reverses the
// order; any other value sorts ascending. For example, data 3 and 1 with direction 2 give 1 - 3 =
// -2, so 3 sorts first. The difference is narrowed to int.
int CALLBACK ByDataWithDirection(LPARAM a, LPARAM b, LPARAM direction) {
    return direction == 2 ? static_cast<int>(b - a) : static_cast<int>(a - b);
}

// Each test gets a freshly created modeless test dialog and a 16x16 image list holding four icons
// at indices 0 to 3.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test uses the dialog's controls, so a failed Create stops the test here.
        ASSERT_TRUE(dialog_.Create());
        // 8-bit colour with a mask, initial room for four images and a growth of 0.
        images_.Create(16, 16, ILC_COLOR8 | ILC_MASK, 4, 0);
        for (UINT id : {139u, 141u, 140u, 143u}) {
            // Each icon is loaded at 16 pixels to match the list's image size, and is destroyed
            // once it has been added.
            HICON icon = LoadResourceIcon(id, 16);
            images_.Add(icon);
            DestroyIcon(icon);
        }
    }

    testkit::ControlsTestDialog dialog_;
    CImageList images_;
};

TEST_F(ControlsTest, TreeItemsCarryTextImagesDataAndState) {
    CTreeCtrl& tree = dialog_.tree;
    tree.SetImageList(&images_);
    // The wrapper returns the raw handle, which is compared with the handle held by the image list
    // object.
    EXPECT_EQ(tree.GetImageList(), images_.m_hImageList);
    // Full-mask insert at the root: image 1, selected image 2, item data 1280, appended last.
    const HTREEITEM root = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, "Root", 1, 2, 0, 0,
                                           1280, TVI_ROOT, TVI_LAST);
    const std::string longText(700, 'x');
    const HTREEITEM child = tree.InsertItem(longText.c_str(), 3, 3, root);
    EXPECT_EQ(tree.GetItemText(child), longText);  // longer than the first buffer tried
    EXPECT_EQ(tree.GetItemData(root), 1280u);
    EXPECT_TRUE(tree.SetItemData(child, 1281));
    EXPECT_EQ(tree.GetItemData(child), 1281u);
    int image = -1, selected = -1;
    EXPECT_TRUE(tree.GetItemImage(root, image, selected));
    EXPECT_EQ(image, 1);
    EXPECT_EQ(selected, 2);
    // Bold is an item state, so it is read back through GetItemState with the TVIS_BOLD mask.
    EXPECT_TRUE(tree.SetItemBold(root, TRUE));
    EXPECT_TRUE(tree.GetItemState(root, TVIS_BOLD) & TVIS_BOLD);
    EXPECT_TRUE(tree.SetItemText(child, "Leaf"));
    EXPECT_EQ(tree.GetItemText(child), "Leaf");

    EXPECT_EQ(tree.GetRootItem(), root);
    EXPECT_EQ(tree.GetChildItem(root), child);
    EXPECT_EQ(tree.GetParentItem(child), root);
    EXPECT_TRUE(tree.ItemHasChildren(root));
    EXPECT_FALSE(tree.ItemHasChildren(child));
    // GetCount counts items at every level, here the root and its one child.
    EXPECT_EQ(tree.GetCount(), 2u);

    // The drop highlight is separate from the selection; each is set and read on its own.
    EXPECT_TRUE(tree.SelectDropTarget(child));
    EXPECT_EQ(tree.GetDropHilightItem(), child);
    EXPECT_TRUE(tree.SelectItem(child));
    EXPECT_EQ(tree.GetSelectedItem(), child);
    EXPECT_TRUE(tree.DeleteItem(child));
    // Deleting the only child leaves the root with no child handle.
    EXPECT_EQ(tree.GetChildItem(root), nullptr);
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
}

TEST_F(ControlsTest, TreeChildrenSortWithACallbackOverTheirData) {
    CTreeCtrl& tree = dialog_.tree;
    const HTREEITEM root = tree.InsertItem("Root");
    // The children are inserted with data 3, 1, 2, each with its number as its text. A descending
    // sort by data gives 321; sorting by text afterwards puts 1 first.
    for (int data : {3, 1, 2}) {
        tree.InsertItem(TVIF_TEXT | TVIF_PARAM, std::to_string(data).c_str(), 0, 0, 0, 0, data, root, TVI_LAST);
    }
    TVSORTCB sort{};
    sort.hParent = root;
    sort.lParam = 2;  // descending
    sort.lpfnCompare = &ByDataWithDirection;
    ASSERT_TRUE(tree.SortChildrenCB(&sort));
    std::string order;
    for (HTREEITEM item = tree.GetChildItem(root); item; item = tree.GetNextSiblingItem(item)) {
        order += tree.GetItemText(item).str();
    }
    EXPECT_EQ(order, "321");
    tree.SortChildren(root);  // by text
    EXPECT_EQ(tree.GetItemText(tree.GetChildItem(root)), "1");
}

TEST_F(ControlsTest, ListRowsColumnsAndSelection) {
    CListCtrl& list = dialog_.list;
    list.SetImageList(&images_, LVSIL_SMALL);
    // The two styles are ORed into the current extended styles rather than replacing them.
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
    EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.InsertColumn(0, "ID", LVCFMT_LEFT, 60), 0);
    EXPECT_EQ(list.InsertColumn(1, "Name", LVCFMT_LEFT, 100), 1);
    EXPECT_EQ(list.GetColumnWidth(1), 100);
    for (int i = 0; i < 4; ++i) {
        // Only row 2 is inserted selected. Row i gets image i % 4, one of the four icons, and item
        // data 100 + i.
        const int row =
            list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE, i, ("ID" + std::to_string(i)).c_str(),
                            i == 2 ? LVIS_SELECTED : 0, LVIS_SELECTED, i % 4, 100 + i);
        list.SetItemText(row, 1, ("Name " + std::to_string(i)).c_str());
    }
    EXPECT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetItemText(1, 1), "Name 1");
    // A text longer than the buffer is cut and always terminated (the control itself leaves
    // a cut text without its terminator).
    char buffer[8];
    memset(buffer, '#', sizeof buffer);
    // A size of 4 leaves room for three characters and the terminator; the return value is the
    // number of characters copied.
    EXPECT_EQ(list.GetItemText(1, 1, buffer, 4), 3);
    EXPECT_STREQ(buffer, "Nam");
    EXPECT_EQ(buffer[4], '#');  // nothing written beyond the size given
    const std::string longName(600, 'n');
    list.SetItemText(2, 1, longName.c_str());
    EXPECT_EQ(list.GetItemText(2, 1), longName);
    // Row 3 was given item data 100 + 3.
    EXPECT_EQ(list.GetItemData(3), 103u);
    EXPECT_EQ(list.GetItemImage(3), 3);
    EXPECT_EQ(list.GetNextSelectedItem(), 2);
    // A search that starts after row 2 finds nothing, matching a selected count of one.
    EXPECT_EQ(list.GetNextSelectedItem(2), -1);
    EXPECT_EQ(list.GetSelectedCount(), 1);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // The search starts from the top, so row 0 is now the first selected row it finds.
    EXPECT_EQ(list.GetNextSelectedItem(), 0);
    EXPECT_TRUE(list.EnsureVisible(3, FALSE));

    // Sorting by data, descending.
    ASSERT_TRUE(list.SortItems(&ByDataWithDirection, 2));
    // In descending order by data, 103 comes first, so row 0 shows ID3 and the last row shows Name
    // 0.
    EXPECT_EQ(list.GetItemText(0, 0), "ID3");
    EXPECT_EQ(list.GetItemText(3, 1), "Name 0");

    // The header shows an image beside a column's text (a sort arrow). The list hands its
    // small image list to its header.
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetItemCount(), 2);
    EXPECT_EQ(header->GetImageList(), images_.m_hImageList);
    HDITEMA item{};
    item.mask = HDI_FORMAT | HDI_IMAGE;
    // HDF_BITMAP_ON_RIGHT places the image after the column's text.
    item.fmt = HDF_STRING | HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
    item.iImage = 1;
    EXPECT_TRUE(header->SetItem(0, &item));
    HDITEMA back{};
    back.mask = HDI_FORMAT | HDI_IMAGE;
    ASSERT_TRUE(header->GetItem(0, &back));
    EXPECT_TRUE(back.fmt & HDF_IMAGE);
    EXPECT_EQ(back.iImage, 1);

    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    // With no rows left, the search returns -1.
    EXPECT_EQ(list.GetNextSelectedItem(), -1);
}

TEST_F(ControlsTest, ListCheckBoxes) {
    CListCtrl& list = dialog_.checkList;
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    list.InsertColumn(0, "", LVCFMT_LEFT, 100);
    list.InsertItem(0, "first");
    list.InsertItem(1, "second");
    EXPECT_FALSE(list.GetCheck(0));
    // SetCheck with no state argument checks the box; checking row 1 leaves row 0 clear.
    EXPECT_TRUE(list.SetCheck(1));
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_FALSE(list.GetCheck(0));
    list.SetCheck(1, FALSE);
    EXPECT_FALSE(list.GetCheck(1));
}

TEST_F(ControlsTest, TabsCarryParametersAndRectangles) {
    CTabCtrl& tabs = dialog_.tabs;
    tabs.SetImageList(&images_);
    EXPECT_EQ(tabs.InsertItem(TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM, 0, "Locations", 0, 1280), 0);
    EXPECT_EQ(tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 1, "Functions", -1, 512), 1);
    EXPECT_EQ(tabs.GetItemCount(), 2);
    // The parameters stored at insertion come back per tab; an index with no tab, such as 7, gives
    // 0.
    EXPECT_EQ(tabs.GetItemParam(1), 512);
    EXPECT_EQ(tabs.GetItemParam(7), 0);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_EQ(tabs.SetCurSel(1), 0);  // answers the tab that was current
    EXPECT_EQ(tabs.GetCurSel(), 1);
    RECT first{}, second{};
    ASSERT_TRUE(tabs.GetItemRect(0, &first));
    ASSERT_TRUE(tabs.GetItemRect(1, &second));
    // The 2-pixel allowance lets neighbouring tab rectangles touch or overlap slightly.
    EXPECT_LE(first.right, second.left + 2);  // side by side, left to right
    TCHITTESTINFO hit{};
    // The centre of the second tab's rectangle must hit index 1.
    hit.pt = {(second.left + second.right) / 2, (second.top + second.bottom) / 2};
    EXPECT_EQ(tabs.HitTest(&hit), 1);
}

TEST_F(ControlsTest, ComboBoxesHoldEntriesWithData) {
    CComboBox& combo = dialog_.combo;
    EXPECT_EQ(combo.AddString("Beta"), 0);
    // Inserting at 0 moves Beta to index 1, which the data and text checks below use.
    EXPECT_EQ(combo.InsertString(0, "Alpha"), 0);
    EXPECT_EQ(combo.GetCount(), 2);
    combo.SetItemData(1, 77);
    EXPECT_EQ(combo.GetItemData(1), 77u);
    EXPECT_EQ(combo.GetLBText(1), "Beta");
    EXPECT_EQ(combo.GetLBText(5), "");
    // The match ignores case, and a start of -1 searches the whole list.
    EXPECT_EQ(combo.FindStringExact(-1, "beta"), 1);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    combo.SetCurSel(1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    // DeleteString returns the number of entries that remain.
    EXPECT_EQ(combo.DeleteString(0), 1);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);

    CComboBoxEx& ex = dialog_.comboEx;
    ex.SetImageList(&images_);
    // Index -1 appends; TOWN uses image 1 both normally and when selected.
    EXPECT_EQ(ex.InsertItem(CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE, -1, "TOWN", 1, 1), 0);
    EXPECT_EQ(ex.InsertItem(CBEIF_TEXT, -1, "AERIAL.GIF"), 1);
    EXPECT_EQ(ex.GetCount(), 2);
    EXPECT_EQ(ex.GetItemText(1), "AERIAL.GIF");
    EXPECT_EQ(ex.GetItemText(9), "");
    ex.SetCurSel(1);
    EXPECT_EQ(ex.GetCurSel(), 1);
    // Deleting entry 0 returns the remaining count and moves AERIAL.GIF to index 0.
    EXPECT_EQ(ex.DeleteItem(0), 1);
    EXPECT_EQ(ex.GetItemText(0), "AERIAL.GIF");
    ex.ResetContent();
    EXPECT_EQ(ex.GetCount(), 0);
    EXPECT_NE(ex.GetComboBoxCtrl(), nullptr);
}

TEST_F(ControlsTest, DateTimePickerKeepsALocalDateAndATimeFormat) {
    CDateTimeCtrl& picker = dialog_.dateTime;
    SYSTEMTIME time{1970, 1, 0, 11, 1, 0, 0, 0};
    ASSERT_TRUE(picker.SetTime(&time));
    SYSTEMTIME back{};
    // GDT_VALID means the picker holds a time rather than none.
    ASSERT_EQ(picker.GetTime(&back), static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(back.wYear, 1970);
    EXPECT_EQ(back.wDay, 11);
    EXPECT_EQ(back.wHour, 1);
    // The long date format bit is removed and the time format bit added, in one call.
    picker.ModifyStyle(DTS_LONGDATEFORMAT, DTS_TIMEFORMAT);
    EXPECT_TRUE(picker.GetStyle() & DTS_TIMEFORMAT);
    EXPECT_FALSE(picker.GetStyle() & DTS_LONGDATEFORMAT);
}

TEST_F(ControlsTest, EditLimitAndSelection) {
    CEdit& edit = dialog_.edit;
    edit.LimitText(5);
    EXPECT_EQ(edit.GetLimitText(), 5u);
    edit.SetWindowText("abcdef");  // text set in code is not cut
    // The selection covers positions 1 to 3, end excluded, that is bc, so ReplaceSel turns abcdef
    // into aZdef.
    edit.SetSel(1, 3);
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    edit.ReplaceSel("Z");
    EXPECT_EQ(edit.GetWindowText(), "aZdef");
}

TEST_F(ControlsTest, ButtonsAndStaticsShowImagesAndChecks) {
    CButton check;
    // The controls made here are children of the test dialog, with IDs 7001 to 7003 that the test
    // template does not use.
    ASSERT_TRUE(check.Create("check", WS_CHILD | BS_AUTOCHECKBOX, CRect(0, 0, 50, 10), &dialog_, 7001));
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    CButton picture;
    ASSERT_TRUE(picture.Create("", WS_CHILD | BS_BITMAP, CRect(0, 0, 24, 24), &dialog_, 7002));
    HBITMAP bitmap = LoadResourceBitmap(3039);
    ASSERT_NE(bitmap, nullptr);
    // SetBitmap returns the previous bitmap, which a fresh button does not have.
    EXPECT_EQ(picture.SetBitmap(bitmap), nullptr);
    EXPECT_EQ(picture.GetBitmap(), bitmap);
    CStatic icon;
    ASSERT_TRUE(icon.Create("", WS_CHILD | SS_ICON, CRect(0, 0, 32, 32), &dialog_, 7003));
    HICON hourglass = LoadResourceIcon(278);
    icon.SetIcon(hourglass);
    EXPECT_EQ(icon.GetIcon(), hourglass);
    // The button is destroyed before the bitmap it shows is deleted.
    picture.DestroyWindow();
    DeleteObject(bitmap);
}

}  // namespace
