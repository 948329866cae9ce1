/*
 * Builds the shared part of the two load confirmations. The constructor takes the load defaults
 * from the current database's settings, cuts the set ID to kDataSetIdLength and arranges the zone
 * and location texts by whether zones are in use. OnInitDialog shows the texts and fills the
 * channel combo from the set's header files. OnCommand writes each new channel choice into
 * m_Options at once, so the options hold it without any OK handling here.
 */
#include "pick/tools/load_confirm_dlg_base.h"

#include "classlib/cdata_exchange.h"
#include "pick/helpers/dialog_helpers.h"
#include "pick/tools/data_dialog_support.h"
#include "resources/resource_ids.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/host_settings.h"
#include "storage/hostside/word_table.h"
#include "storage/loggerdata/data_file_name.h"

namespace {

// The function-local static gives a settings object that outlives the call, so the returned
// reference stays valid when no database is open.
const HostSettings& SettingsOfCall() {
    static const HostSettings none;
    const HostDatabase* database = CurrentDatabase();
    return database ? database->Settings() : none;
}

}  // namespace

CLoadConfirmDlgBase::CLoadConfirmDlgBase(UINT templateId, const char* zoneCode, const char* zoneName,
                                         const char* locationNumber, const char* locationName, const char* setId,
                                         const char* comment, CWnd* parent)
    : CDialog(templateId, parent),
      m_Options(ViewOptions::LoadDefaults(SettingsOfCall())),
      m_strSetId(CString(setId).Left(kDataSetIdLength)),
      m_strComment(comment) {
    const HostDatabase* database = CurrentDatabase();
    // Without a database the dialog behaves as it does with zones in use.
    m_bZonesInUse = !database || database->ZonesInUse();
    if (m_bZonesInUse) {
        m_strZoneText = zoneCode;
        m_strZoneName = zoneName;
        m_strLocationNumber = locationNumber;
        m_strLocationName = locationName;
    } else {
        // Without zones, the zone code and location number are joined into one ID shown in the
        // zone row, with the location name beside it; the location row stays empty and
        // OnInitDialog hides it.
        m_strZoneText = CString(zoneCode) + CString(locationNumber);
        m_strZoneName = locationName;
    }
}

CLoadConfirmDlgBase::~CLoadConfirmDlgBase() = default;

void CLoadConfirmDlgBase::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LOAD_CHANNEL, m_ChannelCombo);
}

BOOL CLoadConfirmDlgBase::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetWord(1660));
    SetDialogWords(
        *this,
        {{IDC_LOAD_SET_LABEL, 129}, {IDOK, 0}, {IDCANCEL, 1}, {IDC_LOAD_ID_LABEL, 119}, {IDC_LOAD_CHANNEL_LABEL, 170}});
    SetDlgItemText(IDC_LOAD_ZONE_TEXT, m_strZoneText);
    SetDlgItemText(IDC_LOAD_ZONE_NAME, m_strZoneName);
    SetDlgItemText(IDC_LOAD_LOCATION_NUMBER, m_strLocationNumber);
    SetDlgItemText(IDC_LOAD_LOCATION_NAME, m_strLocationName);
    SetDlgItemText(IDC_LOAD_SET_ID, m_strSetId);
    SetDlgItemText(IDC_LOAD_COMMENT, m_strComment);
    if (m_bZonesInUse) {
        SetDialogWords(*this, {{IDC_LOAD_ZONE_LABEL, 121}, {IDC_LOAD_LOCATION_LABEL, 128}});
    } else {
        ShowControls(*this, {IDC_LOAD_LOCATION_LABEL, IDC_LOAD_LOCATION_NUMBER, IDC_LOAD_LOCATION_NAME}, false);
        SetDlgItemText(IDC_LOAD_ZONE_LABEL, GetWord(128));
    }
    // The joined ID is the same in both cases, zone code plus location number: for example, zone
    // "A1" and number "07" give "A107".
    const CString locationId = m_bZonesInUse ? m_strZoneText + m_strLocationNumber : m_strZoneText;
    FillChannelCombo(m_ChannelCombo, HeaderChannels(LocationFolderOf(locationId), m_strSetId), locationId,
                     m_Options.Channel());
    CentreOnCallParent(*this);
    return TRUE;
}

BOOL CLoadConfirmDlgBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_LOAD_CHANNEL && HIWORD(wParam) == CBN_SELCHANGE) {
        const int index = m_ChannelCombo.GetCurSel();
        // The selected item's data is taken as the channel; with no selection (-1) the channel
        // stays as it was.
        if (index >= 0) m_Options.SetChannel(static_cast<int32_t>(m_ChannelCombo.GetItemData(index)));
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
