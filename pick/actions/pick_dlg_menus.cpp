// CPickDlg: the item menus. A right-click on the tree or the list, or the Tools button, opens
// the menu of the chosen item's kind (or, without a kind, the menu of the view mode); every
// menu is built in code from words, greys an entry whose rights the user lacks
// (action_rules.h) and sends its command to the dialog.
#include "classlib/cmenu.h"
#include "pick/actions/action_rules.h"
#include "pick/dialog/pick_dlg.h"
#include "pick/dialog/pick_messages.h"
#include "pick/dialog/view_mode.h"
#include "storage/files/format_text.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"

namespace {

using namespace pick_cmd;
using namespace view_mode;

// Appends entries to a popup, each greyed when its rights are not given.
class MenuFiller {
public:
    // Every entry is appended whether or not its rights are given; missing rights only grey it, so
    // the menu's layout does not change with the user.
    explicit MenuFiller(CMenu& menu) : menu_(menu) {}

    void Entry(UINT command, const CString& text) {
        menu_.AppendMenu(MF_STRING | (ActionRightsGiven(command) ? MF_ENABLED : MF_GRAYED), command, text);
    }
    void Separator() { menu_.AppendMenu(MF_SEPARATOR); }

private:
    CMenu& menu_;
};

// FormatWord fills text into the word taken from the word table.
CString WordWith(int word, const char* text) { return FormatWord(GetWord(word), text); }

// "word text..." and "word...": the location menu's own texts around a word.
CString WordAndTextEllipsis(int word, const char* text) {
    // With word W and text X the result is "W X...".
    CString out;
    out.Format("%s %s...", GetWord(word), text);
    return out;
}

CString WordEllipsis(int word) {
    CString out;
    out.Format("%s...", GetWord(word));
    return out;
}

// False when no database is open.
bool FunctionGroupsOn() {
    const HostDatabase* database = CurrentDatabase();
    return database && database->Settings().FunctionGroupsInUse();
}

}  // namespace

// The chosen item's kind decides first. With no kind, the tree view shows the mode menu, while
// other views pick the menu from m_nMode. A mode in none of the cases shows nothing.
void CPickDlg::ShowItemMenu(const RECT* buttonRect) {
    switch (ClassifyChosenItem()) {
    case ItemKind::Zone: ShowZoneMenu(buttonRect, 0); return;
    case ItemKind::Location: ShowLocationMenu(buttonRect, 0); return;
    case ItemKind::DataSet: ShowDataFileMenu(buttonRect); return;
    case ItemKind::FunctionGroup: ShowFunctionGroupMenu(buttonRect, 0); return;
    case ItemKind::Function: ShowFunctionMenu(buttonRect, 0); return;
    case ItemKind::LookupTable: ShowLookupTableMenu(buttonRect, 0); return;
    case ItemKind::None: break;
    }
    if (m_nView == pick_view::kTree) {
        ShowModeMenu(buttonRect);
        return;
    }
    switch (m_nMode) {
    case kLookupTables: ShowLookupTableMenu(buttonRect, 0); break;
    case kFunctions: ShowFunctionMenu(buttonRect, 0); break;
    case kGroupsThenFunctions:
    // Both group modes share the group menu, and the three zone modes share the zone menu.
    case kFunctionGroups: ShowFunctionGroupMenu(buttonRect, 0); break;
    case kZones:
    case kZonesThenLocations:
    case kZonesLocationsDataSets: ShowZoneMenu(buttonRect, 0); break;
    case kLocations:
    case kLocationsDataSets: ShowLocationMenu(buttonRect, 0); break;
    default: break;
    }
}

void CPickDlg::TrackItemMenu(CMenu& menu, const RECT* rect) {
    // An empty menu is never shown. This happens, for example, when ShowZoneMenu has no item and
    // the user lacks edit rights.
    if (menu.GetMenuItemCount() <= 0) return;
    if (rect) {
        // From a button, the menu hangs with its right edge at the button's bottom-right corner.
        menu.TrackPopupMenu(TPM_RIGHTALIGN | TPM_LEFTBUTTON, rect->right, rect->bottom, this);
        return;
    }
    const DWORD position = ::GetMessagePos();
    // Otherwise it opens at the cursor position of the last message. The casts keep negative
    // coordinates from monitors left of or above the primary one.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, static_cast<short>(LOWORD(position)),
                        static_cast<short>(HIWORD(position)), this);
}

