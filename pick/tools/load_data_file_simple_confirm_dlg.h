// CLoadDataFileSimpleConfirmDlg: confirms loading a picked data set and asks only for the
// channel; after OK its ViewOptions hold the load defaults with the channel chosen.
#pragma once

#include "pick/tools/load_confirm_dlg_base.h"

class CLoadDataFileSimpleConfirmDlg : public CLoadConfirmDlgBase {
public:
    CLoadDataFileSimpleConfirmDlg(const char* zoneCode, const char* zoneName, const char* locationNumber,
                                  const char* locationName, const char* setId, const char* comment, CWnd* parent);
    ~CLoadDataFileSimpleConfirmDlg() override;

protected:
    BOOL OnInitDialog() override;
};
