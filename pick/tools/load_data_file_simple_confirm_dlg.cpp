/*
 * Uses the shared confirmation with the simple template, so the channel combo is its only choice.
 * The options otherwise keep the load defaults.
 */
#include "pick/tools/load_data_file_simple_confirm_dlg.h"

#include "resources/resource_ids.h"
#include "storage/hostside/word_table.h"

CLoadDataFileSimpleConfirmDlg::CLoadDataFileSimpleConfirmDlg(const char* zoneCode, const char* zoneName,
                                                             const char* locationNumber, const char* locationName,
                                                             const char* setId, const char* comment, CWnd* parent)
    : CLoadConfirmDlgBase(IDD_LOAD_CONFIRM_SIMPLE, zoneCode, zoneName, locationNumber, locationName, setId, comment,
                          parent) {}

CLoadDataFileSimpleConfirmDlg::~CLoadDataFileSimpleConfirmDlg() = default;

BOOL CLoadDataFileSimpleConfirmDlg::OnInitDialog() {
    CLoadConfirmDlgBase::OnInitDialog();
    // The info line gets its own word here, after the shared setup.
    SetDlgItemText(IDC_LOAD_INFO, GetWord(1859));
    return TRUE;
}
