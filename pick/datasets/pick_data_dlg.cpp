/*
 * Runs the data pick dialog over CPickVariantDlg. ModeOfTab and TabOfMode map the tabs to tree
 * modes in both directions. BuildTabs rebuilds the tab row and caption from m_nMode, and
 * OnTabSelected rebuilds the tree for a tab before rebuilding the tabs. On each accept,
 * StoreResult clears the result and sends it by mode to StorePeriod or StoreDataSet. DataResult
 * and CopyViewOptions hand back what those stored.
 */
#include "pick/datasets/pick_data_dlg.h"

#include "classlib/cmenu.h"
#include "pick/dialog/view_mode.h"
#include "pick/helpers/dialog_helpers.h"
#include "pick/tools/data_time_period_dialog.h"
#include "pick/tools/load_data_file_confirm_dlg.h"
#include "pick/tools/load_data_file_simple_confirm_dlg.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/location_rules.h"
#include "storage/loggerdata/data_file_name.h"

namespace {

using namespace view_mode;

// The six tab icons: data sets, locations, functions with their chosen forms.
constexpr UINT kTabIcons[] = {282, 283, 285, 284, 286, 287};
// Indices into the image list built from kTabIcons, so 0, 2 and 4 pick its first, third and fifth
// icon.
constexpr int kDataSetImage = 0;
constexpr int kLocationImage = 2;
constexpr int kFunctionImage = 4;

// Each tab covers two modes, chosen by whether zones or groups are in use.
bool IsLocationMode(int32_t mode) { return mode == kZonesThenLocations || mode == kLocations; }
bool IsFunctionMode(int32_t mode) { return mode == kFunctions || mode == kGroupsThenFunctions; }

// Null when no database is current; callers then treat each skip setting as off, so the
// confirmation dialogs are shown.
HostSettings* SettingsOfCall() {
    HostDatabase* database = CurrentDatabase();
    return database ? &database->Settings() : nullptr;
}

// With groups in use, the group word and the function word are joined with a slash.
CString FunctionTabText(const VariantSettings& settings) {
    if (!settings.groupsInUse) return CString(GetWord(1652));
    return CString(GetWord(1845)) + "/" + GetWord(1652);
}

CString Joined(int first, int second) { return CString(GetWord(first)) + " - " + GetWord(second); }

}  // namespace

// Reads the current variant settings once and hands them to the private constructor, which passes
// them to the base.
CPickDataDlg::CPickDataDlg(CImageList* imageList, COfficeTable* officeTable, int showDataTab, int showLocationTab,
                           int showFunctionTab, int fullLoadDialog, int32_t mode, const ViewOptions& options)
    : CPickDataDlg(imageList, officeTable, showDataTab, showLocationTab, showFunctionTab, fullLoadDialog, mode, options,
                   CurrentVariantSettings()) {}

CPickDataDlg::CPickDataDlg(CImageList* imageList, COfficeTable* officeTable, int showDataTab, int showLocationTab,
                           int showFunctionTab, int fullLoadDialog, int32_t mode, const ViewOptions& options,
                           const VariantSettings& settings)
    : CPickVariantDlg(mode, settings, nullptr, imageList, officeTable, nullptr),
      m_bFullLoadDialog(fullLoadDialog),
      m_ViewOptions(options),
      m_bShowDataTab(showDataTab),
      m_bShowLocationTab(showLocationTab),
      m_bShowFunctionTab(showFunctionTab) {
    const HostDatabase* database = CurrentDatabase();
    // Normalised to 0 or 1, and 0 without a database. The preset is kept apart so the skipped full
    // confirmation can restore it after an earlier dialog changed m_bLoadStoredText.
    m_bLoadStoredTextPreset = database && database->LoadStoredTextPreset() != 0 ? 1 : 0;
    m_bLoadStoredText = m_bLoadStoredTextPreset;
}

CPickDataDlg::~CPickDataDlg() = default;

// The settings are read now, not cached. For example, the location tab with zones in use gives
// kZonesThenLocations. An unknown parameter keeps the current mode.
int32_t CPickDataDlg::ModeOfTab(LPARAM tabParam) const {
    const VariantSettings settings = CurrentVariantSettings();
    switch (tabParam) {
    case kDataSetTab: return settings.zonesInUse ? kZonesLocationsDataSets : kLocationsDataSets;
    case kLocationTab: return settings.zonesInUse ? kZonesThenLocations : kLocations;
    case kFunctionTab: return settings.groupsInUse ? kGroupsThenFunctions : kFunctions;
    default: return m_nMode;
    }
}

// -1 matches no tab parameter, so BuildTabs then marks no tab as current.
LPARAM CPickDataDlg::TabOfMode(int32_t mode) const {
    if (IsDataSetMode(mode)) return kDataSetTab;
    if (IsLocationMode(mode)) return kLocationTab;
    if (IsFunctionMode(mode)) return kFunctionTab;
    return -1;
}

