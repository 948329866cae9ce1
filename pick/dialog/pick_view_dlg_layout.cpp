// CPickViewDlg: initialisation, the layout that follows the dialog's size, and the window
// placement that pick dialogs remember from one to the next.
#include "pick/dialog/pick_view_dlg.h"

#include "classlib/cimage_list.h"
#include "classlib/cwin_app.h"
#include "pick/actions/kestrin_calls.h"
#include "pick/helpers/control_anchor.h"
#include "pick/helpers/dialog_helpers.h"
#include "pick/helpers/remembered_placement.h"
#include "resources/resource_ids.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"

namespace {

// Indexed by the Bitmap enum: entry i is the resource that LoadButtonBitmaps loads into
// m_Bitmaps[i] and the one LoadedBitmap matches against, so this list and the enum must keep the
// same order and length.
constexpr UINT kBitmapIds[] = {344, 3039, 3040, 3042, 3044, 3089, 3090, 3025, 3030, 3026};

// Anchor modes (horizontal, vertical).
constexpr int kFixed = 4;
constexpr int kStretch = 3;
constexpr int kFollowEdge = 5;
constexpr int kFixedLeftEdge = 1;

}  // namespace

BOOL CPickViewDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    EnableToolTips(TRUE);

    m_OkButton.SetWindowText(GetWord(0));
    m_CancelButton.SetWindowText(GetWord(1));

    const RememberedPlacement& memory = GetRememberedPlacement();
    // The remembered view is used only when both the rectangle and the view were remembered and
    // this dialog allows the view. IsViewAllowed gets a copy with apply 0, so neither the memory
    // nor m_nPrevView changes here; PlaceWindow restores the previous view later.
    if (memory.rectValid && memory.viewValid) {
        int lastView = memory.lastView;
        if (IsViewAllowed(&lastView, 0)) m_nView = memory.lastView;
    }

    // These hooks run before the tree is filled: the database version is read and the tabs are
    // built first.
    ReadDatabaseVersion();
    m_MapFrame.SetWindowText("");
    BuildTabs();
    SetIcon(::LoadIconA(GetResourceHandle(), MAKEINTRESOURCEA(IDI_PICK_VIEW)), TRUE);

    // With no image list, all three controls get a null handle instead of failing.
    const HIMAGELIST images = m_pImageList ? m_pImageList->GetSafeHandle() : nullptr;
    m_Tree.SetImageList(images, TVSIL_NORMAL);
    m_LevelBar.SetImageList(images, LVSIL_SMALL);
    m_List.SetImageList(images, LVSIL_SMALL);

    // The bar has one column as wide as its client area. The list's first column takes 5/12 of the
    // list's width, divided first: 490 pixels gives 490/12 = 40, times 5 = 200.
    m_LevelBar.InsertColumn(0, "", LVCFMT_LEFT, m_LevelBar.GetClientRect().Width());
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
    m_List.InsertColumn(0, GetWord(846), LVCFMT_LEFT, (m_List.GetClientRect().Width() / 12) * 5);

    // OnSize and OnMove leave the layout and the remembered rectangle alone until every anchor
    // slot and the map frame anchor exist, so sizes that arrive before this point are ignored.
    MakeAnchors();
    LoadButtonBitmaps();
    m_pMapFrameAnchor = std::make_unique<CControlAnchor>(&m_MapFrame, this, kFixedLeftEdge, kStretch);

    PickMapContainerArgs mapArgs;
    // Without a current database, the maps folder keeps its default in PickMapContainerArgs.
    if (const HostDatabase* database = CurrentDatabase()) mapArgs.mapsFolder = database->Settings().MapsFolder();
    mapArgs.mapChooser = &m_MapChooser;
    mapArgs.imageList = m_pImageList;
    mapArgs.mapFrame = &m_MapFrame;
    mapArgs.dialog = this;
    mapArgs.fillMapCombo = &FillMapCombo;
    // Both callbacks capture this and go through the virtual hooks, so a class below can change
    // what the map may edit.
    mapArgs.mayEdit = [this] { return MayEditMap(); };
    // A calibration corner is confirmed through the location-setup library, the map window its parent.
    mapArgs.confirmCorner = [this](CWnd* map, double* longitude, double* latitude) {
        return kestrin_call::MapCalibration(SiblingCaller{this, map}, *longitude, *latitude);
    };
    // CreatePickMapContainer may give null; every later use of m_pMapContainer checks for it.
    m_pMapContainer = CreatePickMapContainer(mapArgs);
    if (m_pMapContainer) m_pMapContainer->SetEditable(m_bMapEditable != 0);

    // The tree is filled before the map window is created and before SwitchView shows the controls
    // of the chosen view. With keepPrevious 0, the previous view is set equal to the view, and
    // PlaceWindow may then replace it from memory.
    FillTreeRoot();
    if (m_pMapContainer) m_pMapContainer->Create();
    SwitchView(m_nView, 0);
    // Placing comes last, so the resize it causes reaches anchors that already exist and is
    // remembered by OnSize.
    PlaceWindow();
    return TRUE;
}

