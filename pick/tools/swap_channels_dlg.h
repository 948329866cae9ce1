// CSwapChannelsDlg: asks before exchanging the data files of channels 1 and 2 of a location
// (SwapDataChannels, which backs them up first); a failure is shown and the dialog stays
// open. RunSwapChannelsDialog is how the data-set actions open it.
#pragma once

#include "classlib/cdialog.h"
#include "classlib/cstring.h"

class CSwapChannelsDlg : public CDialog {
public:
    // Keeps its own copy of the location ID, cut to 7 characters.
    CSwapChannelsDlg(const char* locationId, CWnd* parent);
    ~CSwapChannelsDlg() override;

protected:
    void OnOK() override;

private:
    CString m_strLocationId;
};

// Runs the dialog; true when the channels were swapped.
bool RunSwapChannelsDialog(const char* locationId, CWnd* parent);
