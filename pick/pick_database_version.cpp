// CPickDlg: the location database's version and key lengths, read once as the dialog starts
// (fetched from the remote site first when the settings name one and FTP is on). A database
// that is not of the current version makes the dialog read-only.
#include "pick/pick_dlg.h"

#include <memory>

#include "classlib/cwait_cursor.h"
#include "storage/host_database.h"
#include "storage/location_database.h"

namespace {

constexpr char kSynchronisingDatabase[] = "<Synchronising Database - Please Wait>";

}  // namespace

void CPickDlg::ReadDatabaseVersion() {
    CWaitCursor wait;
    const HostDatabase* database = CurrentDatabase();
    if (database && database->UseFtp()) ShowStatus(kSynchronisingDatabase);
    std::unique_ptr<LocationDatabase> locations = OpenLocationDatabase(m_pszFolder, true);
    int zoneCodeLength = 0;
    int numberLength = 0;
    locations->ReadHeader(zoneCodeLength, numberLength);
    m_nDbVersion = locations->StoredVersion();
    const int current = locations->CurrentVersion();
    m_nZoneCodeLength = static_cast<int8_t>(zoneCodeLength);
    m_nNumberLength = static_cast<int8_t>(numberLength);
    CloseLocationDatabase(*locations);
    HideStatus();
    // Below the current version (or unreadable) and above it alike: writes would fail.
    m_bReadOnly = m_nDbVersion != current ? 1 : 0;
}