void CPickViewDlg::MakeAnchors() {
    struct Made {
        Anchor slot;
        CWnd* control;
        int horizontal;
        int vertical;
    };
    const Made anchors[] = {
        {kTreeAnchor, &m_Tree, kFixedLeftEdge, kStretch},
        {kListAnchor, &m_List, kFixedLeftEdge, kStretch},
        {kOkAnchor, &m_OkButton, kFollowEdge, kFollowEdge},
        {kCancelAnchor, &m_CancelButton, kFollowEdge, kFollowEdge},
        {kIdEditAnchor, &m_IdEdit, kFixed, kFollowEdge},
        {kNameEditAnchor, &m_NameEdit, kStretch, kFollowEdge},
        {kUpAnchor, &m_UpButton, kFollowEdge, kFixed},
        {kZoomInAnchor, &m_ZoomInButton, kFollowEdge, kFixed},
        {kZoomOutAnchor, &m_ZoomOutButton, kFollowEdge, kFixed},
        {kNewAnchor, &m_NewButton, kFollowEdge, kFixed},
        {kDeleteAnchor, &m_DeleteButton, kFollowEdge, kFixed},
        {kToolsAnchor, &m_ToolsButton, kFollowEdge, kFixed},
        {kViewsAnchor, &m_ViewsButton, kFollowEdge, kFixed},
        {kSeparatorAnchor, &m_Separator, kFollowEdge, kFixed},
        {kLevelBarAnchor, &m_LevelBar, kStretch, kFixed},
        {kMapChooserAnchor, &m_MapChooser, kStretch, kFixed},
        {kTabsAnchor, &m_Tabs, kStretch, kFixed},
    };
    // Each anchor is stored in its own enum slot, so the order of this table need not follow the
    // enum.
    for (const Made& made : anchors) {
        m_Anchors[made.slot] = std::make_unique<CControlAnchor>(made.control, this, made.horizontal, made.vertical);
    }
}

void CPickViewDlg::LoadButtonBitmaps() {
    for (int i = 0; i < kBitmapCount; ++i) {
        m_Bitmaps[i] = std::make_unique<CBitmap>();
        m_Bitmaps[i]->LoadBitmap(kBitmapIds[i]);
    }
    // Every button starts enabled; UpdateButtons later swaps in the off bitmaps and disables the
    // buttons that have no action.
    SetButtonBitmap(m_UpButton, kUpBitmap, true);
    SetButtonBitmap(m_NewButton, kNewBitmap, true);
    SetButtonBitmap(m_ZoomInButton, kZoomInBitmap, true);
    SetButtonBitmap(m_ZoomOutButton, kZoomOutBitmap, true);
    SetButtonBitmap(m_DeleteButton, kNewBitmap, true);
    SetButtonBitmap(m_ToolsButton, kToolsBitmap, true);
    SetButtonBitmap(m_ViewsButton, kViewsBitmap, true);
}

