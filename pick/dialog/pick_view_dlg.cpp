/*
 * Runs the pick dialog frame: it routes window messages, commands and notifications to the
 * dialog's handlers, and it forwards map work to the optional map container, so every map path
 * checks that container for null first. Accepting goes OnOK, then ValidatePick, then the map's
 * unsaved-changes question, then EndDialog. A tree double-click posts WM_ACCEPTPICK, which sets
 * m_bAcceptFromTree before OnOK; ValidatePick reads that flag and clears it. On destruction the
 * dialog records its current and previous view in the remembered placement.
 */
#include "pick/dialog/pick_view_dlg.h"

#include "classlib/cdata_exchange.h"
#include "pick/helpers/control_anchor.h"
#include "pick/dialog/item_text.h"
#include "pick/dialog/pick_messages.h"
#include "pick/helpers/remembered_placement.h"
#include "resources/resource_ids.h"
#include "storage/hostside/host_database.h"

// The previous view starts equal to the initial one, so a dialog that never changes view records
// the same value twice.
CPickViewDlg::CPickViewDlg(CImageList* imageList, int initialView)
    : CDialog(IDD_PICK_VIEW, nullptr), m_pImageList(imageList), m_nView(initialView), m_nPrevView(initialView) {}

// Releases the anchors, bitmaps and map container in this order, then stores m_nView and
// m_nPrevView and marks them valid in the remembered placement.
CPickViewDlg::~CPickViewDlg() {
    for (auto& anchor : m_Anchors) anchor.reset();
    m_pMapFrameAnchor.reset();
    for (auto& bitmap : m_Bitmaps) bitmap.reset();
    m_pMapContainer.reset();
    RememberedPlacement& memory = GetRememberedPlacement();
    memory.lastView = m_nView;
    memory.lastPrevView = m_nPrevView;
    memory.viewValid = 1;
}

// Binds each member control to its dialog control id; the notification routing below compares
// senders with these members' windows.
void CPickViewDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_PICK_NAME_EDIT, m_NameEdit);
    DDX_Control(dx, IDC_PICK_ID_EDIT, m_IdEdit);
    DDX_Control(dx, IDC_PICK_UP, m_UpButton);
    DDX_Control(dx, IDC_PICK_NEW, m_NewButton);
    DDX_Control(dx, IDCANCEL, m_CancelButton);
    DDX_Control(dx, IDOK, m_OkButton);
    DDX_Control(dx, IDC_PICK_LIST, m_List);
    DDX_Control(dx, IDC_PICK_LEVEL_BAR, m_LevelBar);
    DDX_Control(dx, IDC_PICK_TREE, m_Tree);
    DDX_Control(dx, IDC_PICK_TOOLS, m_ToolsButton);
    DDX_Control(dx, IDC_PICK_VIEWS, m_ViewsButton);
    DDX_Control(dx, IDC_PICK_SEPARATOR, m_Separator);
    DDX_Control(dx, IDC_PICK_DELETE, m_DeleteButton);
    DDX_Control(dx, IDC_PICK_MAP_FRAME, m_MapFrame);
    DDX_Control(dx, IDC_PICK_ZOOM_IN, m_ZoomInButton);
    DDX_Control(dx, IDC_PICK_ZOOM_OUT, m_ZoomOutButton);
    DDX_Control(dx, IDC_PICK_MAP_CHOOSER, m_MapChooser);
    DDX_Control(dx, IDC_PICK_TABS, m_Tabs);
}

// --- hook defaults with a body ---

CString& CPickViewDlg::GetDeleteItemText(CString& out) {
    // The out text is emptied first, so an empty ID edit gives empty text and DeleteItem is never
    // asked.
    out.Empty();
    if (m_IdEdit.GetWindowTextLength() > 0) DeleteItem(out, 1);
    return out;
}

void CPickViewDlg::GetTabTipText(int tab, CString& out) {
    out.Empty();
    // A tab index of 2 gives "Tab page = 2"; a negative index leaves the text empty.
    if (tab >= 0) out.Format("Tab page = %d", tab);
}

int CPickViewDlg::IsViewAllowed(int* view, int apply) {
    // Every view is allowed; only with apply set and a non-null view is it kept as the previous
    // view.
    if (apply && view) m_nPrevView = *view;
    return 1;
}

// --- message map ---

