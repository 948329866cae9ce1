/*
 * Runs a modal dialog that saves a copy of a stored location record under a new ID and name.
 * OnInitDialog labels the controls from the word table and limits the identity edit. It fills the
 * zone combo when the host database uses zones and hides it otherwise. Choosing a combo entry sets
 * m_strZoneCode through m_zoneCodes, which holds one code per combo entry in the same order. OK
 * runs data exchange and then SaveCopy. SaveCopy reads the source, builds and checks the new ID,
 * asks before replacing a visible record, creates a missing zone record and writes the copy
 * through CLocationSaver. Only a written record closes the dialog with IDOK.
 */
#include "pick/tools/save_location_as_dlg.h"

#include <algorithm>
#include <memory>

#include "classlib/cdata_exchange.h"
#include "classlib/cedit.h"
#include "classlib/cimage_list.h"
#include "classlib/message_box.h"
#include "pick/entry/call_state.h"
#include "pick/helpers/dialog_helpers.h"
#include "pick/tools/locations_list_dlg.h"
#include "resources/resource_ids.h"
#include "storage/files/format_text.h"
#include "storage/hostside/error_box.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/location_copy.h"
#include "storage/locations/location_database.h"
#include "storage/locations/location_rules.h"
#include "storage/locations/location_saver.h"
#include "storage/locations/zone_database.h"
#include "storage/recdb/record_database.h"

namespace {

// Word-table IDs for the dialog's texts and messages. kZoneImage is the image index each zone
// combo entry shows, both unselected and selected, in the list taken from m_pImages.
constexpr int kWordCaption = 914;
constexpr int kWordZone = 121;
constexpr int kWordGroup = 1062;
constexpr int kWordIdentity = 846;
constexpr int kWordName = 220;
constexpr int kWordLocations = 1759;
constexpr int kWordSave = 461;
constexpr int kWordCancel = 1;
constexpr int kWordHelp = 1824;
constexpr int kWordBadId = 1844;
constexpr int kWordHiddenByOffice = 2046;
constexpr int kWordReplaceCaption = 890;
constexpr int kWordReplace = 891;
constexpr int kZoneImage = 18;

}  // namespace

// The chosen zone starts as the source's zone, so a copy made without touching the combo stays in
// that zone.
CSaveLocationAsDlg::CSaveLocationAsDlg(const char* sourceZoneCode, const char* sourceNumber, CImageList* images,
                                       COfficeTable* offices, CWnd* parent)
    : CDialog(IDD_SAVE_LOCATION_AS, parent),
      m_strSourceZone(sourceZoneCode),
      m_strSourceNumber(sourceNumber),
      m_strZoneCode(sourceZoneCode),
      m_pImages(images),
      m_pOffices(offices) {}

CSaveLocationAsDlg::~CSaveLocationAsDlg() = default;

// The name is limited to kNameWidth - 1 characters when the fields are exchanged.
void CSaveLocationAsDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SAVE_AS_ZONES, m_cZones);
    DDX_Text(dx, IDC_SAVE_AS_IDENTITY, m_strIdentity);
    DDX_Text(dx, IDC_SAVE_AS_NAME, m_strName);
    DDV_MaxChars(dx, IDC_SAVE_AS_NAME, LocationRecord::kNameWidth - 1);
}

// Without a host database or without zones, the full kIdLength applies. With zones, the host's
// location-number length is clamped into 1..kIdLength. For example, a length of 0 becomes 1 and a
// length larger than kIdLength becomes kIdLength.
int CSaveLocationAsDlg::IdentityLength() const {
    const HostDatabase* host = CurrentDatabase();
    if (!host || !host->ZonesInUse()) return LocationRecord::kIdLength;
    // An edit limit of 0 would mean no limit at all.
    return std::clamp<int>(host->LocationNumberLength(), 1, LocationRecord::kIdLength);
}

BOOL CSaveLocationAsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetTexts();
    const HostDatabase* host = CurrentDatabase();
    // Without zones, the label and combo are hidden and m_strZoneCode keeps the source zone until
    // SaveCopy derives the zone from the identity.
    if (host && host->ZonesInUse()) {
        FillZoneCombo();
    } else {
        GetDlgItem(IDC_SAVE_AS_ZONE_LABEL)->ShowWindow(SW_HIDE);
        m_cZones.ShowWindow(SW_HIDE);
    }
    // If the edit cannot be found, no limit is set.
    if (auto* identity = GetDlgItemAs<CEdit>(IDC_SAVE_AS_IDENTITY)) identity->LimitText(IdentityLength());
    CenterWindow(CallParentWindow());
    return TRUE;
}

void CSaveLocationAsDlg::SetTexts() {
    SetWindowText(GetWord(kWordCaption));
    SetDialogWords(*this, {{IDC_SAVE_AS_ZONE_LABEL, kWordZone},
                           {IDC_SAVE_AS_GROUP, kWordGroup},
                           {IDC_SAVE_AS_IDENTITY_LABEL, kWordIdentity},
                           {IDC_SAVE_AS_NAME_LABEL, kWordName},
                           {IDC_SAVE_AS_LOCATIONS, kWordLocations},
                           {IDOK, kWordSave},
                           {IDCANCEL, kWordCancel},
                           {IDC_SAVE_AS_HELP, kWordHelp}});
}

