// CPickDlg: the tree's root and mode node, reopening the tree at the CurrentPick, and the
// dispatch of an item's expansion to the filler of its mode and level.
#include "pick/dialog/pick_dlg.h"

#include <cstring>

#include "classlib/cwait_cursor.h"
#include "pick/dialog/item_text.h"
#include "pick/dialog/view_mode.h"
#include "pick/dialog/view_mode.h"
#include "storage/hostside/word_table.h"

namespace {

// Image indexes in the dialog's image list for the root and for the mode node.
constexpr int kRootImage = 75;
constexpr int kModeNodeImage = 58;
constexpr int kRootTextLimit = 250;
constexpr UINT kItemMask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;

}  // namespace

// The root label is the folder. A read-only dialog with a known version adds it as hundredths,
// e.g. 205 shows "V2.05"; with no version it adds word 692 instead. The label is then cut to 250
// characters.
void CPickDlg::FillTreeRoot() {
    CString rootText;
    if (!m_bReadOnly) {
        rootText = m_pszFolder;
    } else if (m_nDbVersion > 0) {
        const float version = static_cast<float>(m_nDbVersion) * 0.01f;
        rootText.Format("%s  [Dbase V%.02f - %s]", m_pszFolder.GetString(), static_cast<double>(version), GetWord(619));
    } else {
        rootText.Format("%s  '%s'", m_pszFolder.GetString(), GetWord(692));
    }
    rootText = rootText.Left(kRootTextLimit);
    // The root carries item data 0, so it has mode part 0 and level 0.
    HTREEITEM root = m_Tree.InsertItem(kItemMask, rootText, kRootImage, kRootImage, 0, 0, 0, TVI_ROOT, TVI_SORT);

    HTREEITEM modeNode = nullptr;
    int count = 0;
    const PickModeInfo* modes = PickModes(count);
    for (int i = 0; i < count; ++i) {
        if (modes[i].mode != m_nMode) continue;
        // The mode node's item data is the mode itself at level 0; the fillers build their
        // children's data from it.
        modeNode = m_Tree.InsertItem(kItemMask | TVIF_STATE, ModeNodeText(m_nMode), kModeNodeImage, kModeNodeImage,
                                     TVIS_BOLD, TVIS_BOLD, m_nMode, root, TVI_LAST);
    }
    // A mode without a node selects nothing.
    if (!modeNode) return;
    m_Tree.SelectItem(modeNode);
    m_Tree.Expand(modeNode, TVE_EXPAND);
    if (CurrentPick().valid) {
        ReopenAtCurrentPick(modeNode);
        m_nPickedLevel = CurrentPick().depth;
    }
}

// Works on a copy of the pick's levels. Each level is forced to end within its width, then looked
// for among the current node's children by an exact, case-sensitive match of the first text part.
// The walk stops at an empty level or at the first level with no match.
void CPickDlg::ReopenAtCurrentPick(HTREEITEM modeNode) {
    char levels[kPickLevels][kPickLevelWidth];
    std::memcpy(levels, CurrentPick().levels, sizeof levels);
    HTREEITEM node = modeNode;
    for (int level = 0; level < kPickLevels && node; ++level) {
        levels[level][kPickLevelWidth - 1] = '\0';
        // An empty level names no item (not even a placeholder without a code).
        if (levels[level][0] == '\0') break;
        HTREEITEM found = nullptr;
        for (HTREEITEM child = m_Tree.GetChildItem(node); child; child = m_Tree.GetNextSiblingItem(child)) {
            CString first, second;
            SplitItemText(m_Tree.GetItemText(child), first, second);
            if (first == levels[level]) {
                found = child;
                break;
            }
        }
        if (found) {
            m_Tree.SelectItem(found);
            m_Tree.Expand(found, TVE_EXPAND);
        }
        // Selecting and expanding run handlers that may store other levels.
        std::memcpy(CurrentPick().levels, levels, sizeof levels);
        node = found;
    }
}

// Fillers build their children's item data from m_nMode, so it is set to the expanded item's mode
// for the call and put back afterwards. For example, a level-1 item under kGroupsThenFunctions
// gets its functions, while a level-0 item under the same mode gets its groups.
void CPickDlg::ExpandNode(HTREEITEM item) {
    if (!item || !m_Tree.m_hWnd) return;
    CWaitCursor wait;
    const DWORD_PTR data = m_Tree.GetItemData(item);
    const int32_t modePart = ModePartOf(data);
    const int level = LevelOf(data);
    const int32_t dialogMode = m_nMode;
    m_nMode = modePart;
    using namespace view_mode;
    switch (modePart) {
    case kLookupTables:
        if (level == 0) FillLookupTables(item);
        break;
    case kFunctions:
        if (level == 0) FillFunctions(item, level);
        break;
    case kGroupsThenFunctions:
        if (level == 0) FillFunctionGroups(item);
        if (level == 1) FillFunctions(item, level);
        break;
    case kZones:
    case kLocations:
        if (level == 0) FillZonesAndLocations(item, level);
        break;
    case kZonesThenLocations:
        if (level <= 1) FillZonesAndLocations(item, level);
        break;
    case kZonesLocationsDataSets:
        if (level <= 1) FillZonesAndLocations(item, level);
        if (level == 2) FillDataSetNode(item, kZonesLocationsDataSets + 3);
        break;
    case kLocationsDataSets:
        if (level == 0) FillZonesAndLocations(item, level);
        if (level == 1) FillDataSetNode(item, kLocationsDataSets + 2);
        break;
    case kFunctionGroups:
        if (level == 0) FillFunctionGroups(item);
        break;
    default: break;
    }
    m_nMode = dialogMode;
}

// Fills an item at most once. Any existing child, including a placeholder, stops the fill. An item
// already recorded in m_FilledItems is not read again even if it filled to nothing, until the tree
// is rebuilt.
bool CPickDlg::BeginFill(HTREEITEM item) {
    if (m_Tree.GetChildItem(item)) return false;
    // An item that filled to nothing is not read again until the tree is rebuilt.
    if (!m_FilledItems.insert(item).second) return false;
    SetLocationColumns();
    DeleteChildItems(item);
    return true;
}

void CPickDlg::SortChildrenOf(HTREEITEM item) { m_Tree.SortChildren(item); }