// An item counts only in a valid pick and only with non-empty text.
bool CPickDlg::PickHasItem(const char* text) const { return CurrentPick().valid && text && *text; }

void CPickDlg::ShowModeMenu(const RECT* rect) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    MenuFiller fill(menu);
    fill.Entry(kExpandAll, GetWord(2020));
    if (CanEditRecords()) {
        struct ModeEntry {
            int32_t mode;
            int word;
            UINT command;
        };
        // Each mode appears once, so at most one "new" entry is added: the one for the current
        // mode.
        static constexpr ModeEntry kEntries[] = {
            {kLookupTables, 1750, kNewLookupTable},
            {kFunctions, 1744, kNewFunctionInGroup},
            {kGroupsThenFunctions, 1747, kNewFunctionGroup},
            {kFunctionGroups, 1747, kNewFunctionGroup},
            {kZones, 1741, kNewZone},
            {kZonesThenLocations, 1741, kNewZone},
            {kZonesLocationsDataSets, 1741, kNewZone},
            {kLocations, 1737, kNewLocationInGroup},
            {kLocationsDataSets, 1737, kNewLocationInGroup},
        };
        fill.Separator();
        for (const ModeEntry& entry : kEntries) {
            if (entry.mode == m_nMode) fill.Entry(entry.command, GetWord(entry.word));
        }
    }
    TrackItemMenu(menu, rect);
}

void CPickDlg::ShowZoneMenu(const RECT* rect, int noItem) {
    // Nothing is shown outside edit mode.
    if (!m_bEditing) return;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    MenuFiller fill(menu);
    const CString code = CurrentPick().levels[0];
    const bool item = !noItem && PickHasItem(code);
    const bool canEdit = CanEditRecords();
    // Without edit rights the item gets only the single edit entry with word 1863. With them, its
    // word depends on RightGiven(1, 0), and delete follows.
    if (item && !canEdit) fill.Entry(kEditZone, WordWith(1863, code));
    if (item && canEdit) {
        fill.Entry(kEditZone, WordWith(RightGiven(1, 0) ? 1739 : 1863, code));
        fill.Entry(kDeleteZone, DeleteZoneText());
        fill.Separator();
    }
    if (canEdit) {
        fill.Entry(kNewZone, GetWord(1741));
        // New location is offered here only in the tree view.
        if (m_nView == pick_view::kTree) fill.Entry(kNewLocation, GetWord(1737));
    }
    TrackItemMenu(menu, rect);
}

void CPickDlg::ShowDataFileMenu(const RECT* rect) {
    if (!m_bEditing) return;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    MenuFiller fill(menu);
    // The data items are appended first, so they head the menu; delete is offered only when
    // CanDeleteData allows it.
    AddDataMenuItems(&menu);
    fill.Entry(kDataFileProperties, GetWord(1669));
    fill.Separator();
    fill.Entry(kEditFileComment, GetWord(1670));
    if (CanDeleteData()) fill.Entry(kDeleteDataFiles, DeleteDataFilesText());
    fill.Entry(kCopyDataFiles, GetWord(1848));
    TrackItemMenu(menu, rect);
}

void CPickDlg::ShowFunctionGroupMenu(const RECT* rect, int noItem) {
    if (!m_bEditing) return;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    MenuFiller fill(menu);
    const CString code = CurrentPick().levels[0];
    if (!noItem && PickHasItem(code)) {
        fill.Entry(kEditFunctionGroup, WordWith(1745, code));
        fill.Entry(kDeleteFunctionGroup, DeleteFunctionGroupText());
        fill.Separator();
    }
    fill.Entry(kNewFunctionGroup, GetWord(1747));
    if (m_nView == pick_view::kTree) fill.Entry(kNewFunction, GetWord(1744));
    TrackItemMenu(menu, rect);
}

void CPickDlg::ShowFunctionMenu(const RECT* rect, int noItem) {
    if (!m_bEditing) return;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    MenuFiller fill(menu);
    AddFunctionMenuItems(&menu);
    // The function ID is taken from level 1 when the database uses function groups, and from level
    // 0 otherwise.
    const CString id = CurrentPick().levels[FunctionGroupsOn() ? 1 : 0];
    const bool item = !noItem && PickHasItem(id);
    if (item) {
        fill.Entry(kEditFunction, WordWith(RightGiven(1, 7) ? 1742 : 1943, id));
        fill.Entry(kDeleteFunction, DeleteFunctionText());
        fill.Separator();
    }
    fill.Entry(kNewFunctionInGroup, GetWord(1744));
    fill.Separator();
    // One entry with one word: with an item it runs the update for that function, without one the
    // update for all functions.
    fill.Entry(item ? kGlobalFunctionUpdate : kGlobalFunctionUpdateAll, GetWord(1945));
    TrackItemMenu(menu, rect);
}