// The combo and m_zoneCodes are cleared together so their indexes stay aligned. Without a host
// database both stay empty.
void CSaveLocationAsDlg::FillZoneCombo() {
    m_cZones.SetImageList(m_pImages ? m_pImages->GetSafeHandle() : nullptr);
    m_cZones.ResetContent();
    m_zoneCodes.clear();
    const HostDatabase* host = CurrentDatabase();
    if (!host) return;
    auto zones = OpenZoneDatabase(host->DataFolder(), true);
    ZoneRecord zone;
    int chosen = -1;
    // Walks the zone records until FirstZone or NextZone returns something other than kWalkRecord.
    // Each entry shows "code : name".
    for (int more = zones->FirstZone(zone); more == kWalkRecord; more = zones->NextZone(zone)) {
        const CString code = zone.Code();
        const CString text = FormatWord("%s : %s", code, zone.Name());
        const int index =
            m_cZones.InsertItem(CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE, -1, text, kZoneImage, kZoneImage);
        // A failed insert adds no code, so m_zoneCodes matches only the entries that are actually
        // in the combo.
        if (index < 0) continue;
        m_zoneCodes.push_back(code);  // entries are appended: entry i holds code i
        if (code == m_strZoneCode) chosen = index;
    }
    zones->Close();
    // If the current zone code has no record, no entry is selected and m_strZoneCode keeps its
    // value.
    if (chosen >= 0) m_cZones.SetCurSel(chosen);
}

// A missing selection (-1), or an index past m_zoneCodes, leaves the previous zone code in place.
void CSaveLocationAsDlg::OnZoneChosen() {
    const int index = m_cZones.GetCurSel();
    if (index >= 0 && static_cast<size_t>(index) < m_zoneCodes.size()) m_strZoneCode = m_zoneCodes[index];
}

// Lists the locations of the zone chosen now, which is not necessarily the source's zone.
void CSaveLocationAsDlg::OnShowLocations() { RunLocationsListDialog(m_strZoneCode, m_pImages, this); }

// Only the zone combo's selection change and the locations button are handled here. Every other
// command goes to CDialog::OnCommand.
BOOL CSaveLocationAsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_SAVE_AS_ZONES && code == CBN_SELCHANGE) {
        OnZoneChosen();
        return TRUE;
    }
    if (id == IDC_SAVE_AS_LOCATIONS && code == BN_CLICKED) {
        OnShowLocations();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// A failed exchange or a failed save leaves the dialog open, so the input can be corrected.
void CSaveLocationAsDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (SaveCopy()) EndDialog(IDOK);
}

bool CSaveLocationAsDlg::SaveCopy() {
    const HostDatabase* host = CurrentDatabase();
    if (!host) return false;
    const CString folder = host->DataFolder();
    auto locations = OpenLocationDatabase(folder, false);
    auto source = std::make_unique<LocationRecord>();
    // The source key is the zone code followed by the number; for example, zone "A" and number
    // "12" read key "A12". A missing source ends the save without a message.
    if (locations->ReadLocation(m_strSourceZone + m_strSourceNumber, *source) != kDatabaseOk) return false;

    CString newId;
    // With zones, the new ID is the chosen zone plus the identity. Without zones, the identity is
    // the whole ID and its first ZoneCodeLength characters become the zone; for example, "AB123"
    // with a length of 2 gives zone "AB".
    if (host->ZonesInUse()) {
        newId = m_strZoneCode + m_strIdentity;
    } else {
        newId = m_strIdentity;
        m_strZoneCode = m_strIdentity.Left(host->ZoneCodeLength());
    }
    if (!IsValidLocationId(newId)) {
        // The message is formatted with IdentityLength as its argument.
        ErrorBox(this, GetWord(kWordBadId), IdentityLength());
        return false;
    }

    auto target = std::make_unique<LocationRecord>();
    // An existing record at the new ID means a replacement. A record hidden by the office filter
    // is refused outright; any other needs the user's OK.
    if (locations->ReadLocation(newId, *target) == kDatabaseOk) {
        if (!PassesOfficeFilter(*target, m_pOffices)) {
            ShowMessageBox(m_hWnd, FormatWord(GetWord(kWordHiddenByOffice), target->Id()), GetWord(kWordReplaceCaption),
                           MB_OK | MB_ICONSTOP);
            return false;
        }
        const CString question = CString(GetWord(kWordReplace)) + " : " + target->Id();
        if (ShowMessageBox(m_hWnd, question, GetWord(kWordReplaceCaption), MB_OKCANCEL) != IDOK) return false;
    }
    locations->Close();

    CLocationSaver saver(this);
    auto zones = OpenZoneDatabase(folder, false);
    ZoneRecord zone;
    // A zone with no record yet is first saved as an empty record that carries only its code. If
    // SaveZone reports kZoneSaveFailed, the copy is abandoned.
    const bool zoneFound = zones->ReadZone(m_strZoneCode, zone) == kDatabaseOk;
    zones->Close();
    if (!zoneFound) {
        zone.Clear();
        zone.SetCode(m_strZoneCode);
        if (saver.SaveZone(zone) == kZoneSaveFailed) return false;
    }

    // Saved onto itself (the ID compares without regard to case, as the database's keys do),
    // the location keeps everything that belongs to its logger: the save is a rename.
    const bool sameLocation = source->Id().CompareNoCase(newId) == 0;
    // The source record itself is turned into the copy under newId with the new name and then
    // saved. The result is whether the saver reports it as written.
    PrepareLocationCopy(*source, newId, m_strName, sameLocation);
    bool written = false;
    saver.SaveLocation(*source, 1, &written);
    return written;
}

// The dialog lives on the stack for the length of DoModal. Any result other than IDOK, Cancel
// among them, gives false.
bool RunSaveLocationAsDialog(const char* sourceZoneCode, const char* sourceNumber, CImageList* images,
                             COfficeTable* offices, CWnd* parent) {
    CSaveLocationAsDlg dialog(sourceZoneCode, sourceNumber, images, offices, parent);
    return dialog.DoModal() == IDOK;
}
