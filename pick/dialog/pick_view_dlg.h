// CPickViewDlg: the root of every pick dialog. It owns the dialog template that all pick
// dialogs share (3099), the member controls and their layout as the dialog is resized, the
// four views (list, details, tree, map) with the current-level bar and the list that shows the
// children of the node in the bar, sorting, the Up, New, Delete, Views and Tools buttons,
// tooltips, the OK and Cancel paths, the remembered placement, and the virtual hooks through
// which the classes below it give the dialog its content. Each hook's default is what a pick
// dialog without content does.
#pragma once

#include <windows.h>

#include <array>
#include <memory>

#include "classlib/cbitmap.h"
#include "classlib/cbutton.h"
#include "classlib/ccombo_box_ex.h"
#include "classlib/cdialog.h"
#include "classlib/cedit.h"
#include "classlib/clist_ctrl.h"
#include "classlib/cstatic.h"
#include "classlib/ctab_ctrl.h"
#include "classlib/ctree_ctrl.h"
#include "pick/dialog/item_text.h"
#include "pick/dialog/pick_map_container.h"

class CControlAnchor;
class CImageList;
class LocationRecord;
class ZoneRecord;
struct MapPlacement;

namespace pick_view {
inline constexpr int kList = 0;
inline constexpr int kDetails = 1;
inline constexpr int kTree = 2;
inline constexpr int kMap = 3;
}  // namespace pick_view

class CPickViewDlg : public CDialog {
public:
    // Names template 3099 (no parent: the modal loop's owner is the active window), keeps the
    // image list (not owned) and the initial view, which is also the previous view.
    CPickViewDlg(CImageList* imageList, int initialView);
    // Remembers the view and previous view for the next pick dialog.
    ~CPickViewDlg() override;

    // --- fields the classes below this one and the exports use ---
    int m_bAcceptFromTree = 0;  // accepting does not select and expand the chosen tree item
    int m_bAccepted = 0;        // OK closed the dialog (or the chosen item was acceptable)
    // The tree item of the row the last ValidatePick took and that row's index; both are
    // forgotten (null, -1) when that pick found no row and when the item is deleted.
    HTREEITEM m_hChosenItem = nullptr;
    int m_nChosenRow = -1;
    int m_nRedrawHold = 0;   // nesting count of SuspendTreeRedraw
    CEdit m_NameEdit;        // 1022
    CEdit m_IdEdit;          // 1049
    CButton m_UpButton;      // 1052
    CButton m_NewButton;     // 1056
    CButton m_CancelButton;  // 2
    CButton m_OkButton;      // 1
    CListCtrl m_List;        // 1020
    CListCtrl m_LevelBar;    // 1048, the current-level bar
    CTreeCtrl m_Tree;        // 1018
    CImageList* m_pImageList = nullptr;
    std::unique_ptr<PickMapContainer> m_pMapContainer;
    int m_nSortState[2] = {0, 0};  // columns 0 and 1: 0 unsorted, 1 ascending, 2 descending
    int m_nView = pick_view::kList;
    int m_nPrevView = pick_view::kList;
    CButton m_ToolsButton;     // 3012
    CButton m_ViewsButton;     // 3010
    CStatic m_Separator;       // 4000
    CButton m_DeleteButton;    // 1058
    CStatic m_MapFrame;        // 4060
    CButton m_ZoomInButton;    // 1059
    CButton m_ZoomOutButton;   // 1057
    CComboBoxEx m_MapChooser;  // 4061
    int m_bMapAllowed = 1;     // the map view may be shown; the map is asked on OK and Cancel
    int m_bMapEditable = 0;    // handed to the map window
    CTabCtrl m_Tabs;           // 4083

    // --- hooks: each default is what the frame does without content ---
    virtual void ReadDatabaseVersion() {}
    // Menu of the chosen item at a button's screen rectangle, or at the cursor (null).
    virtual void ShowItemMenu(const RECT* buttonRect) {}
    virtual void ShowDataFileProperties() {}
    virtual void EditFileComment() {}
    virtual void DeleteDataFiles() {}
    virtual void CopyDataFiles() {}
    virtual void EditZone() {}
    virtual void NewZone() {}
    virtual void DeleteZone() {}
    virtual void NewLocation() {}
    virtual void NewFunction() {}
    // The zone and location records to edit, or null for both: the CurrentPick's.
    virtual void EditLocation(ZoneRecord* zone, LocationRecord* location) {}
    virtual void NewLocationInGroup() {}
    virtual void DeleteLocation() {}
    virtual void GlobalLocationUpdate(int wholeZone) {}
    virtual void SaveAsDefaultLocation() {}
    virtual void SaveLocationAs() {}
    virtual void SearchFunctionsForLocation() {}
    virtual void EditFunction() {}
    virtual void NewFunctionInGroup() {}
    virtual void DeleteFunction() {}
    virtual void GlobalFunctionUpdate(int allFunctions) {}
    virtual void EditFunctionGroup() {}
    virtual void NewFunctionGroup() {}
    virtual void DeleteFunctionGroup() {}
    virtual void EditLookupTable() {}
    virtual void NewLookupTable() {}
    virtual void DeleteLookupTable() {}
    virtual void LocationWizardDownload() {}
    virtual void LocationWizardUpload() {}
    virtual void LocationAdvancedDownload() {}
    virtual void WizardDownload() {}
    virtual void WizardUpload() {}
    virtual void AdvancedDownload() {}
    virtual void DisplayLastKnownParams() {}
    virtual void LocationPowerWindows() {}
    virtual void ShowLocationOnMap() {}
    // The New button's tooltip: NewItem(1).
    virtual const char* GetNewItemText() { return NewItem(1); }
    // textOnly 0 performs the New action; 1 only gives its caption (null: there is none).
    virtual const char* NewItem(int textOnly) { return nullptr; }
    // The Delete button's tooltip: empty, or DeleteItem(out, 1) when the ID edit is not empty.
    virtual CString& GetDeleteItemText(CString& out);
    // textOnly 0 performs the Delete action; 1 only gives its caption in out.
    virtual CString& DeleteItem(CString& out, int textOnly) {
        out.Empty();
        return out;
    }
    virtual int CanEdit() { return 0; }
    // The one test of every map edit: the map is editable and the dialog allows the edit.
    virtual bool MayEditMap() { return m_bMapEditable != 0; }
    // The tab's tooltip: "Tab page = %d" for a tab, empty for none (-1).
    virtual void GetTabTipText(int tab, CString& out);
    virtual void SwapChannels() {}
    virtual void FillTreeRoot() {}
    virtual void ExpandNode(HTREEITEM item) {}
    virtual int IsPickableLevel(int image, DWORD_PTR data) { return 0; }
    virtual int AcceptItem(int image, CString barText, DWORD_PTR data, HTREEITEM item, int expand) { return 1; }
    virtual void BuildTabs() {}
    virtual void OnTabSelected(LPARAM tabParam) {}
    virtual void OnIdEditChange() {}
    virtual void OnNameEditChange() {}
    virtual void BeginEditFill() {}
    virtual void EndEditFill() {}
    virtual void OnMapMarkerOpen(MapPlacement* marker) {}
    virtual void OnMapMarkerMenu(MapPlacement* marker) {}
    // Whether a view may be shown; with apply set the previous view takes the (possibly
    // replaced) view. The frame allows every view.
    virtual int IsViewAllowed(int* view, int apply);

