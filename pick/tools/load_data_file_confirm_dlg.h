// CLoadDataFileConfirmDlg: confirms loading a picked data set with the full choice: the
// channel, live update, loading the stored text, and (advanced) averaging with its sample rate
// and a daily time window. After OK: its ViewOptions and the two switches.
#pragma once

#include <cstdint>

#include "pick/tools/load_confirm_dlg_base.h"

class CLoadDataFileConfirmDlg : public CLoadConfirmDlgBase {
public:
    CLoadDataFileConfirmDlg(const char* zoneCode, const char* zoneName, const char* locationNumber,
                            const char* locationName, const char* setId, const char* comment, int liveUpdate,
                            int loadStoredText, CWnd* parent);
    ~CLoadDataFileConfirmDlg() override;

    bool m_bAdvanced = false;
    int m_bLiveUpdate = 0;
    int m_bLoadStoredText = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowAdvancedControls();
    void EnableCheckedControls();
    bool CheckRateEdits();

    bool m_bClosing = false;
    int m_nChecking = 0;
};