// Only shown tabs get a position, so a position can differ from its parameter. For example, with
// the data tab hidden and a location mode, the location tab sits at position 0 and becomes
// current.
void CPickDataDlg::BuildTabs() {
    m_pTabImages = MakeTabImageList(kTabIcons);
    m_Tabs.SetImageList(m_pTabImages.get());
    m_Tabs.DeleteAllItems();
    const VariantSettings settings = CurrentVariantSettings();
    int position = 0;
    int selected = -1;
    const LPARAM current = TabOfMode(m_nMode);
    auto add = [&](bool shown, const CString& text, int image, LPARAM param) {
        if (!shown) return;
        // The parameter is stored with the tab so that TabParamAt can map a position back to its
        // tab.
        m_Tabs.InsertItem(TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM, position, text, image, param);
        if (param == current) selected = position;
        ++position;
    };
    add(m_bShowDataTab != 0, CString(GetWord(1650)), kDataSetImage, kDataSetTab);
    add(m_bShowLocationTab != 0, CString(GetWord(1651)), kLocationImage, kLocationTab);
    add(m_bShowFunctionTab != 0, FunctionTabText(settings), kFunctionImage, kFunctionTab);
    // No tab of the mode shown: none is current (the control makes its first tab current).
    m_Tabs.SetCurSel(selected);
    // A mode outside the three groups leaves the caption as it was.
    if (IsDataSetMode(m_nMode)) {
        SetWindowText(Joined(1653, 1650));
    } else if (IsLocationMode(m_nMode)) {
        SetWindowText(Joined(1653, 1651));
    } else if (IsFunctionMode(m_nMode)) {
        SetWindowText(Joined(1654, 1651));
    }
}

// Looks up the tab by its parameter, not its position, because hidden tabs shift the positions.
void CPickDataDlg::GetTabTipText(int tab, CString& out) {
    out.Empty();
    const LPARAM param = TabParamAt(m_Tabs, tab);
    const VariantSettings settings = CurrentVariantSettings();
    switch (param) {
    case kDataSetTab: out = GetWord(settings.zonesInUse ? 1839 : 1838); break;
    case kLocationTab: out = GetWord(settings.zonesInUse ? 1837 : 1836); break;
    case kFunctionTab: out = GetWord(settings.groupsInUse ? 1835 : 1834); break;
    default: break;
    }
}

void CPickDataDlg::OnTabSelected(LPARAM tabParam) {
    const int initialView = CurrentVariantSettings().initialView;
    m_nView = initialView;
    m_nPrevView = initialView;
    // BuildTabs runs after the tree is rebuilt because it reads m_nMode for the current tab and
    // the caption.
    RebuildTree(ModeOfTab(tabParam), 0);
    BuildTabs();
}

void CPickDataDlg::AddDataMenuItems(CMenu* menu) {
    // Both menu items are appended in data-set modes only. Exactly one of them is checked from the
    // skip setting, and the second one is checked when there are no settings.
    const HostSettings* settings = SettingsOfCall();
    if (!menu || !IsDataSetMode(m_nMode)) return;
    menu->AppendMenu(MF_STRING, 5056, GetWord(2058));
    menu->AppendMenu(MF_STRING, 5057, GetWord(2059));
    menu->AppendMenu(MF_SEPARATOR);
    const bool skip = settings && settings->SkipLoadConfirmation() != 0;
    menu->CheckMenuItem(skip ? 5056 : 5057, MF_BYCOMMAND | MF_CHECKED);
}

void CPickDataDlg::AddLocationMenuItems(CMenu* menu) {
    const HostSettings* settings = SettingsOfCall();
    // Also serves the function menu through AddFunctionMenuItems. It checks one of its two items
    // from the skip-period setting.
    if (!menu || !(IsLocationMode(m_nMode) || IsFunctionMode(m_nMode))) return;
    menu->AppendMenu(MF_STRING, 5058, GetWord(2058));
    menu->AppendMenu(MF_STRING, 5059, GetWord(2059));
    menu->AppendMenu(MF_SEPARATOR);
    const bool skip = settings && settings->SkipDataPeriod() != 0;
    menu->CheckMenuItem(skip ? 5058 : 5059, MF_BYCOMMAND | MF_CHECKED);
}

int CPickDataDlg::StoreResult(const char* code1, const char* name1, const char* code2, const char* name2,
                              const char* dataSetId, const char* dataSetName, HTREEITEM item, int final) {
    // Every accept starts without a data set, so a location picked after a data set was looked
    // at never hands the host that set's path.
    m_strResultPath.Empty();
    // Returns 0 when a confirmation is cancelled or the mode is unknown, and 1 otherwise.
    m_nResultIcon = 0;
    switch (m_nMode) {
    case kFunctions:
    case kGroupsThenFunctions:
    case kZonesThenLocations:
    // Only a final accept asks for the period. Earlier accepts in these modes store nothing and
    // return 1.
    case kLocations: return final ? StorePeriod(code1, code2) : 1;
    case kZonesLocationsDataSets:
    case kLocationsDataSets: return StoreDataSet(code1, name1, code2, name2, dataSetId, dataSetName, item, final);
    // Zones are accepted with nothing stored.
    case kZones: return 1;
    default: return 0;
    }
}