    // --- operations ---
    // 1 when the first selected list row was accepted (AcceptItem); expand: select and expand
    // its tree item first (unless accepting from the tree).
    int ValidatePick(int expand);
    void SwitchView(int view, int keepPrevious);
    // Shows a node's children in the list (the node: the item, or its parent when the item is
    // at the pickable level, whose row is then chosen).
    void ShowNodeInList(const char* text, int image, HTREEITEM item, DWORD_PTR data);
    void OnListRowChosen();
    void UpdateButtons();
    void SortList(int column, int direction);
    // 1 when a row's column 0 equals text exactly: out takes its column 1, image its image.
    int FindListRow(const char* text, CString& out, int& image);
    // resume 0 holds the tree's redrawing, 1 releases one hold (the last one repaints).
    void SuspendTreeRedraw(int resume);
    void DeleteChildItems(HTREEITEM item);
    static HTREEITEM NextTreeItem(CTreeCtrl& tree, HTREEITEM item);
    void ExpandAllItems(CTreeCtrl& tree);
    // The bitmap this dialog loaded for a button bitmap resource (344, 3025, ...), or null.
    HBITMAP LoadedBitmap(UINT resourceId) const;
    static void FormatDataSetText(CString& out, const char* head, const char* date, const char* last,
                                  const char* spanStart, const char* spanEnd) {
        FormatDataSetLabel(out, head, date, last, spanStart, spanEnd);
    }

    // --- handlers that later classes and the message map call ---
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancelButton();
    void OnTreeSelChanged();
    LRESULT OnTreeDoubleClick();
    void OnListDoubleClick();
    void OnColumnClick(int column);
    void OnUpButton();
    void OnNewButton();
    void OnDeleteButton();
    void OnViewsButton();
    void OnToolsButton();
    void OnExpandAll();
    LRESULT OnAcceptPick();
    LRESULT OnPlaceLocation();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;

private:
    // The anchors in the order they are made; the map frame's anchor is kept apart.
    enum Anchor {
        kTreeAnchor,
        kListAnchor,
        kOkAnchor,
        kCancelAnchor,
        kIdEditAnchor,
        kNameEditAnchor,
        kUpAnchor,
        kZoomInAnchor,
        kZoomOutAnchor,
        kNewAnchor,
        kDeleteAnchor,
        kToolsAnchor,
        kViewsAnchor,
        kSeparatorAnchor,
        kLevelBarAnchor,
        kMapChooserAnchor,
        kTabsAnchor,
        kAnchorCount
    };
    // The button bitmaps in the order they are loaded.
    enum Bitmap {
        kUpBitmap,
        kNewBitmap,
        kNewOffBitmap,
        kDeleteBitmap,
        kDeleteOffBitmap,
        kZoomInBitmap,
        kZoomOutBitmap,
        kToolsBitmap,
        kToolsOffBitmap,
        kViewsBitmap,
        kBitmapCount
    };

    BOOL DispatchCommand(UINT id);
    BOOL OnTreeNotify(const NMHDR& header, LRESULT* result);
    BOOL OnListNotify(const NMHDR& header, LRESULT* result);
    BOOL OnToolTipText(NMHDR* header, LRESULT* result);
    void ChooseView(int view);
    void ShowViewControls();
    void MakeAnchors();
    void LoadButtonBitmaps();
    void PlaceWindow();
    void RememberWindowRect();
    bool AnchorsExist() const;
    void RepositionAnchors();
    void SetButtonBitmap(CButton& button, Bitmap bitmap, bool enabled);

    std::array<std::unique_ptr<CControlAnchor>, kAnchorCount> m_Anchors;
    std::unique_ptr<CControlAnchor> m_pMapFrameAnchor;
    std::array<std::unique_ptr<CBitmap>, kBitmapCount> m_Bitmaps;
};
