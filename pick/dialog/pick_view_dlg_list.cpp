// CPickViewDlg: the four views, the current-level bar and the list that shows the children of
// the node in the bar, the ID and name edits that follow the chosen row, sorting by column,
// the button states and the tree walk.
#include "pick/dialog/pick_view_dlg.h"

#include <cstring>

#include "classlib/callback_fault.h"
#include "pick/helpers/dialog_helpers.h"
#include "pick/dialog/item_text.h"

namespace {

// These are the image indices given to the header column that the list is sorted by, one for each
// direction.
constexpr int kAscendingArrow = 30;
constexpr int kDescendingArrow = 31;
constexpr int kEditBuffer = 100;  // the edits take at most 99 characters of a row

// What the list's sort callbacks read: rows carry their tree items, whose texts are split.
struct SortContext {
    const CTreeCtrl* tree;
    int direction;
};

// The two LPARAMs are the tree items that ShowNodeInList stores as each row's data, so rows are
// compared by their tree texts. kById chooses whether the ID parts or the name parts go to
// Compare, together with the direction.
template <int (*Compare)(const char*, const char*, int), bool kById>
int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM context) {
    return GuardCallback(0, [&] {
        const auto* sort = reinterpret_cast<const SortContext*>(context);
        CString idA, nameA, idB, nameB;
        SplitItemText(sort->tree->GetItemText(reinterpret_cast<HTREEITEM>(first)), idA, nameA);
        SplitItemText(sort->tree->GetItemText(reinterpret_cast<HTREEITEM>(second)), idB, nameB);
        return kById ? Compare(idA, idB, sort->direction) : Compare(nameA, nameB, sort->direction);
    });
}

// Only the normal image is returned; the selected image is dropped.
int TreeImage(const CTreeCtrl& tree, HTREEITEM item) {
    int image = 0;
    int selected = 0;
    tree.GetItemImage(item, image, selected);
    return image;
}

}  // namespace

// --- views ---

void CPickViewDlg::SwitchView(int view, int keepPrevious) {
    // keepPrevious 1 keeps the old view for Up: going from list (0) to map (3) gives m_nPrevView
    // 0. With 0, both views become equal, so Up walks the tree instead.
    m_nPrevView = keepPrevious ? m_nView : view;
    m_nView = view;
    ShowViewControls();
}

// Choosing the current view again does nothing. Any other choice sets the previous view to the
// same view.
void CPickViewDlg::ChooseView(int view) {
    if (view == m_nView) return;
    m_nView = view;
    m_nPrevView = view;
    ShowViewControls();
}

void CPickViewDlg::ShowViewControls() {
    // A view outside the range is shown as details, while m_nView keeps the out-of-range value.
    const int view = (m_nView >= pick_view::kList && m_nView <= pick_view::kMap) ? m_nView : pick_view::kDetails;
    const bool map = view == pick_view::kMap;
    const int listShown = (view == pick_view::kList || view == pick_view::kDetails) ? SW_SHOW : SW_HIDE;
    const int mapShown = map ? SW_SHOW : SW_HIDE;
    // The list's style changes only for the list and details views. The level bar stays visible in
    // the tree view too.
    if (view == pick_view::kList) m_List.ModifyStyle(LVS_TYPEMASK, LVS_LIST);
    if (view == pick_view::kDetails) m_List.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    m_List.ShowWindow(listShown);
    m_Tree.ShowWindow(view == pick_view::kTree ? SW_SHOW : SW_HIDE);
    m_LevelBar.ShowWindow(map ? SW_HIDE : SW_SHOW);
    m_MapFrame.ShowWindow(mapShown);
    if (m_pMapContainer) m_pMapContainer->Show(mapShown);
    m_ZoomInButton.ShowWindow(mapShown);
    m_ZoomOutButton.ShowWindow(mapShown);
    m_MapChooser.ShowWindow(mapShown);
}

// --- the list ---

void CPickViewDlg::ShowNodeInList(const char* text, int image, HTREEITEM item, DWORD_PTR data) {
    const bool pickable = IsPickableLevel(image, data) != 0;
    HTREEITEM node = item;
    CString barText = text ? text : "";
    int barImage = image;
    if (pickable) {
        // For a pickable item, the list shows the item's siblings, with the item as the selected
        // row. A pickable item without a parent shows nothing, and the bar and list stay
        // unchanged.
        node = m_Tree.GetParentItem(item);
        if (!node) return;
        barText = m_Tree.GetItemText(node);
        barImage = TreeImage(m_Tree, node);
    }

    m_LevelBar.SetRedraw(FALSE);
    m_LevelBar.DeleteAllItems();
    m_LevelBar.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, 0, barText, 0, 0, barImage,
                          reinterpret_cast<LPARAM>(node));
    m_LevelBar.SetRedraw(TRUE);
    m_LevelBar.Invalidate(TRUE);

    m_List.SetRedraw(FALSE);
    m_List.DeleteAllItems();
    // ExpandNode runs before the children are read, so the hook can fill them in first.
    ExpandNode(node);
    int row = 0;
    for (HTREEITEM child = m_Tree.GetChildItem(node); child; child = m_Tree.GetNextSiblingItem(child), ++row) {
        CString first, second;
        SplitItemText(m_Tree.GetItemText(child), first, second);
        // Only a pickable item is among the children, so only then is a row preselected.
        const UINT state = (pickable && child == item) ? LVIS_SELECTED : 0;
        const int inserted =
            m_List.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE, row, first, state, LVIS_SELECTED,
                              TreeImage(m_Tree, child), reinterpret_cast<LPARAM>(child));
        m_List.SetItemText(inserted, 1, second);
    }
    // Every fill sorts by column 0 in ascending order, which clears any arrow on column 1.
    SortList(0, 1);
    m_List.Invalidate(TRUE);
    m_List.SetRedraw(TRUE);
    // The edits and buttons follow the selected row, or are cleared when no row is selected.
    OnListRowChosen();
}

