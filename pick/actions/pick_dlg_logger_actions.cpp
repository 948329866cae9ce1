// CPickDlg: the logger-parameter actions through welvor.dll: the download, upload and advanced
// download wizards, for the chosen location (only when its zone and its record are found, and
// then with the ID inside the record read) or for no location, and the location's last known
// parameters.
#include "pick/actions/welvor_calls.h"
#include "pick/dialog/pick_dlg.h"
#include "pick/dialog/pick_messages.h"
#include "storage/locations/location_record.h"

namespace {

using namespace pick_cmd;

}  // namespace

bool CPickDlg::ReadChosenLocation(LocationRecord& location) {
    ZoneRecord zone;
    if (!CurrentPick().valid || !ReadZoneRecord(PickZoneCode(), zone)) return false;
    if (!ReadLocationRecord(PickLocationId(), location)) return false;
    location.SetByte(LocationRecord::kId + LocationRecord::kIdLength, 0);  // the ID ends in its field
    return true;
}

void CPickDlg::LocationWizardDownload() {
    LocationRecord location;
    if (!MayRun(kLocationWizardDownload) || !ReadChosenLocation(location)) return;
    welvor_call::WizardDownload(Caller(), m_pImageList,
                                reinterpret_cast<const char*>(location.data() + LocationRecord::kId));
}

void CPickDlg::LocationWizardUpload() {
    LocationRecord location;
    if (!MayRun(kLocationWizardUpload) || !ReadChosenLocation(location)) return;
    welvor_call::WizardUpload(Caller(), m_pImageList,
                              reinterpret_cast<const char*>(location.data() + LocationRecord::kId));
}

void CPickDlg::LocationAdvancedDownload() {
    LocationRecord location;
    if (!MayRun(kLocationAdvancedDownload) || !ReadChosenLocation(location)) return;
    welvor_call::AdvancedDownload(Caller(), m_pImageList,
                                  reinterpret_cast<const char*>(location.data() + LocationRecord::kId),
                                  m_bAdvancedDownload);
}

void CPickDlg::WizardDownload() {
    if (MayRun(kWizardDownload)) welvor_call::WizardDownload(Caller(), m_pImageList, nullptr);
}

void CPickDlg::WizardUpload() {
    if (MayRun(kWizardUpload)) welvor_call::WizardUpload(Caller(), m_pImageList, nullptr);
}

void CPickDlg::AdvancedDownload() {
    if (MayRun(kAdvancedDownload)) welvor_call::AdvancedDownload(Caller(), m_pImageList, nullptr, m_bAdvancedDownload);
}

void CPickDlg::DisplayLastKnownParams() {
    const CString id = PickLocationId();
    if (!MayRun(kDisplayLastKnownParams) || !CurrentPick().valid || id.IsEmpty()) return;
    welvor_call::DisplayLastKnownParams(Caller(), m_pImageList, id);
}
