/*
 * Runs the pick of a location or function to generate data for, over CPickVariantDlg. BuildTabs
 * always shows two tabs and marks one current from m_nMode. OnTabSelected rebuilds the tree in the
 * tab's mode and then the tabs. StoreResult fills four texts that ResultText hands back.
 * FilterLocation marks the locations that have a data-generation setting.
 */
#include "pick/datasets/pick_data_gen_dlg.h"

#include "pick/dialog/view_mode.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/location_record.h"

namespace {

using namespace view_mode;

constexpr UINT kTabIcons[] = {3017, 3016, 3018, 3019};
// Indices into the image list from kTabIcons, so 0 and 2 pick its first and third icon.
constexpr int kLocationImage = 0;
constexpr int kFunctionImage = 2;

}  // namespace

CPickDataGenDlg::CPickDataGenDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable,
                                 const char* folder, int32_t mode)
    : CPickDataGenDlg(caption, imageList, officeTable, folder, mode, CurrentVariantSettings()) {}

CPickDataGenDlg::CPickDataGenDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable,
                                 const char* folder, int32_t mode, const VariantSettings& settings)
    : CPickVariantDlg(mode, settings, caption, imageList, officeTable, folder) {}

CPickDataGenDlg::~CPickDataGenDlg() = default;

void CPickDataGenDlg::BuildTabs() {
    m_pTabImages = MakeTabImageList(kTabIcons);
    m_Tabs.SetImageList(m_pTabImages.get());
    m_Tabs.DeleteAllItems();
    // Both tabs are always inserted, so each position here equals the tab's parameter.
    m_Tabs.InsertItem(TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM, 0, GetWord(694), kLocationImage, kLocationTab);
    m_Tabs.InsertItem(TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM, 1, GetWord(628), kFunctionImage, kFunctionTab);
    const CString head = CString(GetWord(1843)) + " - ";
    int selected = -1;
    CString caption;
    switch (m_nMode) {
    case kZonesThenLocations:
    case kLocations:
        selected = 0;
        caption = head + GetWord(694);
        break;
    case kFunctions:
        selected = 1;
        caption = head + GetWord(628);
        break;
    case kGroupsThenFunctions:
        selected = 1;
        // The groups mode joins two words with a slash in the caption.
        caption = head + GetWord(808) + "/" + GetWord(628);
        break;
    default: break;
    }
    // A mode of neither tab has none current (the control makes its first tab current).
    m_Tabs.SetCurSel(selected);
    // The caption changes only when the mode belongs to a tab.
    if (selected >= 0) SetWindowText(caption);
}

void CPickDataGenDlg::GetTabTipText(int tab, CString& out) {
    out.Empty();
    const LPARAM param = TabParamAt(m_Tabs, tab);
    const VariantSettings settings = CurrentVariantSettings();
    if (param == kLocationTab) out = GetWord(settings.zonesInUse ? 1837 : 1836);
    if (param == kFunctionTab) out = GetWord(settings.groupsInUse ? 1835 : 1834);
}

// The settings are read once for both the view and the mode choice. A parameter of neither tab
// rebuilds only the tabs.
void CPickDataGenDlg::OnTabSelected(LPARAM tabParam) {
    const VariantSettings settings = CurrentVariantSettings();
    m_nView = settings.initialView;
    m_nPrevView = settings.initialView;
    if (tabParam == kLocationTab) {
        RebuildTree(settings.zonesInUse ? kZonesThenLocations : kLocations, 0);
    } else if (tabParam == kFunctionTab) {
        RebuildTree(settings.groupsInUse ? kGroupsThenFunctions : kFunctions, 0);
    }
    BuildTabs();
}

// Null texts become empty. kFunctions has only code1 and name1, which go into slots 2 and 3, so
// the function ID and name land in the same slots in both function modes. Returns 0 for other
// modes.
int CPickDataGenDlg::StoreResult(const char* code1, const char* name1, const char* code2, const char* name2,
                                 const char* /*dataSetId*/, const char* /*dataSetName*/, HTREEITEM /*item*/,
                                 int /*final*/) {
    auto text = [](const char* t) { return CString(t ? t : ""); };
    switch (m_nMode) {
    case kFunctions:
        m_strTexts[0].Empty();
        m_strTexts[1].Empty();
        m_strTexts[2] = text(code1);
        m_strTexts[3] = text(name1);
        return 1;
    case kGroupsThenFunctions:
    case kZonesThenLocations:
    case kLocations:
        m_strTexts[0] = text(code1);
        m_strTexts[1] = text(name1);
        m_strTexts[2] = text(code2);
        m_strTexts[3] = text(name2);
        return 1;
    default: return 0;
    }
}

int CPickDataGenDlg::FilterLocation(const LocationRecord& record, int* iconFlag) {
    // Any non-zero byte of the record's data-generation block is a setting.
    int flag = 0;
    // The loop stops at the first non-zero byte.
    for (size_t i = 0; i < LocationRecord::kDataFilterBlockSize && !flag; ++i) {
        flag = record.Byte(LocationRecord::kDataFilterBlock + i) != 0;
    }
    if (iconFlag) *iconFlag = flag;
    // Returns 1 for every record; only the icon flag varies.
    return 1;
}

// An index outside 0 to 3 gives an empty text.
CString CPickDataGenDlg::ResultText(int index) const { return index >= 0 && index < 4 ? m_strTexts[index] : CString(); }

std::unique_ptr<PickCallDialog> MakePickDataGenDlg(const PickDialogArgs& args) {
    return std::make_unique<CPickDataGenDlg>(args.caption, args.imageList, args.officeTable, args.folder, args.mode);
}