void CPickViewDlg::OnListRowChosen() {
    // The SetWindowText calls below happen between BeginEditFill and EndEditFill, so the hooks
    // enclose the change notifications those calls cause.
    BeginEditFill();
    const int row = m_List.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0) {
        m_List.EnsureVisible(row, FALSE);
        char buffer[kEditBuffer];
        // Text longer than 99 characters is cut short.
        m_List.GetItemText(row, 0, buffer, kEditBuffer);
        m_IdEdit.SetWindowText(buffer);
        m_List.GetItemText(row, 1, buffer, kEditBuffer);
        m_NameEdit.SetWindowText(buffer);
    } else {
        m_IdEdit.SetWindowText("");
        m_NameEdit.SetWindowText("");
    }
    UpdateButtons();
    EndEditFill();
}

void CPickViewDlg::UpdateButtons() {
    // NewItem(1) only asks for the caption; a null caption means there is no New action, so New is
    // disabled.
    const bool canCreate = NewItem(1) != nullptr;
    SetButtonBitmap(m_NewButton, canCreate ? kNewBitmap : kNewOffBitmap, canCreate);
    const bool canEdit = CanEdit() != 0;
    SetButtonBitmap(m_ToolsButton, canEdit ? kToolsBitmap : kToolsOffBitmap, canEdit);
    // Delete needs text in the ID edit and a New action as well.
    const bool canDelete = m_IdEdit.GetWindowTextLength() > 0 && canCreate;
    SetButtonBitmap(m_DeleteButton, canDelete ? kDeleteBitmap : kDeleteOffBitmap, canDelete);
}

int CPickViewDlg::FindListRow(const char* text, CString& out, int& image) {
    if (!text) return 0;
    const int rows = m_List.GetItemCount();
    for (int row = 0; row < rows; ++row) {
        // The comparison is exact and case-sensitive, and the first match wins. When no row
        // matches, out and image are left untouched.
        if (std::strcmp(m_List.GetItemText(row, 0), text) != 0) continue;
        out = m_List.GetItemText(row, 1);
        image = m_List.GetItemImage(row);
        return 1;
    }
    return 0;
}

// --- sorting ---

void CPickViewDlg::OnColumnClick(int column) {
    // A column other than 0 or 1 counts as unsorted. Ascending (1) turns into descending (2);
    // descending or unsorted turns into ascending.
    const int state = (column == 0 || column == 1) ? m_nSortState[column] : 0;
    SortList(column, state == 1 ? 2 : 1);
}

void CPickViewDlg::SortList(int column, int direction) {
    CHeaderCtrl* header = m_List.GetHeaderCtrl();
    if (column == 0 || column == 1) m_nSortState[column] = direction;
    for (int other = 0; other < 2; ++other) {
        // Any other column still marked as sorted loses its arrow (its format keeps only
        // justification and string) and its state.
        if (other == column || m_nSortState[other] == 0) continue;
        if (header) {
            HDITEMA item{};
            item.mask = HDI_FORMAT;
            header->GetItem(other, &item);
            item.fmt = (item.fmt & HDF_JUSTIFYMASK) | HDF_STRING;
            header->SetItem(other, &item);
        }
        m_nSortState[other] = 0;
    }
    if (header) {
        HDITEMA item{};
        item.mask = HDI_FORMAT;
        // The arrow is set only when the header returns the clicked column.
        if (header->GetItem(column, &item)) {
            item.mask = HDI_FORMAT | HDI_IMAGE;
            item.fmt = (item.fmt & HDF_JUSTIFYMASK) | HDF_STRING | HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
            item.iImage = direction == 1 ? kAscendingArrow : kDescendingArrow;
            header->SetItem(column, &item);
        }
    }
    // The context can live on the stack because SortItems calls the comparison before it returns.
    // A column other than 0 or 1 changes only the header; no sort is done.
    SortContext context{&m_Tree, direction};
    if (column == 0) m_List.SortItems(&CompareRows<CompareIds, true>, reinterpret_cast<DWORD_PTR>(&context));
    if (column == 1) m_List.SortItems(&CompareRows<CompareNames, false>, reinterpret_cast<DWORD_PTR>(&context));
}