int CPickDataDlg::StorePeriod(const char* code1, const char* code2) {
    const bool location = IsLocationMode(m_nMode);
    const CString first = code1 ? code1 : "";
    // kFunctions has a single code, so the second one is empty.
    const CString second = m_nMode == kFunctions ? CString() : CString(code2 ? code2 : "");
    const ViewOptions given = m_ViewOptions;
    // The dialog is built even when it will be skipped, because its Options() supplies the values
    // in that case.
    CDataTimePeriodDialog period(location ? 1 : 0, first, second, &given, nullptr);
    const HostSettings* settings = SettingsOfCall();
    // Without settings the period dialog is shown. A cancel returns 0 and leaves m_ViewOptions
    // unchanged.
    if (!settings || settings->SkipDataPeriod() == 0) {
        if (period.DoModal() != IDOK) return 0;
        m_ViewOptions = period.m_Options;
    } else {
        m_ViewOptions = period.Options();
        // A skipped dialog hands on a record of two chosen days as it was given.
        if (!given.IsAllZero() && given.PeriodType() == ViewOptions::kTypeBetweenDates) {
            m_ViewOptions.SetDays(given.Days());
            m_ViewOptions.SetDate(given.Date());
        }
    }
    // For example, kFunctions with code1 "F1" stores empty and "F1"; the other modes store both
    // codes.
    if (m_nMode == kFunctions) {
        m_ViewOptions.SetIds("", first);
    } else {
        m_ViewOptions.SetIds(first, second);
    }
    return 1;
}

int CPickDataDlg::StoreDataSet(const char* code1, const char* name1, const char* code2, const char* name2,
                               const char* dataSetId, const char* dataSetName, HTREEITEM item, int final) {
    CString zoneCode = code1 ? code1 : "";
    CString number = code2 ? code2 : "";
    // The set ID is cut to kDataSetIdLength before it becomes part of the path.
    const CString setId = CString(dataSetId ? dataSetId : "").Left(kDataSetIdLength);
    CString folder;
    // If no folder path is found, the path becomes just a backslash and the ID.
    if (!DataLocationFolderPath(&zoneCode, &number, nullptr, folder)) folder.Empty();
    // The path is built even when the accept is not final, so every data-set accept leaves a
    // result path.
    const CString path = folder + "\\" + setId;
    if (final) {
        const HostSettings* settings = SettingsOfCall();
        const bool skip = settings && settings->SkipLoadConfirmation() != 0;
        // Full dialog shown: live update, load-stored-text and options come from it. Full dialog
        // skipped: live update is off, the preset is restored and the defaults are used. Simple
        // dialog skipped: both flags are off and the defaults are used.
        if (m_bFullLoadDialog) {
            if (!skip) {
                CLoadDataFileConfirmDlg load(code1, name1, code2, name2, setId, dataSetName, m_bLiveUpdate,
                                             m_bLoadStoredText, nullptr);
                if (load.DoModal() != IDOK) return 0;
                m_bLiveUpdate = load.m_bLiveUpdate;
                m_bLoadStoredText = load.m_bLoadStoredText;
                m_ViewOptions = load.m_Options;
            } else {
                m_bLiveUpdate = 0;
                m_bLoadStoredText = m_bLoadStoredTextPreset;
                // Without settings, the options from before stay.
                if (settings) m_ViewOptions = ViewOptions::LoadDefaults(*settings);
            }
        } else if (!skip) {
            CLoadDataFileSimpleConfirmDlg load(code1, name1, code2, name2, setId, dataSetName, nullptr);
            if (load.DoModal() != IDOK) return 0;
            m_bLiveUpdate = 0;
            m_ViewOptions = load.m_Options;
        } else {
            m_bLiveUpdate = 0;
            m_bLoadStoredText = 0;
            if (settings) m_ViewOptions = ViewOptions::LoadDefaults(*settings);
        }
        // The IDs are set after every branch, over whatever options the dialog returned.
        m_ViewOptions.SetIds(code1, code2);
    }
    // The set's files all start with this path: the folder, the set ID and the first part.
    m_strResultPath = path + "001";
    int image = 0;
    int selectedImage = 0;
    // A null item or a failed image lookup leaves the icon at 0, as StoreResult set it.
    if (item && m_Tree.GetItemImage(item, image, selectedImage)) m_nResultIcon = image;
    return 1;
}

DataPickOutcome CPickDataDlg::DataResult() const {
    DataPickOutcome outcome;
    outcome.path = m_strResultPath;
    outcome.icon = m_nResultIcon;
    // The int flags are turned into bools for the outcome.
    outcome.liveUpdate = m_bLiveUpdate != 0;
    outcome.loadStoredText = m_bLoadStoredText != 0;
    return outcome;
}

// dataSwitches[0] to [2] show the data, location and function tabs, and [3] selects the full load
// dialog. The view options are decoded from the caller's bytes.
std::unique_ptr<PickCallDialog> MakePickDataDlg(const PickDialogArgs& args) {
    return std::make_unique<CPickDataDlg>(args.imageList, args.officeTable, args.dataSwitches[0], args.dataSwitches[1],
                                          args.dataSwitches[2], args.dataSwitches[3], args.mode,
                                          ViewOptions::FromBytes(args.viewOptions));
}
