// CPickDlg: what the dialog takes from the remote site. The location database's version and key
// lengths are read once as the dialog starts (the database fetched from the remote site first
// when the settings name one and FTP is on); a database that is not of the current version makes
// the dialog read-only. An accepted location's data files are fetched behind the variant's
// please-wait box; a failed download offers Retry or Cancel. The fetch never changes whether the
// pick was accepted.
#include "pick/dialog/pick_dlg.h"

#include <memory>

#include "classlib/message_box.h"
#include "classlib/cwait_cursor.h"
#include "storage/locations/location_database.h"
#include "storage/remote/ftp_session.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/location_rules.h"

namespace {

constexpr char kSynchronisingData[] = "<Synchronising Data - Please Wait>";
constexpr char kDownloadFailedText[] = "<FTP Download failed on some or all files.>";
constexpr char kDownloadFailedCaption[] = "<FTP Download Failed>";
constexpr int kDataSetIdLength = 5;
constexpr char kSynchronisingDatabase[] = "<Synchronising Database - Please Wait>";

// The remote zone folder of a location: "R" and the ID with the characters after the zone
// code made '_' (the zone code padded to 7 characters).
CString RemoteZoneFolder(const CString& locationId, int codeLength) {
    CString zoneFolder = "R" + locationId;
    for (int i = codeLength + 1; i < zoneFolder.GetLength(); ++i) zoneFolder.SetAt(i, '_');
    return zoneFolder;
}

}  // namespace

void CPickDlg::FetchWithRetry(const std::function<int(CFtpSession&)>& download) {
    const HostDatabase* database = CurrentDatabase();
    if (!database) return;
    std::unique_ptr<CFtpSession> session = CreateFtpSession(*database);
    for (;;) {
        ShowStatus(kSynchronisingData);
        if (!session->Connect()) {
            HideStatus();
            session->Disconnect();
            return;
        }
        const int ok = download(*session);
        HideStatus();
        int answer = IDCANCEL;
        if (!ok) answer = ShowMessageBox(m_hWnd, kDownloadFailedText, kDownloadFailedCaption, MB_RETRYCANCEL);
        session->Disconnect();
        if (ok || answer != IDRETRY) return;
    }
}

void CPickDlg::FetchLocationDataFiles(const char* code1, const char* code2, const char* dataSetId) {
    const HostDatabase* database = CurrentDatabase();
    if (!database || !database->UseFtp()) return;
    const int codeLength = database->ZoneCodeLength();
    const CString locationId = CString(code1) + CString(code2);
    // Only well-formed codes from the tree name a local or a remote folder.
    if (!IsValidIdText(code1, codeLength) || !IsValidLocationId(locationId)) return;
    const CString dataSetName = dataSetId ? CString(dataSetId).Left(kDataSetIdLength) : CString("?????");
    if (dataSetId && !IsValidIdText(dataSetName, kDataSetIdLength)) return;

    CString zoneCode(code1);
    CString number(code2);
    CString localFolder;
    if (!DataLocationFolderPath(&zoneCode, &number, nullptr, localFolder)) return;
    const CString locationFolder = "R" + locationId;
    const CString zoneFolder = RemoteZoneFolder(locationId, codeLength);
    FetchWithRetry([&](CFtpSession& session) {
        return session.DownloadDataSet(dataSetName, zoneFolder, locationFolder, localFolder);
    });
}

void CPickDlg::FetchLocationHeaders(const CString& locationId, const CString& localFolder) {
    const HostDatabase* database = CurrentDatabase();
    if (!database || !database->UseFtp() || !IsValidLocationId(locationId)) return;
    const CString locationFolder = "R" + locationId;
    const CString zoneFolder = RemoteZoneFolder(locationId, database->ZoneCodeLength());
    FetchWithRetry(
        [&](CFtpSession& session) { return session.DownloadHeaders(zoneFolder, locationFolder, localFolder); });
}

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
