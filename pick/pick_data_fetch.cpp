// CPickDlg: fetching an accepted location's data files from the remote site (when the settings
// name one and FTP is on), behind the variant's please-wait box; a failed download offers Retry
// or Cancel. The fetch never changes whether the pick was accepted.
#include "pick/pick_dlg.h"

#include <memory>

#include "classlib/message_box.h"
#include "storage/ftp_session.h"
#include "storage/host_database.h"
#include "storage/location_rules.h"

namespace {

constexpr char kSynchronisingData[] = "<Synchronising Data - Please Wait>";
constexpr char kDownloadFailedText[] = "<FTP Download failed on some or all files.>";
constexpr char kDownloadFailedCaption[] = "<FTP Download Failed>";
constexpr int kDataSetIdLength = 5;

}  // namespace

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
    // "R" and the ID; the zone folder keeps the zone code and pads the rest with '_'.
    const CString locationFolder = "R" + locationId;
    CString zoneFolder = locationFolder;
    for (int i = codeLength + 1; i < zoneFolder.GetLength(); ++i) zoneFolder.SetAt(i, '_');

    std::unique_ptr<CFtpSession> session = CreateFtpSession(*database);
    for (;;) {
        ShowStatus(kSynchronisingData);
        if (!session->Connect()) {
            HideStatus();
            session->Disconnect();
            return;
        }
        const int ok = session->DownloadDataSet(dataSetName, zoneFolder, locationFolder, localFolder);
        HideStatus();
        int answer = IDCANCEL;
        if (!ok) answer = ShowMessageBox(m_hWnd, kDownloadFailedText, kDownloadFailedCaption, MB_RETRYCANCEL);
        session->Disconnect();
        if (ok || answer != IDRETRY) return;
    }
}