HBITMAP CPickViewDlg::LoadedBitmap(UINT resourceId) const {
    for (int i = 0; i < kBitmapCount; ++i) {
        // The first matching id wins, and a slot that holds no bitmap is skipped. The handle stays
        // owned by m_Bitmaps.
        if (kBitmapIds[i] == resourceId && m_Bitmaps[i]) return *m_Bitmaps[i];
    }
    return nullptr;
}

void CPickViewDlg::SetButtonBitmap(CButton& button, Bitmap bitmap, bool enabled) {
    // When the bitmap is missing, the button's image is left as it is, but its enabled state is
    // still set.
    if (m_Bitmaps[bitmap]) button.SetBitmap(*m_Bitmaps[bitmap]);
    button.EnableWindow(enabled);
}

void CPickViewDlg::PlaceWindow() {
    RememberedPlacement& memory = GetRememberedPlacement();
    RECT rect;
    if (memory.rectValid) {
        // The previous view comes back with the view, unless this dialog refuses it: Up would
        // then show a view the dialog never offers (the map of a function pick).
        int lastPrevView = memory.lastPrevView;
        // The previous view is restored only when the view this dialog opened with is the
        // remembered one.
        if (memory.viewValid && m_nView == memory.lastView && IsViewAllowed(&lastPrevView, 0)) {
            m_nPrevView = memory.lastPrevView;
        }
        rect = memory.rect;
    } else {
        // The first pick dialog of the process takes the left half of the work area.
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rect, 0);
        // The rectangle is halved in width, for example a work area from 0 to 1920 gives a right
        // edge of 960.
        rect.right = rect.left + (rect.right - rect.left) / 2;
        // The rectangle is stored, but rectValid stays unset until RememberWindowRect records a
        // real one.
        memory.rect = rect;
    }
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CPickViewDlg::RememberWindowRect() {
    // A minimised or maximised window is not the rectangle to open the next dialog at.
    if (IsIconic() || IsZoomed()) return;
    RememberedPlacement& memory = GetRememberedPlacement();
    GetWindowRect(&memory.rect);
    memory.rectValid = 1;
}

bool CPickViewDlg::AnchorsExist() const {
    for (const auto& anchor : m_Anchors) {
        if (!anchor) return false;
    }
    return true;
}

void CPickViewDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // Size changes that arrive before the anchors exist are neither laid out nor remembered, but
    // the window is still invalidated below.
    if (AnchorsExist() && m_pMapFrameAnchor) {
        RememberWindowRect();
        // The map frame moves first, then the map container resizes to it, and then the other
        // controls move.
        m_pMapFrameAnchor->Reposition(&m_MapFrame, this, 0, 0);
        if (m_pMapContainer) m_pMapContainer->Resize(type, cx, cy);
        RepositionAnchors();
    }
    Invalidate(FALSE);
}

void CPickViewDlg::RepositionAnchors() {
    const std::pair<Anchor, CWnd*> order[] = {
        {kTreeAnchor, &m_Tree},
        {kListAnchor, &m_List},
        {kLevelBarAnchor, &m_LevelBar},
        {kMapChooserAnchor, &m_MapChooser},
        {kOkAnchor, &m_OkButton},
        {kCancelAnchor, &m_CancelButton},
        {kIdEditAnchor, &m_IdEdit},
        {kNameEditAnchor, &m_NameEdit},
        {kUpAnchor, &m_UpButton},
        {kZoomInAnchor, &m_ZoomInButton},
        {kZoomOutAnchor, &m_ZoomOutButton},
        {kNewAnchor, &m_NewButton},
        {kDeleteAnchor, &m_DeleteButton},
        {kToolsAnchor, &m_ToolsButton},
        {kViewsAnchor, &m_ViewsButton},
        {kSeparatorAnchor, &m_Separator},
        {kTabsAnchor, &m_Tabs},
    };
    // This order differs from the enum: the tree, list, bar and map chooser move before the
    // buttons.
    for (const auto& [slot, control] : order) m_Anchors[slot]->Reposition(control, this, 0, 0);
}

void CPickViewDlg::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    // Moves before the anchors exist are not remembered.
    if (AnchorsExist()) RememberWindowRect();
}
