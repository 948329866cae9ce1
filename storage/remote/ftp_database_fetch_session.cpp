#include "storage/remote/ftp_database_fetch_session.h"

#include "storage/remote/ftp_session.h"

namespace {

class FtpDatabaseFetchSession : public DatabaseFetchSession {
public:
    explicit FtpDatabaseFetchSession(std::unique_ptr<CFtpSession> session) : session_(std::move(session)) {}

    bool Connect() override { return session_->Connect() == 1; }
    bool DownloadDatabase(const char* folder, const char* name) override {
        return session_->DownloadDatabase(folder, name) == 1;
    }
    void Disconnect() override { session_->Disconnect(); }

private:
    std::unique_ptr<CFtpSession> session_;
};

}  // namespace

std::unique_ptr<DatabaseFetchSession> MakeFtpDatabaseFetchSession(const HostDatabase& database) {
    return std::make_unique<FtpDatabaseFetchSession>(CreateFtpSession(database));
}
