/*
 * Lists the current database's locations in a two-column list, with the ID and its logger-type
 * icon, then the name. The locations appear in the order the location records are walked. With
 * zones in use, only IDs that start with the zone filter, cut to the zone code length, are listed.
 * RunLocationsListDialog shows it modally and returns nothing.
 */
#include "pick/tools/locations_list_dlg.h"

#include <memory>

#include "classlib/cdata_exchange.h"
#include "classlib/cimage_list.h"
#include "resources/resource_ids.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/location_database.h"
#include "storage/loggerdata/logger_types.h"
#include "storage/recdb/record_database.h"

namespace {

constexpr int kWordCaption = 1760;
constexpr int kWordCancel = 1;
constexpr int kWordId = 119;
constexpr int kWordName = 1324;
constexpr int kTypeIconFlag = 1;

}  // namespace

CViewLocationsListDlg::CViewLocationsListDlg(const char* zoneCodeFilter, CImageList* images, CWnd* parent)
    : CDialog(IDD_LOCATIONS_LIST, parent), m_pImages(images), m_strZoneFilter(zoneCodeFilter) {}

CViewLocationsListDlg::~CViewLocationsListDlg() = default;

void CViewLocationsListDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LOCATIONS_LIST, m_cList);
}

BOOL CViewLocationsListDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetWord(kWordCaption));
    SetDlgItemText(IDCANCEL, GetWord(kWordCancel));
    const int width = m_cList.GetClientRect().Width();
    // The columns take four and seven twelfths of the client width; for example, 360 pixels give
    // 120 and 210, leaving a twelfth free.
    m_cList.InsertColumn(0, GetWord(kWordId), LVCFMT_LEFT, width * 4 / 12);
    m_cList.InsertColumn(1, GetWord(kWordName), LVCFMT_LEFT, width * 7 / 12);
    m_cList.DeleteAllItems();
    m_cList.SetExtendedStyle(m_cList.GetExtendedStyle() | LVS_EX_SUBITEMIMAGES);
    // The template shares image lists: the caller's list outlives this one.
    m_cList.SetImageList(m_pImages ? m_pImages->GetSafeHandle() : nullptr, LVSIL_SMALL);
    FillList();
    return TRUE;
}

void CViewLocationsListDlg::FillList() {
    const HostDatabase* host = CurrentDatabase();
    // Without a current database the list stays empty.
    if (!host) return;
    const bool byZone = host->ZonesInUse();
    // Only as many filter characters as a zone code has are compared: filter "AB12" with a code
    // length of 2 keeps IDs starting "AB". An empty filter keeps every ID.
    const CString prefix = m_strZoneFilter.Left(host->ZoneCodeLength());
    // Redraw is off during the fill and turned back on after the database is closed, so the list
    // repaints once.
    m_cList.SetRedraw(FALSE);
    auto locations = OpenLocationDatabase(host->DataFolder(), true);
    auto record = std::make_unique<LocationRecord>();
    // The walk goes on while FirstLocation or NextLocation answers kWalkRecord; any other answer
    // ends it.
    for (int more = locations->FirstLocation(*record); more == kWalkRecord; more = locations->NextLocation(*record)) {
        const CString id = record->Id();
        if (byZone && id.Left(prefix.GetLength()) != prefix) continue;
        const int row =
            m_cList.InsertItem(m_cList.GetItemCount(), id, LoggerTypeIcon(record->LoggerType(), kTypeIconFlag));
        // A failed insert (-1) skips the name.
        if (row >= 0) m_cList.SetItemText(row, 1, record->Name());
    }
    locations->Close();
    m_cList.SetRedraw(TRUE);
}

void RunLocationsListDialog(const char* zoneCodeFilter, CImageList* images, CWnd* parent) {
    CViewLocationsListDlg dialog(zoneCodeFilter, images, parent);
    dialog.DoModal();
}