// --- the tree ---

void CPickViewDlg::OnTreeSelChanged() {
    HTREEITEM item = m_Tree.GetSelectedItem();
    if (!item) return;
    const CString text = m_Tree.GetItemText(item);
    const int image = TreeImage(m_Tree, item);
    ExpandNode(item);
    const DWORD_PTR data = m_Tree.GetItemData(item);
    ShowNodeInList(text, image, item, data);
    // In the tree view, a non-pickable selection calls OnUpButton. This returns to a differing
    // previous view, or otherwise moves the list up one level.
    if (m_nView == pick_view::kTree && !IsPickableLevel(image, data)) OnUpButton();
}

void CPickViewDlg::OnListDoubleClick() {
    const int row = m_List.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0) {
        // Each row's data is its tree item.
        HTREEITEM item = reinterpret_cast<HTREEITEM>(m_List.GetItemData(row));
        const int image = m_List.GetItemImage(row);
        m_Tree.SelectItem(item);
        m_Tree.Expand(item, TVE_EXPAND);
        ShowNodeInList(m_Tree.GetItemText(item), image, item, m_Tree.GetItemData(item));
    }
    // A pickable row is accepted; a branch row stays opened.
    OnOK();
}

void CPickViewDlg::OnUpButton() {
    // Up first returns to a previous view that differs. After SwitchView(..., 0) the two views are
    // equal, so the next Up walks the levels.
    if (m_nView != m_nPrevView) {
        SwitchView(m_nPrevView, 0);
        return;
    }
    if (m_nView == pick_view::kMap) {
        // In the map view, Up goes to the previous map and never walks the tree.
        if (m_pMapContainer) m_pMapContainer->PreviousMap();
        return;
    }
    if (m_LevelBar.GetItemCount() == 0) return;
    // The bar holds the node being shown; a node without a parent stops Up.
    HTREEITEM node = reinterpret_cast<HTREEITEM>(m_LevelBar.GetItemData(0));
    HTREEITEM parent = node ? m_Tree.GetParentItem(node) : nullptr;
    if (!parent) return;
    CString first, second;
    // The bar text is split before the list changes, so its ID part can be typed into the edit to
    // reselect the node just left.
    SplitItemText(m_LevelBar.GetItemText(0, 0), first, second);
    ExpandNode(parent);
    ShowNodeInList(m_Tree.GetItemText(parent), TreeImage(m_Tree, parent), parent, m_Tree.GetItemData(parent));
    // The edit takes the focus first: its change notification searches only while it has the
    // focus (a click on Up leaves the focus on the button), and that search finds the row.
    m_IdEdit.SetFocus();
    m_IdEdit.SetWindowText(first);
}

void CPickViewDlg::OnNewButton() { NewItem(0); }

void CPickViewDlg::OnDeleteButton() {
    if (m_IdEdit.GetWindowTextLength() == 0) return;
    CString text;
    DeleteItem(text, 0);
}

void CPickViewDlg::SuspendTreeRedraw(int resume) {
    if (!resume) {
        // Only the first hold turns redrawing off; nested holds only count.
        if (m_nRedrawHold++ == 0) m_Tree.SetRedraw(FALSE);
        return;
    }
    // A release beyond the holds is clamped at zero and still repaints.
    if (--m_nRedrawHold <= 0) {
        m_nRedrawHold = 0;
        m_Tree.SetRedraw(TRUE);
        m_Tree.Invalidate(TRUE);
    }
}

void CPickViewDlg::DeleteChildItems(HTREEITEM item) {
    SuspendTreeRedraw(0);
    while (HTREEITEM child = m_Tree.GetChildItem(item)) m_Tree.DeleteItem(child);
    SuspendTreeRedraw(1);
}

// The walk is preorder: the first child if there is one, otherwise the next sibling of the item or
// of its nearest ancestor that has one. For a root A with children B and C, the order is A, B, C,
// then null.
HTREEITEM CPickViewDlg::NextTreeItem(CTreeCtrl& tree, HTREEITEM item) {
    if (!item) return nullptr;
    if (HTREEITEM child = tree.GetChildItem(item)) return child;
    for (HTREEITEM at = item; at; at = tree.GetParentItem(at)) {
        if (HTREEITEM sibling = tree.GetNextSiblingItem(at)) return sibling;
    }
    return nullptr;
}

void CPickViewDlg::ExpandAllItems(CTreeCtrl& tree) {
    for (HTREEITEM item = tree.GetRootItem(); item; item = NextTreeItem(tree, item)) tree.Expand(item, TVE_EXPAND);
}

void CPickViewDlg::OnExpandAll() {
    // The hold covers the whole walk, so the tree repaints once at the end.
    SuspendTreeRedraw(0);
    ExpandAllItems(m_Tree);
    if (HTREEITEM root = m_Tree.GetRootItem()) m_Tree.EnsureVisible(root);
    SuspendTreeRedraw(1);
}
