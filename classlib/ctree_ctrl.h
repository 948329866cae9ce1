// CTreeCtrl: a tree-view control: items with text, images, data and state (bold, drop
// highlight), the walk through parents, children and siblings, selection, expansion, sorting
// of children and deletion.
#pragma once

#include "classlib/cwnd.h"

// Only a pointer is taken here; the source reads its handle.
class CImageList;

// Item handles belong to the control and go bad once their item is deleted, so none may be kept
// past DeleteItem or DeleteAllItems.
class CTreeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    HIMAGELIST SetImageList(CImageList* list, int kind = TVSIL_NORMAL);
    // Returns the list of that kind that was set before.
    HIMAGELIST SetImageList(HIMAGELIST list, int kind = TVSIL_NORMAL);
    HIMAGELIST GetImageList(int kind = TVSIL_NORMAL) const;

    // --- items ---
    HTREEITEM InsertItem(const TVINSERTSTRUCTA* insert);
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    // An item with the fields named in mask (TVIF_TEXT, TVIF_IMAGE, TVIF_SELECTEDIMAGE,
    // TVIF_STATE, TVIF_PARAM).
    HTREEITEM InsertItem(UINT mask, const char* text, int image, int selectedImage, UINT state, UINT stateMask,
                         LPARAM data, HTREEITEM parent, HTREEITEM after);
    // Deleting an item also deletes all of its descendants.
    BOOL DeleteItem(HTREEITEM item) {
        return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
    }
    // TVI_ROOT given to TVM_DELETEITEM removes every item of the tree.
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    // Counts all items, whether their parents are expanded or not.
    UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
    BOOL GetItem(TVITEMA* item) const;
    BOOL SetItem(const TVITEMA* item);
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const char* text);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    // The mask limits the change to TVIS_BOLD, so the item's other state bits are kept.
    BOOL SetItemBold(HTREEITEM item, BOOL bold) { return SetItemState(item, bold ? TVIS_BOLD : 0, TVIS_BOLD); }
    // True only when a child item exists now, as found by the TVGN_CHILD walk.
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
    BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const;

    // --- walk ---
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
        // code picks the relation (TVGN_*); the result is null when there is no such item.
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    // Root, caret, drop highlight and first visible need no starting item, so null is passed.
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }

    // --- selection, expansion, view ---
    BOOL Select(HTREEITEM item, UINT code) {
        return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    // With TVGN_CARET a null item clears the selection.
    BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
    BOOL SelectDropTarget(HTREEITEM item) { return Select(item, TVGN_DROPHILITE); }
    BOOL SelectSetFirstVisible(HTREEITEM item) { return Select(item, TVGN_FIRSTVISIBLE); }
    // code: TVE_EXPAND, TVE_COLLAPSE, TVE_TOGGLE (with TVE_COLLAPSERESET).
    BOOL Expand(HTREEITEM item, UINT code) {
        return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
    }
    BOOL EnsureVisible(HTREEITEM item) {
        // Expands the item's ancestors and scrolls as needed so the item can be seen.
        return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM HitTest(TVHITTESTINFO* info) const {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    // The point is in the control's client coordinates.
    HTREEITEM HitTest(POINT point, UINT* flags = nullptr) const;

    // --- sorting ---
    BOOL SortChildren(HTREEITEM item) {
        // wParam 0: only the direct children of item are sorted by text, not deeper levels.
        return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(item)));
    }
    // Sorts the children of sort->hParent with sort->lpfnCompare (receives the items' data).
    BOOL SortChildrenCB(const TVSORTCB* sort) {
        // sort->lParam is passed as the third argument of each call of the compare function.
        return static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(sort)));
    }
};
