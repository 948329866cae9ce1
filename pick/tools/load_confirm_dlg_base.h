// What the two load confirmations of a picked data set share: the six texts they show (zone,
// location, set ID and comment), the channel combo of the set's header files, and their
// ViewOptions, which start as the load defaults.
#pragma once

#include "classlib/ccombo_box.h"
#include "classlib/cdialog.h"
#include "classlib/cstring.h"
#include "storage/datasets/view_options.h"

class CLoadConfirmDlgBase : public CDialog {
public:
    ~CLoadConfirmDlgBase() override;

    ViewOptions m_Options;
    CString m_strLocationNumber;
    CString m_strSetId;  // at most 5 characters
    CString m_strLocationName;
    CString m_strZoneText;
    CString m_strZoneName;
    CString m_strComment;
    CComboBox m_ChannelCombo;

protected:
    CLoadConfirmDlgBase(UINT templateId, const char* zoneCode, const char* zoneName, const char* locationNumber,
                        const char* locationName, const char* setId, const char* comment, CWnd* parent);

    void DoDataExchange(CDataExchange* dx) override;
    // The texts, the zone and location rows and the channel combo; centred on the call's parent.
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool m_bZonesInUse = true;
};
