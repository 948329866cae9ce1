/*
 * Lookup-table variant of the pick dialog. It starts in lookup-table mode with the current
 * settings and builds its one tab. On a pick it keeps the first code and name as the table's ID
 * and name, which ResultText hands back as indices 0 and 1. MakePickLookupTableDlg builds it from
 * the call's arguments.
 */
#include "pick/variants/pick_lookup_table_dlg.h"

#include "pick/dialog/view_mode.h"
#include "storage/hostside/word_table.h"

CPickLookupTableDlg::CPickLookupTableDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable,
                                         const char* folder)
    : CPickVariantDlg(view_mode::kLookupTables, CurrentVariantSettings(), caption, imageList, officeTable, folder) {}

CPickLookupTableDlg::~CPickLookupTableDlg() = default;

// The tab is marked current only while the dialog is in lookup-table mode.
void CPickLookupTableDlg::BuildTabs() { BuildSingleTab(3034, 3033, GetWord(629), m_nMode == view_mode::kLookupTables); }

void CPickLookupTableDlg::GetTabTipText(int tab, CString& out) { SingleTabTip(m_Tabs, tab, 1840, out); }

int CPickLookupTableDlg::StoreResult(const char* code1, const char* name1, const char* /*code2*/, const char* /*name2*/,
                                     const char* /*dataSetId*/, const char* /*dataSetName*/, HTREEITEM /*item*/,
                                     int /*final*/) {
    // In any other mode this returns 0 and leaves the earlier ID and name as they were.
    if (m_nMode != view_mode::kLookupTables) return 0;
    m_strTableId = code1;
    m_strTableName = name1;
    return 1;
}

CString CPickLookupTableDlg::ResultText(int index) const {
    if (index == 0) return m_strTableId;
    if (index == 1) return m_strTableName;
    return CString();
}

std::unique_ptr<PickCallDialog> MakePickLookupTableDlg(const PickDialogArgs& args) {
    return std::make_unique<CPickLookupTableDlg>(args.caption, args.imageList, args.officeTable, args.folder);
}
