// CPickDlg: construction and destruction, the pickable level, the views a mode allows, the
// main list's column sets and the rebuild of the whole tree.
#include "pick/dialog/pick_dlg.h"

#include "pick/dialog/view_mode.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"

namespace {

// One more than the 100 characters compared, so the copied header text always ends in a zero.
constexpr int kHeaderBuffer = 101;  // header texts are compared over 100 characters

CString DataFolderOfCall() {
    const HostDatabase* database = CurrentDatabase();
    return database ? database->DataFolder() : CString();
}

int FallbackView() {
    const HostDatabase* database = CurrentDatabase();
    return database ? database->Settings().FallbackView() : pick_view::kList;
}

// A column that does not exist (for example on a list with no columns yet) gives an empty text, so
// ApplyColumns never takes an empty list for one already set up.
CString HeaderText(const CListCtrl& list, int column) {
    char text[kHeaderBuffer] = {};
    LVCOLUMNA info{};
    info.mask = LVCF_TEXT;
    info.pszText = text;
    info.cchTextMax = kHeaderBuffer - 1;
    if (!list.GetColumn(column, &info)) return CString();
    return CString(text);
}

}  // namespace

CPickDlg::CPickDlg(int32_t mode, int initialView, CImageList* imageList, COfficeTable* officeTable, int editing,
                   const char* folder, int preloadZones, int advancedDownload, int countSamplesFromData)
    : CPickViewDlg(imageList, initialView),
      m_bPreloadZones(preloadZones),
      m_nMode(mode),
      m_bEditing(editing),
      m_bAdvancedDownload(advancedDownload),
      m_pszFolder(folder && *folder ? CString(folder) : DataFolderOfCall()),
      m_pOfficeTable(officeTable),
      m_bCountSamplesFromData(countSamplesFromData),
      m_SavedPick(CurrentPickSnapshot::Take()) {
    m_bMapEditable = 0;
    // Without a database the fallback is the list view.
    if (IsMaplessMode(mode) && m_nView == pick_view::kMap) m_nView = FallbackView();
    m_nPrevView = m_nView;
}

CPickDlg::~CPickDlg() { SettleCurrentPick(m_bAccepted != 0, m_nPickedLevel, m_SavedPick); }

// Records the checked level even when the answer is no; ClassifyChosenItem saves and restores
// m_nPickedLevel around its trial accepts for this reason. Item data 0 gives level -1, which never
// matches because the pickable level must also be 0 or more.
int CPickDlg::IsPickableLevel(int image, DWORD_PTR data) {
    m_nPickedLevel = data > 0 ? LevelOf(data) : -1;
    const int pickable = PickableLevelOf(m_nMode);
    return pickable >= 0 && m_nPickedLevel == pickable ? 1 : 0;
}

// Map views need both m_bMapAllowed and a mode with a map. With apply set, a refused view is
// replaced by the fallback, and m_nPrevView takes the resulting view even when nothing was
// replaced.
int CPickDlg::IsViewAllowed(int* view, int apply) {
    if (!view) return 0;
    bool allowed = m_bMapAllowed || *view != pick_view::kMap;
    if (IsMaplessMode(m_nMode) && *view == pick_view::kMap) allowed = false;
    if (apply) {
        if (!allowed) *view = FallbackView();
        m_nPrevView = *view;
    }
    return allowed ? 1 : 0;
}

// Rebuilding in the same mode happens only on request. Moving between two location-family modes
// always keeps the pick; any other mode change without keep marks the CurrentPick invalid. The
// mode is set before IsViewAllowed, so the view is checked against the new mode. m_FilledItems is
// emptied so every filler runs again on the new items. The saved picked level is written back
// last, overriding whatever the fill and view switch left there.
void CPickDlg::RebuildTree(int32_t mode, int keep) {
    if (mode == m_nMode && !keep) return;
    const int picked = m_nPickedLevel;
    if (IsLocationFamily(m_nMode) && IsLocationFamily(mode)) {
        keep = 1;
    } else if (!keep) {
        CurrentPick().valid = 0;
    }
    m_nMode = mode;
    IsViewAllowed(&m_nView, 1);
    SuspendTreeRedraw(0);
    m_Tree.DeleteAllItems();
    m_FilledItems.clear();
    SuspendTreeRedraw(1);
    FillTreeRoot();
    SwitchView(m_nView, 0);
    if (keep) m_nPickedLevel = picked;
}

// Widths are given in tenths of a twelfth of the list's client width: with a 600-pixel client the
// unit is 50, giving 250 and 330 pixels.
void CPickDlg::SetLocationColumns() { ApplyColumns(119, 117, 50, 66); }

// With the same 600-pixel client these columns are 375 and 500 pixels wide.
void CPickDlg::SetDataSetColumns() { ApplyColumns(1727, 1728, 75, 100); }

// Nothing is done before the list window exists. When both header texts already match the words,
// the columns stay as they are, and so do any widths the user set. Otherwise every column is
// deleted and the two are inserted afresh.
void CPickDlg::ApplyColumns(int firstWord, int secondWord, int firstWidthTenths, int secondWidthTenths) {
    if (!m_List.m_hWnd) return;
    const CString first = GetWord(firstWord);
    const CString second = GetWord(secondWord);
    if (HeaderText(m_List, 0) == first && HeaderText(m_List, 1) == second) return;
    const int unit = m_List.GetClientRect().Width() / 12;
    while (m_List.DeleteColumn(0)) {
    }
    m_List.InsertColumn(0, first, LVCFMT_LEFT, static_cast<int>(unit * (firstWidthTenths / 10.0)));
    m_List.InsertColumn(1, second, LVCFMT_LEFT, static_cast<int>(unit * (secondWidthTenths / 10.0)));
}

// The comparison is exact over the whole first-column text; only the first matching row is
// scrolled to, and no match leaves the list unchanged.
void CPickDlg::ShowListRowOf(const char* text1, const char* text2) {
    const int rows = m_List.GetItemCount();
    for (int row = 0; row < rows; ++row) {
        const CString id = m_List.GetItemText(row, 0);
        if ((text1 && id == text1) || (text2 && id == text2)) {
            m_List.EnsureVisible(row, FALSE);
            return;
        }
    }
}

BOOL CPickDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A deleted item is forgotten, so a new item that gets its handle is filled afresh (and
    // is not taken for the chosen item).
    if (header && header->code == TVN_DELETEITEMA && m_Tree.m_hWnd && header->hwndFrom == m_Tree.m_hWnd) {
        const HTREEITEM deleted = reinterpret_cast<const NMTREEVIEWA*>(header)->itemOld.hItem;
        m_FilledItems.erase(deleted);
        // The chosen item goes with its tree item: no action may act on a deleted item.
        if (deleted == m_hChosenItem) {
            m_hChosenItem = nullptr;
            m_nChosenRow = -1;
        }
    }
    // Every notification still goes to the frame, including the delete notices handled above.
    return CPickViewDlg::OnNotify(wParam, lParam, result);
}
