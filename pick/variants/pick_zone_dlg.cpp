/*
 * Zone variant of the pick dialog. It starts in zone mode with zones forced on and builds its one
 * tab. On a final pick it reads the chosen code from the zone database in the dialog's folder.
 * Only a zone whose record is read is kept, as the record's own code and name, which ResultText
 * returns as indices 0 and 1.
 */
#include "pick/variants/pick_zone_dlg.h"

#include "pick/dialog/view_mode.h"
#include "storage/locations/location_record.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/zone_database.h"

namespace {

// The zone pick works with zones whatever the settings say.
VariantSettings ZoneSettings() {
    VariantSettings settings = CurrentVariantSettings();
    settings.zonesInUse = 1;
    return settings;
}

}  // namespace

CPickZoneDlg::CPickZoneDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder)
    : CPickVariantDlg(view_mode::kZones, ZoneSettings(), caption, imageList, officeTable, folder) {}

CPickZoneDlg::~CPickZoneDlg() = default;

void CPickZoneDlg::BuildTabs() { BuildSingleTab(3014, 3015, GetWord(693), m_nMode == view_mode::kZones); }

void CPickZoneDlg::GetTabTipText(int tab, CString& out) { SingleTabTip(m_Tabs, tab, 1841, out); }

int CPickZoneDlg::StoreResult(const char* code1, const char* /*name1*/, const char* /*code2*/, const char* /*name2*/,
                              const char* /*dataSetId*/, const char* /*dataSetName*/, HTREEITEM /*item*/, int final) {
    // Only an accepted zone is looked up: a classification stores nothing.
    if (!final) return 1;
    // The database is opened for each final pick and closed again on both paths before returning.
    std::unique_ptr<ZoneDatabase> zones = OpenZoneDatabase(m_pszFolder, true);
    ZoneRecord zone;
    int result = 0;
    // A null code or a read that does not return 0 gives 0 and leaves the earlier code and name
    // unchanged.
    if (code1 && zones->ReadZone(code1, zone) == 0) {
        StorePickLevel(0, code1);
        // The stored values come from the record that was read, not from code1.
        m_strZoneCode = zone.Code();
        m_strZoneName = zone.Name();
        result = 1;
    }
    CloseDatabase(*zones);
    return result;
}

CString CPickZoneDlg::ResultText(int index) const {
    if (index == 0) return m_strZoneCode;
    if (index == 1) return m_strZoneName;
    return CString();
}

std::unique_ptr<PickCallDialog> MakePickZoneDlg(const PickDialogArgs& args) {
    return std::make_unique<CPickZoneDlg>(args.caption, args.imageList, args.officeTable, args.folder);
}