LRESULT CPickViewDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Each private message returns 1 without reaching CDialog. WM_DESTROY is the exception: it
    // falls through to the default processing.
    switch (message) {
    case WM_ACCEPTPICK: return OnAcceptPick();
    case WM_HOVERTIP_QUERY:
        // The hover tip is answered only in the map view, but the query is still reported as
        // handled in any other view.
        if (m_nView == pick_view::kMap && m_pMapContainer) m_pMapContainer->OnHoverTip(wParam, lParam);
        return 1;
    case WM_MAP_PLACELOCATION: return OnPlaceLocation();
    case WM_MAP_MARKEROPEN:
        // These messages carry no marker; the marker comes from what the container recorded last.
        if (m_pMapContainer) OnMapMarkerOpen(m_pMapContainer->LastOpenedMarker());
        return 1;
    case WM_MAP_MARKERMENU:
        if (m_pMapContainer) OnMapMarkerMenu(m_pMapContainer->LastMenuMarker());
        return 1;
    case WM_DESTROY:
        // The bar would destroy the image lists it holds with its window (it does not share
        // them, as the list does); the call's image list outlives the dialog.
        if (m_LevelBar.m_hWnd) m_LevelBar.SetImageList(static_cast<HIMAGELIST>(nullptr), LVSIL_SMALL);
        break;
    default: break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// Edit changes and the map chooser are handled here, and clicks go to DispatchCommand. Anything
// else, or an id it does not know, reaches CDialog.
BOOL CPickViewDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // EN_CHANGE also fires when the dialog writes the edits itself; the fill guard inside both
    // handlers keeps those writes from searching.
    if (code == EN_CHANGE) {
        if (id == IDC_PICK_ID_EDIT) {
            OnIdEditChange();
            return TRUE;
        }
        if (id == IDC_PICK_NAME_EDIT) {
            OnNameEditChange();
            return TRUE;
        }
    }
    if (code == CBN_SELCHANGE && id == IDC_PICK_MAP_CHOOSER) {
        if (m_pMapContainer) {
            const int entry = m_MapChooser.GetCurSel();
            // With no selection (-1) no map is loaded.
            if (entry >= 0) m_pMapContainer->LoadChosenMap(m_MapChooser.GetItemText(entry));
        }
        return TRUE;
    }
    // BN_CLICKED is 0, the same notification code that menu commands carry, so the view and item
    // menu ids pass through here as well as button clicks.
    if (code == BN_CLICKED && DispatchCommand(id)) return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

// Returns TRUE for every id it handles and FALSE otherwise. The database may be null: the accept
// commands then skip the setting but still accept.
BOOL CPickViewDlg::DispatchCommand(UINT id) {
    using namespace pick_cmd;
    HostDatabase* database = CurrentDatabase();
    const bool treeView = m_nView == pick_view::kTree;
    switch (id) {
    case IDCANCEL: OnCancelButton(); return TRUE;
    case IDC_PICK_UP: OnUpButton(); return TRUE;
    case IDC_PICK_NEW: OnNewButton(); return TRUE;
    case IDC_PICK_DELETE: OnDeleteButton(); return TRUE;
    case IDC_PICK_ZOOM_OUT:
        if (m_pMapContainer) m_pMapContainer->ZoomOut();
        return TRUE;
    case IDC_PICK_ZOOM_IN:
        if (m_pMapContainer) m_pMapContainer->ZoomIn();
        return TRUE;
    case IDC_PICK_VIEWS: OnViewsButton(); return TRUE;
    case IDC_PICK_TOOLS: OnToolsButton(); return TRUE;
    case kListView: ChooseView(pick_view::kList); return TRUE;
    case kDetailsView: ChooseView(pick_view::kDetails); return TRUE;
    case kTreeView: ChooseView(pick_view::kTree); return TRUE;
    case kMapView: ChooseView(pick_view::kMap); return TRUE;
    case kExpandAll: OnExpandAll(); return TRUE;
    // Each accept command stores a setting and then calls OnOK. m_bAcceptFromTree decides whether
    // ValidatePick leaves the tree alone. Skip-load and with-data-period set the flag only in the
    // tree view; the other two always set it.
    case kAcceptSkipLoadConfirmation:
        if (database) database->Settings().SetSkipLoadConfirmation(1);
        m_bAcceptFromTree = treeView ? 1 : 0;
        OnOK();
        return TRUE;
    case kAcceptWithLoadConfirmation:
        if (database) database->Settings().SetSkipLoadConfirmation(0);
        m_bAcceptFromTree = 1;
        OnOK();
        return TRUE;
    case kAcceptSkipDataPeriod:
        if (database) database->Settings().SetSkipDataPeriod(1);
        m_bAcceptFromTree = 1;
        OnOK();
        return TRUE;
    case kAcceptWithDataPeriod:
        if (database) database->Settings().SetSkipDataPeriod(0);
        m_bAcceptFromTree = treeView ? 1 : 0;
        OnOK();
        return TRUE;
    case kDataFileProperties: ShowDataFileProperties(); return TRUE;
    case kEditFileComment: EditFileComment(); return TRUE;
    case kDeleteDataFiles: DeleteDataFiles(); return TRUE;
    case kCopyDataFiles: CopyDataFiles(); return TRUE;
    case kSwapChannels: SwapChannels(); return TRUE;
    case kEditZone: EditZone(); return TRUE;
    case kNewZone: NewZone(); return TRUE;
    case kDeleteZone: DeleteZone(); return TRUE;
    case kEditLocation: EditLocation(nullptr, nullptr); return TRUE;
    case kNewLocationInGroup: NewLocationInGroup(); return TRUE;
    case kDeleteLocation: DeleteLocation(); return TRUE;
    // 0 here, while the "update all" function command below passes 1.
    case kGlobalLocationUpdate: GlobalLocationUpdate(0); return TRUE;
    case kSaveAsDefaultLocation: SaveAsDefaultLocation(); return TRUE;
    case kSaveLocationAs: SaveLocationAs(); return TRUE;
    case kSearchFunctionsForLocation: SearchFunctionsForLocation(); return TRUE;
    case kNewLocation: NewLocation(); return TRUE;
    case kLocationPowerWindows: LocationPowerWindows(); return TRUE;
    case kShowLocationOnMap: ShowLocationOnMap(); return TRUE;
    case kEditFunction: EditFunction(); return TRUE;
    case kNewFunctionInGroup: NewFunctionInGroup(); return TRUE;
    case kDeleteFunction: DeleteFunction(); return TRUE;
    case kEditFunctionGroup: EditFunctionGroup(); return TRUE;
    case kNewFunctionGroup: NewFunctionGroup(); return TRUE;
    case kDeleteFunctionGroup: DeleteFunctionGroup(); return TRUE;
    case kEditLookupTable: EditLookupTable(); return TRUE;
    case kNewLookupTable: NewLookupTable(); return TRUE;
    case kDeleteLookupTable: DeleteLookupTable(); return TRUE;
    case kGlobalFunctionUpdate: GlobalFunctionUpdate(0); return TRUE;
    case kGlobalFunctionUpdateAll: GlobalFunctionUpdate(1); return TRUE;
    case kNewFunction: NewFunction(); return TRUE;
    case kLocationWizardDownload: LocationWizardDownload(); return TRUE;
    case kLocationWizardUpload: LocationWizardUpload(); return TRUE;
    case kLocationAdvancedDownload: LocationAdvancedDownload(); return TRUE;
    case kWizardDownload: WizardDownload(); return TRUE;
    case kWizardUpload: WizardUpload(); return TRUE;
    case kAdvancedDownload: AdvancedDownload(); return TRUE;
    case kDisplayLastKnownParams: DisplayLastKnownParams(); return TRUE;
    default: return FALSE;
    }
}

// Tooltip text requests are served whatever their sender; the others are routed by sender. The
// m_hWnd checks keep a null sender from matching a control that has no window.
BOOL CPickViewDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header) {
        if (header->code == TTN_NEEDTEXTA) {
            if (OnToolTipText(header, result)) return TRUE;
        } else if (header->hwndFrom == m_Tree.m_hWnd && m_Tree.m_hWnd) {
            if (OnTreeNotify(*header, result)) return TRUE;
        } else if (header->hwndFrom == m_List.m_hWnd && m_List.m_hWnd) {
            if (OnListNotify(*header, result)) return TRUE;
        } else if (header->hwndFrom == m_Tabs.m_hWnd && m_Tabs.m_hWnd && header->code == TCN_SELCHANGE) {
            // The selected tab's item parameter is handed on, not its index.
            OnTabSelected(m_Tabs.GetItemParam(m_Tabs.GetCurSel()));
            *result = 0;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// Codes it does not handle return FALSE, so CDialog still sees them.
BOOL CPickViewDlg::OnTreeNotify(const NMHDR& header, LRESULT* result) {
    switch (header.code) {
    case TVN_ITEMEXPANDINGA: {
        const auto& change = reinterpret_cast<const NMTREEVIEWA&>(header);
        // The node is filled before it opens; a result of 0 lets the expansion go ahead.
        if (change.itemNew.hItem) ExpandNode(change.itemNew.hItem);
        *result = 0;  // expanding is always allowed
        return TRUE;
    }
    case TVN_SELCHANGEDA:
        OnTreeSelChanged();
        *result = 0;
        return TRUE;
    case NM_CLICK: *result = 0; return TRUE;
    // OnTreeDoubleClick returns 0, so the tree also performs its default double-click handling.
    case NM_DBLCLK: *result = OnTreeDoubleClick(); return TRUE;
    case NM_RCLICK: {
        // The item under the right click becomes the chosen one: the tree marks it as the
        // drop target while the button is down; else it is the item under the cursor.
        HTREEITEM item = m_Tree.GetDropHilightItem();
        if (!item) {
            const DWORD position = ::GetMessagePos();
            // GetMessagePos packs screen coordinates into two words; the casts to short keep
            // negative positions: x = -10 arrives as 0xFFF6 and becomes -10 again.
            POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
            m_Tree.ScreenToClient(&point);
            item = m_Tree.HitTest(point);
        }
        // Selecting sends TVN_SELCHANGED at once, so OnTreeSelChanged has run before the item menu
        // opens.
        if (item) m_Tree.SelectItem(item);
        ShowItemMenu(nullptr);
        *result = 0;
        return TRUE;
    }
    default: return FALSE;
    }
}

BOOL CPickViewDlg::OnListNotify(const NMHDR& header, LRESULT* result) {
    switch (header.code) {
    case NM_CLICK: OnListRowChosen(); break;
    case NM_DBLCLK: OnListDoubleClick(); break;
    case NM_RCLICK:
        OnListRowChosen();
        ShowItemMenu(nullptr);
        break;
    // The clicked header's column index is handed on.
    case LVN_COLUMNCLICK: OnColumnClick(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem); break;
    default: return FALSE;
    }
    *result = 0;
    return TRUE;
}

// The wheel reaches the map only in the map view; default processing runs in every case.
BOOL CPickViewDlg::OnMouseWheel(UINT flags, short delta, CPoint point) {
    if (m_nView == pick_view::kMap && m_pMapContainer) m_pMapContainer->ScrollByWheel(flags, delta, point);
    return static_cast<BOOL>(Default());
}

// --- OK and Cancel ---

int CPickViewDlg::ValidatePick(int expand) {
    // Accepts the first selected list row only. That row's item data is its tree item, and
    // AcceptItem decides the result. With no selected row it returns 0, and the chosen item and
    // row are left null and -1.
    int accepted = 0;
    m_hChosenItem = nullptr;  // a pick that finds no row leaves no chosen item behind
    m_nChosenRow = -1;
    const int row = m_List.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0) {
        m_hChosenItem = reinterpret_cast<HTREEITEM>(m_List.GetItemData(row));
        m_nChosenRow = row;
        const int image = m_List.GetItemImage(row);
        // When expanding is asked for and the pick did not come from the tree, the tree is moved
        // to the chosen item and opened.
        if (expand && !m_bAcceptFromTree) {
            m_Tree.SelectItem(m_hChosenItem);
            m_Tree.Expand(m_hChosenItem, TVE_EXPAND);
        }
        // The level bar's first item text, or an empty string when the bar holds no items.
        const CString barText = m_LevelBar.GetItemCount() > 0 ? m_LevelBar.GetItemText(0, 0) : CString();
        accepted = AcceptItem(image, barText, m_Tree.GetItemData(m_hChosenItem), m_hChosenItem, expand) ? 1 : 0;
    }
    // Cleared on every call, so the from-tree flag applies to one pick only.
    m_bAcceptFromTree = 0;
    return accepted;
}

void CPickViewDlg::OnOK() {
    // If the pick is refused, or the user cancels the map's save question, the dialog stays open
    // and m_bAccepted is not set.
    if (!ValidatePick(1)) return;
    if (m_bMapAllowed && m_pMapContainer && m_pMapContainer->AskSaveChanges() == 0) return;
    m_bAccepted = 1;
    EndDialog(IDOK);
}

void CPickViewDlg::OnCancelButton() {
    if (m_bMapAllowed && m_pMapContainer && m_pMapContainer->AskSaveChanges() == 0) return;
    EndDialog(IDCANCEL);
}

LRESULT CPickViewDlg::OnAcceptPick() {
    // The flag must be set before OnOK, because ValidatePick reads it there.
    m_bAcceptFromTree = 1;
    OnOK();
    return 1;
}

LRESULT CPickViewDlg::OnTreeDoubleClick() {
    // Posting instead of calling lets the double-click notification finish before accepting may
    // end the dialog.
    PostMessage(WM_ACCEPTPICK, 0, 0);
    return 0;
}
