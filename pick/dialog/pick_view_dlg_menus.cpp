// CPickViewDlg: the Views and Tools buttons with their popups, the tooltips of the controls,
// and the nested location pick that the map starts to place a location.
#include "pick/dialog/pick_view_dlg.h"

#include "classlib/cmenu.h"
#include "classlib/cwin_app.h"
#include "pick/helpers/dialog_helpers.h"
#include "pick/entry/pick_dialog_factory.h"
#include "resources/resource_ids.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/location_database.h"
#include "storage/hostside/word_table.h"

namespace {

constexpr int kToolTipBuffer = 80;  // the request's own text buffer

struct ViewEntry {
    int view;
    int word;
    UINT command;
};
// Each entry pairs a view with its menu caption word and the command the menu sends; the table's
// order is the menu's order.
constexpr ViewEntry kViewEntries[] = {
    {pick_view::kList, 1751, 3006},
    {pick_view::kDetails, 1753, 3008},
    {pick_view::kTree, 1752, 3011},
    {pick_view::kMap, 2013, 5043},
};

}  // namespace

void CPickViewDlg::OnViewsButton() {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    for (const ViewEntry& entry : kViewEntries) {
        int view = entry.view;
        // The view is copied, so IsViewAllowed with apply 0 leaves the table alone. Views that are
        // not allowed are left out, and the current view is checked.
        if (!IsViewAllowed(&view, 0)) continue;
        menu.AppendMenu(MF_STRING | (entry.view == m_nView ? MF_CHECKED : MF_UNCHECKED), entry.command,
                        GetWord(entry.word));
    }
    const CRect button = m_ViewsButton.GetWindowRect();
    // The menu's right edge lines up with the button's bottom-right corner, and the chosen command
    // is sent to this dialog.
    menu.TrackPopupMenu(TPM_RIGHTALIGN | TPM_LEFTBUTTON, button.right, button.bottom, this);
}

void CPickViewDlg::OnToolsButton() {
    const CRect button = m_ToolsButton.GetWindowRect();
    // In the map view, Tools opens the map container's menu instead of ShowItemMenu.
    if (m_nView == pick_view::kMap) {
        if (m_pMapContainer) m_pMapContainer->ShowToolsMenu(button);
        return;
    }
    ShowItemMenu(&button);
}

BOOL CPickViewDlg::OnToolTipText(NMHDR* header, LRESULT* result) {
    auto* request = reinterpret_cast<NMTTDISPINFOA*>(header);
    // Only requests that name the control by its window handle are answered; all others go to
    // default handling.
    if (!(request->uFlags & TTF_IDISHWND)) return FALSE;
    CString text;
    switch (::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom))) {
    // Up's tip differs between the map view and the other views.
    case IDC_PICK_UP: text = GetWord(m_nView == pick_view::kMap ? 2040 : 1673); break;
    case IDC_PICK_NEW:
        if (const char* caption = GetNewItemText()) text = caption;
        break;
    case IDC_PICK_DELETE: GetDeleteItemText(text); break;
    case IDC_PICK_ZOOM_OUT: text = GetWord(2042); break;
    case IDC_PICK_ZOOM_IN: text = GetWord(2041); break;
    case IDC_PICK_VIEWS: text = GetWord(1674); break;
    case IDC_PICK_TOOLS: text = GetWord(1675); break;
    // The map chooser gets an empty tip.
    case IDC_PICK_MAP_CHOOSER: break;
    case IDC_PICK_TABS: GetTabTipText(TabIndexAtCursor(m_Tabs), text); break;
    default: return FALSE;
    }
    ::lstrcpynA(request->szText, text, kToolTipBuffer);
    request->lpszText = request->szText;
    request->hinst = GetResourceHandle();
    *result = 0;
    return TRUE;
}

LRESULT CPickViewDlg::OnPlaceLocation() {
    // Without a map container nothing is placed; the message returns 1 in every case.
    if (!m_pMapContainer) return 1;
    const HostDatabase* database = CurrentDatabase();
    const CString dataFolder = database ? database->DataFolder() : CString();
    PickDialogArgs args;
    args.caption = GetWord(2038);
    args.imageList = m_pImageList;
    args.folder = dataFolder;
    std::unique_ptr<PickCallDialog> nested = MakePickDialog(PickVariant::Location, args);
    if (!nested) return 1;
    CPickViewDlg& frame = nested->Frame();
    // The nested dialog loses the map view before it runs, and IsViewAllowed with apply 1 replaces
    // its view if it was the map.
    frame.m_bMapAllowed = 0;
    frame.IsViewAllowed(&frame.m_nView, 1);  // a map view gives way to the settings' fallback view
    nested->ClearItemActions();
    if (frame.DoModal() == IDOK) {
        // The location id is result 0 followed directly by result 2.
        const CString id = nested->ResultText(0) + nested->ResultText(2);
        std::unique_ptr<LocationDatabase> locations = OpenLocationDatabase(dataFolder, false);
        LocationRecord record;
        // A location is placed only when the database opened and ReadLocation returned 0.
        if (locations && locations->ReadLocation(id, record) == 0) {
            m_pMapContainer->PlaceLocation(id, record.Name(), record.LoggerType());
        }
        // The database is closed whenever it was opened, whether or not the read succeeded.
        if (locations) CloseLocationDatabase(*locations);
    }
    return 1;
}
