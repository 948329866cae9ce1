// CPickDlg: the fillers of the lookup-table, function and function-group nodes. Functions and
// lookup tables come from the list caches "funclist.tmp" and "looklist.tmp" (list_caches.h),
// rebuilt only when their update counter or the folders they were built for no longer match, or
// when they do not read whole; function groups come from "functndb".
#include "pick/dialog/pick_dlg.h"

#include <cstring>

#include "pick/dialog/item_text.h"
#include "pick/dialog/view_mode.h"
#include "storage/locations/function_group_cursor.h"
#include "storage/locations/function_ids.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/list_caches.h"

namespace {

constexpr int kLookupTableImage = 24;
constexpr int kFunctionImage = 22;
constexpr int kGroupImage = 28;
constexpr UINT kItemMask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;

// Whether a function ID matches a listing pattern: the pattern's trailing '?' and '*' are
// dropped and it is cut at its first '*'; the rest must equal the ID at the same positions,
// '?' matching any character.
bool MatchesFunctionPattern(const char* pattern, const CString& id) {
    CString rest(pattern ? pattern : "");
    rest.TrimRight("?*");
    const int star = rest.Find('*');
    if (star >= 0) rest = rest.Left(star);
    if (rest.GetLength() > id.GetLength()) return false;
    for (int i = 0; i < rest.GetLength(); ++i) {
        if (rest[i] != '?' && rest[i] != id[i]) return false;
    }
    return true;
}

}  // namespace

void CPickDlg::FillLookupTables(HTREEITEM item) {
    if (!BeginFill(item)) return;
    SuspendTreeRedraw(0);
    for (const LookupListEntry& entry : ListedLookupTables().entries) {
        if (entry.Byte(0) != 0) continue;
        CString text;
        FormatItemText(text, entry.Text(LookupListEntry::kId, LookupListEntry::kIdLength),
                       entry.Text(LookupListEntry::kName, LookupListEntry::kNameWidth));
        m_Tree.InsertItem(kItemMask, text, kLookupTableImage, kLookupTableImage, 0, 0, m_nMode + 1, item, TVI_LAST);
    }
    SortChildrenOf(item);
    SuspendTreeRedraw(1);
}

void CPickDlg::FillFunctions(HTREEITEM item, int level) {
    HTREEITEM first = m_Tree.GetChildItem(item);
    if (first && m_Tree.GetItemText(first) == kPlaceholderText) m_Tree.DeleteItem(first);
    if (!BeginFill(item)) return;
    SuspendTreeRedraw(0);
    if (m_nMode == view_mode::kGroupsThenFunctions) {
        CString code, name;
        SplitItemText(m_Tree.GetItemText(item), code, name);
        const HostDatabase* database = CurrentDatabase();
        CString folder;
        // Only a well-formed group code names the folder of its functions.
        if (database && FunctionFilePath(database->Settings().FunctionsFolder(), code, folder)) {
            ListFunctions("*", folder, item, level);
        }
    } else {
        ListFunctions("*", nullptr, item, level);
    }
    SortChildrenOf(item);
    SuspendTreeRedraw(1);
}

void CPickDlg::ListFunctions(const char* pattern, const char* folder, HTREEITEM parent, int level) {
    if (!CurrentDatabase()) return;
    for (const FunctionListEntry& entry : ListedFunctions(folder).entries) {
        if (entry.Byte(0) != 0) continue;
        const CString id = entry.Text(FunctionListEntry::kId, FunctionListEntry::kIdWidth);
        if (!MatchesFunctionPattern(pattern, id)) continue;
        CString padded;
        if (!PadFunctionId(id, padded)) continue;
        CString text;
        FormatItemText(text, padded, entry.Text(FunctionListEntry::kName, FunctionListEntry::kNameWidth));
        m_Tree.InsertItem(kItemMask, text, kFunctionImage, kFunctionImage, 0, 0, m_nMode + level + 1, parent, TVI_LAST);
    }
}

void CPickDlg::FillFunctionGroups(HTREEITEM item) {
    if (!BeginFill(item)) return;
    SuspendTreeRedraw(0);
    const bool withFunctions = m_nMode == view_mode::kGroupsThenFunctions;
    FunctionGroupCursor cursor;
    for (int more = cursor.First(); more == 1; more = cursor.Next()) {
        const FunctionGroupRecord* record = cursor.Record();
        const CString code = record ? record->Code() : CString();
        if (code.IsEmpty()) continue;
        HTREEITEM group = nullptr;
        for (HTREEITEM child = m_Tree.GetChildItem(item); child; child = m_Tree.GetNextSiblingItem(child)) {
            CString first, second;
            SplitItemText(m_Tree.GetItemText(child), first, second);
            if (first == code) {
                group = child;
                break;
            }
        }
        if (group) continue;
        CString text;
        FormatItemText(text, code, record->Name());
        group = m_Tree.InsertItem(kItemMask, text, kGroupImage, kGroupImage, 0, 0, m_nMode + 1, item, TVI_LAST);
        if (withFunctions && group) {
            m_Tree.InsertItem(kItemMask, kPlaceholderText, kGroupImage, kGroupImage, 0, 0, m_nMode + 2, group,
                              TVI_LAST);
        }
    }
    cursor.Free();
    SortChildrenOf(item);
    SuspendTreeRedraw(1);
}
