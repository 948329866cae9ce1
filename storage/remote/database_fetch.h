// The remote fetch that opening a database of the data folder runs when the host's settings
// name a remote site: connect, download every file of the database, disconnect, asking the
// user to retry when the connection or the download fails, and offering to switch FTP off.
// The session is reached through a small interface, so tests drive the dialog flow with a
// session of their own.
#pragma once

#include <functional>
#include <memory>

#include "classlib/cstring.h"

class HostDatabase;

// The two results the fetch relies on, and the end of each attempt.
class DatabaseFetchSession {
public:
    virtual ~DatabaseFetchSession() = default;
    // True when connected, logged in and inside the remote root.
    virtual bool Connect() = 0;
    // True when every file "<name>.???" of the remote root is current in `folder`.
    virtual bool DownloadDatabase(const char* folder, const char* name) = 0;
    virtual void Disconnect() = 0;
};

using FetchSessionFactory = std::function<std::unique_ptr<DatabaseFetchSession>(const HostDatabase& database)>;

// What the FTP session is built from, taken from the settings block.
struct FetchSessionSettings {
    CString host;
    CString user;
    CString password;
    CString remoteFolder;  // the FTP root followed by the site subfolder
    bool passive = false;  // settings byte 34037 equal to 1
    int port = 0;
};
FetchSessionSettings FetchSettingsOf(const HostDatabase& database);

// Installs a session factory for the life of this object (tests); the previous one comes back
// after. Without one the fetch uses the FTP session built from the settings.
class ScopedFetchSessionFactory {
public:
    explicit ScopedFetchSessionFactory(FetchSessionFactory factory);
    ~ScopedFetchSessionFactory();
    ScopedFetchSessionFactory(const ScopedFetchSessionFactory&) = delete;
    ScopedFetchSessionFactory& operator=(const ScopedFetchSessionFactory&) = delete;

private:
    FetchSessionFactory previous_;
};

// Fetches the files of database `name` into `folder`. A failed download asks word 735
// (Retry, Cancel); a failed connection asks word 736 (Retry, Cancel), and after Cancel word 737
// (Yes, No), where Yes switches FTP off in the settings (byte 34036 := 1). Each attempt ends
// with a disconnect. The boxes are captioned with the module's name. `beforeDownload`, when
// given, runs once connected, before each download that may replace files in `folder`.
void FetchDatabaseFiles(HostDatabase& database, const char* folder, const char* name,
                        const std::function<void()>& beforeDownload = {});
