// The remote fetch that opening a database of the data folder runs when the host's settings
// name a remote site: connect, download every file of the database, disconnect, asking the
// user to retry when the connection or the download fails, and offering to switch FTP off.
// The session is reached through a small interface, so tests drive the dialog flow with a
// session of their own.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "classlib/cstring.h"
#include "storage/remote/fetch_swap_record.h"

class HostDatabase;

// What a download of a database's files did to the local copies.
enum class DatabaseDownload {
    Current,   // every file was current already: nothing was replaced
    Replaced,  // new files replaced local ones, and now every file is current
    Failed,    // some file could not be fetched or put in place (then none was: the local files are
               // as they were), or the replacement was refused
};

// Begins the replacement: writes the swap's record (fetch_swap.h), naming `renames`, the renames
// (names in the folder, in the order they will be made) the caller is about to make to get ready.
// True once the record is on the disk; only then may the caller make them.
using BeginReplacement = std::function<bool(const std::vector<fetchswap::Rename>& renames)>;

// Asked once by a download about to replace local files of the database, before the first of
// them is replaced, with the names of all the files it will replace ("<name>.idx", ...). True
// lets the replacement go on; false replaces nothing and fails the download. A caller that
// renames files to get ready calls `begin` with those renames first and makes them only when it
// returned true: whichever of them it made is renamed back, last first, when the replacement
// then does not happen (refused after all, a file cannot be put in place, or a fetch killed
// during it is settled by rolling back), so that a kill at any moment leaves nothing renamed that
// no record names.
using BeforeReplacingFiles = std::function<bool(const std::vector<CString>& fileNames, const BeginReplacement& begin)>;

// What the fetch relies on: the connection, what the download did, and the end of each attempt.
class DatabaseFetchSession {
public:
    virtual ~DatabaseFetchSession() = default;
    // True when connected, logged in and inside the remote root.
    virtual bool Connect() = 0;
    // Makes every file "<name>.???" of the remote root current in `folder`. `beforeReplacing`
    // (when given) is asked before local files are replaced, and never when none are.
    virtual DatabaseDownload DownloadDatabase(const char* folder, const char* name,
                                              const BeforeReplacingFiles& beforeReplacing) = 0;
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
// with a disconnect. The boxes are captioned with the module's name. `beforeReplacing` goes to
// each download (see DatabaseFetchSession). The last download's result; Failed also when no
// download ran (no session, or the user gave up at the connection).
DatabaseDownload FetchDatabaseFiles(HostDatabase& database, const char* folder, const char* name,
                                    const BeforeReplacingFiles& beforeReplacing = {});