void CPickDlg::ShowLookupTableMenu(const RECT* rect, int noItem) {
    if (!m_bEditing) return;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    MenuFiller fill(menu);
    const CString id = CurrentPick().levels[0];
    if (!noItem && PickHasItem(id)) {
        fill.Entry(kEditLookupTable, WordWith(RightGiven(1, 5) ? 1748 : 1944, id));
        fill.Entry(kDeleteLookupTable, DeleteLookupTableText());
        fill.Separator();
    }
    fill.Entry(kNewLookupTable, GetWord(1750));
    TrackItemMenu(menu, rect);
}

// Unlike the other item menus, this one is also shown outside edit mode. There it holds only
// AddLocationMenuItems and the item entries.
void CPickDlg::ShowLocationMenu(const RECT* rect, int noItem) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    MenuFiller fill(menu);
    AddLocationMenuItems(&menu);
    const CString id = PickLocationId();
    const HostDatabase* database = CurrentDatabase();
    // An item must be a full location ID. With zone length 3 and number length 4, the ID needs 7
    // characters, so a zone code alone is no item. Without a database the length is -1, and
    // nothing is an item.
    const int idLength = database ? database->ZoneCodeLength() + database->LocationNumberLength() : -1;
    const bool item = !noItem && PickHasItem(id) && id.GetLength() == idLength;
    const bool canEdit = CanEditRecords();
    const bool mapView = m_nView == pick_view::kMap;
    if (item) {
        fill.Entry(kDisplayLastKnownParams, WordAndTextEllipsis(861, id));
        fill.Entry(kLocationPowerWindows, WordAndTextEllipsis(2054, id));
        // Show on map is offered only outside the map view, and only when the map has location
        // markers.
        if (!mapView && m_pMapContainer && m_pMapContainer->LocationMarkerCount() > 0) {
            fill.Entry(kShowLocationOnMap, GetWord(2057));
        }
        if (m_bEditing) fill.Separator();
    }
    if (m_bEditing) {
        CMenu setup;
        if (setup.CreatePopupMenu()) {
            MenuFiller entry(setup);
            // MayEditLocations picks the edit entry's word and gates delete. The new, save-as,
            // global-update and default entries need CanEditRecords instead.
            const bool mayEdit = MayEditLocations();
            if (item) {
                entry.Entry(kEditLocation, WordWith(mayEdit ? 1732 : 1862, id));
                entry.Entry(kSearchFunctionsForLocation, WordWith(1735, id));
                if (mayEdit) entry.Entry(kDeleteLocation, DeleteLocationText());
                entry.Separator();
            }
            if (canEdit && !mapView) entry.Entry(kNewLocationInGroup, GetWord(1737));
            if (item && canEdit) {
                entry.Entry(kSaveLocationAs, WordWith(1733, id));
                entry.Separator();
                entry.Entry(kGlobalLocationUpdate, GetWord(1738));
                entry.Entry(kSaveAsDefaultLocation, WordWith(1736, id));
            }
            menu.AppendSubMenu(setup, GetWord(2052));
        }
        fill.Separator();
        CMenu logger;
        if (logger.CreatePopupMenu()) {
            MenuFiller entry(logger);
            // Each logger entry sends the location's own command for an item, and the general
            // command without one.
            entry.Entry(item ? kLocationWizardDownload : kWizardDownload,
                        item ? WordAndTextEllipsis(1934, id) : WordEllipsis(1934));
            entry.Entry(item ? kLocationWizardUpload : kWizardUpload,
                        item ? WordAndTextEllipsis(1935, id) : WordEllipsis(1935));
            entry.Separator();
            entry.Entry(item ? kLocationAdvancedDownload : kAdvancedDownload,
                        item ? WordAndTextEllipsis(1936, id) : WordEllipsis(1936));
            menu.AppendSubMenu(logger, GetWord(2053));
        }
    }
    TrackItemMenu(menu, rect);
}
