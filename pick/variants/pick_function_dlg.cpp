/*
 * Builds the function-pick variant of the pick dialog. The construction-time variant settings fix
 * its mode: groups then functions, or functions alone. StoreResult copies the accepted item's
 * codes and names into members, and ResultText hands out the function's ID and name from them.
 */
#include "pick/variants/pick_function_dlg.h"

#include "pick/dialog/view_mode.h"
#include "storage/hostside/word_table.h"

namespace {

using namespace view_mode;

int32_t FunctionMode(const VariantSettings& settings) {
    return settings.groupsInUse ? kGroupsThenFunctions : kFunctions;
}

}  // namespace

// Delegates so the settings are read once and the same value feeds both the mode and the base.
CPickFunctionDlg::CPickFunctionDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable,
                                   const char* folder)
    : CPickFunctionDlg(caption, imageList, officeTable, folder, CurrentVariantSettings()) {}

CPickFunctionDlg::CPickFunctionDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable,
                                   const char* folder, const VariantSettings& settings)
    : CPickVariantDlg(FunctionMode(settings), settings, caption, imageList, officeTable, folder) {}

CPickFunctionDlg::~CPickFunctionDlg() = default;

void CPickFunctionDlg::BuildTabs() {
    BuildSingleTab(3018, 3019, GetWord(628), m_nMode == kFunctions || m_nMode == kGroupsThenFunctions);
}

void CPickFunctionDlg::GetTabTipText(int tab, CString& out) {
    // The tip word follows the current settings at the time of the call rather than m_nMode.
    SingleTabTip(m_Tabs, tab, CurrentVariantSettings().groupsInUse ? 1835 : 1834, out);
}

int CPickFunctionDlg::StoreResult(const char* code1, const char* name1, const char* code2, const char* name2,
                                  const char* /*dataSetId*/, const char* /*dataSetName*/, HTREEITEM /*item*/,
                                  int /*final*/) {
    // In the flat mode, level one is the function, and the group fields are cleared so that no
    // earlier group remains.
    if (m_nMode == kFunctions) {
        m_strGroupCode.Empty();
        m_strGroupName.Empty();
        m_strFunctionId = code1;
        m_strFunctionName = name1;
        return 1;
    }
    if (m_nMode == kGroupsThenFunctions) {
        m_strGroupCode = code1;
        m_strGroupName = name1;
        m_strFunctionId = code2;
        m_strFunctionName = name2;
        return 1;
    }
    // Any other mode stores nothing and answers 0.
    return 0;
}

CString CPickFunctionDlg::ResultText(int index) const {
    // The group fields are stored but never returned through this method.
    if (index == 2) return m_strFunctionId;
    if (index == 3) return m_strFunctionName;
    return CString();
}

std::unique_ptr<PickCallDialog> MakePickFunctionDlg(const PickDialogArgs& args) {
    return std::make_unique<CPickFunctionDlg>(args.caption, args.imageList, args.officeTable, args.folder);
}
