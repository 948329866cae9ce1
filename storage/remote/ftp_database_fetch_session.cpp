/*
 * Adapts CFtpSession to the DatabaseFetchSession interface, turning its 1/0 results into bool and
 * DatabaseDownload values. A wrapped callback lets DownloadDatabase tell a replaced database from
 * one already current.
 */
#include "storage/remote/ftp_database_fetch_session.h"

#include "storage/remote/ftp_session.h"

namespace {

class FtpDatabaseFetchSession : public DatabaseFetchSession {
public:
    explicit FtpDatabaseFetchSession(std::unique_ptr<CFtpSession> session) : session_(std::move(session)) {}

    bool Connect() override { return session_->Connect() == 1; }
    DatabaseDownload DownloadDatabase(const char* folder, const char* name,
                                      const BeforeReplacingFiles& beforeReplacing) override {
        // The session asks only when it is about to replace files: an agreed replacement is what
        // tells a current copy from a replaced one.
        bool replacing = false;
        // This wrapper is always passed on, so the session always asks before a swap, and the
        // answer is yes when no caller callback is given. A refusal makes the inner download
        // return 0, which is reported as Failed.
        const BeforeReplacingFiles ask = [&](const std::vector<CString>& names, const BeginReplacement& begin) {
            replacing = !beforeReplacing || beforeReplacing(names, begin);
            return replacing;
        };
        if (session_->DownloadDatabase(folder, name, ask) != 1) return DatabaseDownload::Failed;
        // When nothing new arrived, ask is never called, so a successful download reads as
        // Current.
        return replacing ? DatabaseDownload::Replaced : DatabaseDownload::Current;
    }
    void Disconnect() override { session_->Disconnect(); }

private:
    std::unique_ptr<CFtpSession> session_;
};

}  // namespace

std::unique_ptr<DatabaseFetchSession> MakeFtpDatabaseFetchSession(const HostDatabase& database) {
    return std::make_unique<FtpDatabaseFetchSession>(CreateFtpSession(database));
}
