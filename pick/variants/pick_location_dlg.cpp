/*
 * Builds the location-pick variant of the pick dialog. The construction-time settings fix its
 * mode: zones then locations, or locations alone. StoreResult copies both levels of the accepted
 * item into four members, and ResultText returns them by index 0 to 3.
 */
#include "pick/variants/pick_location_dlg.h"

#include "pick/dialog/view_mode.h"
#include "storage/files/format_text.h"
#include "storage/hostside/word_table.h"

namespace {

int32_t LocationMode(const VariantSettings& settings) {
    return settings.zonesInUse ? view_mode::kZonesThenLocations : view_mode::kLocations;
}

// With zones, words 693 and 694 are joined with a slash; without zones, word 694 stands alone. The
// settings are read afresh on each call.
CString LocationTabText() {
    if (CurrentVariantSettings().zonesInUse) return FormatWord("%s/%s", GetWord(693), GetWord(694));
    return CString(GetWord(694));
}

}  // namespace

// Delegates so one read of the settings feeds both the mode and the base.
CPickLocationDlg::CPickLocationDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable,
                                   const char* folder)
    : CPickLocationDlg(caption, imageList, officeTable, folder, CurrentVariantSettings()) {}

CPickLocationDlg::CPickLocationDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable,
                                   const char* folder, const VariantSettings& settings)
    : CPickVariantDlg(LocationMode(settings), settings, caption, imageList, officeTable, folder) {}

CPickLocationDlg::~CPickLocationDlg() = default;

void CPickLocationDlg::BuildTabs() {
    const bool current = m_nMode == view_mode::kZonesThenLocations || m_nMode == view_mode::kLocations;
    BuildSingleTab(3017, 3016, LocationTabText(), current);
}

void CPickLocationDlg::GetTabTipText(int tab, CString& out) {
    SingleTabTip(m_Tabs, tab, CurrentVariantSettings().zonesInUse ? 1837 : 1836, out);
}

// Copies both levels whatever the mode and the final flag, and always answers 1.
int CPickLocationDlg::StoreResult(const char* code1, const char* name1, const char* code2, const char* name2,
                                  const char* /*dataSetId*/, const char* /*dataSetName*/, HTREEITEM /*item*/,
                                  int /*final*/) {
    m_strZoneCode = code1;
    m_strZoneName = name1;
    m_strLocationNumber = code2;
    m_strLocationName = name2;
    return 1;
}

// Any index outside 0 to 3 gives an empty string.
CString CPickLocationDlg::ResultText(int index) const {
    switch (index) {
    case 0: return m_strZoneCode;
    case 1: return m_strZoneName;
    case 2: return m_strLocationNumber;
    case 3: return m_strLocationName;
    default: return CString();
    }
}

std::unique_ptr<PickCallDialog> MakePickLocationDlg(const PickDialogArgs& args) {
    return std::make_unique<CPickLocationDlg>(args.caption, args.imageList, args.officeTable, args.folder);
}
