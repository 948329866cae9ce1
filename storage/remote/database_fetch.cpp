/*
 * Builds a fetch session from the installed factory, or the FTP session when none is installed,
 * and runs connect, download and disconnect in a loop that the user's answers steer. The installed
 * factory is a function-local static that ScopedFetchSessionFactory swaps out and puts back, so
 * nested scopes must end in reverse order. FetchSettingsOf copies the connection fields from the
 * host database's settings.
 */
#include "storage/remote/database_fetch.h"

#include <windows.h>

#include "classlib/message_box.h"
#include "storage/remote/ftp_database_fetch_session.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"

namespace {

constexpr int kWordDownloadFailed = 735;
constexpr int kWordConnectFailed = 736;
constexpr int kWordWorkOffline = 737;

FetchSessionFactory& InstalledFactory() {
    static FetchSessionFactory factory;
    return factory;
}

int Ask(int word, UINT buttons) { return ShowMessageBox(GetActiveWindow(), GetWord(word), nullptr, buttons); }

}  // namespace

FetchSessionSettings FetchSettingsOf(const HostDatabase& database) {
    const HostSettings& settings = database.Settings();
    FetchSessionSettings s;
    s.host = settings.FtpHost();
    s.user = settings.FtpUser();
    s.password = settings.FtpPassword();
    s.remoteFolder = database.FtpRemoteFolder();
    // Passive only for the exact value 1; any other value, such as 2, gives active mode.
    s.passive = settings.PassiveFtp() == 1;
    s.port = settings.FtpPort();
    return s;
}

ScopedFetchSessionFactory::ScopedFetchSessionFactory(FetchSessionFactory factory)
    : previous_(std::move(InstalledFactory())) {
    InstalledFactory() = std::move(factory);
}

ScopedFetchSessionFactory::~ScopedFetchSessionFactory() { InstalledFactory() = std::move(previous_); }

DatabaseDownload FetchDatabaseFiles(HostDatabase& database, const char* folder, const char* name,
                                    const BeforeReplacingFiles& beforeReplacing) {
    const FetchSessionFactory& factory = InstalledFactory();
    std::unique_ptr<DatabaseFetchSession> session = factory ? factory(database) : MakeFtpDatabaseFetchSession(database);
    if (!session) return DatabaseDownload::Failed;
    for (;;) {
        if (session->Connect()) {
            const DatabaseDownload result = session->DownloadDatabase(folder, name, beforeReplacing);
            session->Disconnect();
            // Current or Replaced returns at once; Failed returns unless the user picks Retry,
            // which starts a fresh connect.
            if (result != DatabaseDownload::Failed || Ask(kWordDownloadFailed, MB_RETRYCANCEL) != IDRETRY) {
                return result;
            }
        } else {
            session->Disconnect();
            if (Ask(kWordConnectFailed, MB_RETRYCANCEL) == IDRETRY) continue;
            // Either answer still returns Failed; Yes only records offline in the settings.
            if (Ask(kWordWorkOffline, MB_YESNO) == IDYES) database.Settings().SetFtpOffline(1);
            return DatabaseDownload::Failed;
        }
    }
}
