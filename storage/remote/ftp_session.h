// CFtpSession: one session of the remote fetch with the site's FTP server. It connects and logs
// in, walks the remote tree (root, then zone and location folders, made when missing), and
// downloads the files that match a pattern into a local folder, skipping those whose
// FTPTIME- stamp and size still agree with the listing. A file is fetched under a temporary
// name and replaces the old copy only once complete. The files of a database wait until all of
// them have arrived and then replace their old copies all or none (fetch_swap.h), so a failed
// fetch, one whose new files cannot all be put in place, and one killed on the way all keep the
// last good copy whole; the caller may still refuse the replacement just before it begins.
// Only plain names that match the pattern, and none of the fetch's own, ever become local paths.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "classlib/cstring.h"
#include "ftpkit/ftp_client.h"
#include "storage/remote/database_fetch.h"
#include "storage/remote/fetch_swap_record.h"

class HostDatabase;

class CFtpSession {
public:
    static constexpr int kSweeps = 5;         // listings per download
    static constexpr int kTriesPerFile = 10;  // transfers of one file per sweep
    static constexpr int kDatabaseDownloads = 5;
    static constexpr const char* kConnectErrorLog = "FTPConnectError.xml";
    static constexpr const char* kPartPrefix = kFetchPartPrefix;  // a download in progress, or waiting

    // The texts are copied. `proxyRecord` is the host's 117-byte ProxySettings record (or null),
    // not owned, read again at every connect. `timeouts` go to each new FTP client.
    CFtpSession(const char* host, const char* user, const char* password, const char* remoteRoot, bool passive,
                const uint8_t* proxyRecord, int port, const FtpTimeouts& timeouts = FtpTimeouts());
    ~CFtpSession();
    CFtpSession(const CFtpSession&) = delete;
    CFtpSession& operator=(const CFtpSession&) = delete;

    // 1 connected, logged in and inside the remote root; 0 failed. A failed connect or login
    // leaves the client's error log in "FTPConnectError.xml" in the current folder. A session
    // still connected is disconnected first.
    int Connect();
    // Disconnects and deletes the FTP client; nothing when there is none.
    void Disconnect();
    // Enters a folder relative to the current one, creating it when it cannot be entered;
    // an empty text succeeds at once. 1 entered, 0 failed.
    int ChangeDir(const char* folder);
    // Returns to the remote root: to the server's own name of the folder that Connect entered
    // (so a root given relative to the login folder is found too); without one, climbs at most
    // three levels until the current remote folder is the remote root (leading and trailing '/'
    // ignored on both sides). 1 there, 0 not.
    int GoToRoot();
    // Fetches every file of the current remote folder that matches the pattern into the local
    // folder (made when missing), in up to 5 sweeps. 1 every matching file is current, 0 some
    // file could not be fetched or the folder could not be listed.
    int Download(const char* pattern, const char* localFolder);
    // The files "<name>.???" of the remote root; up to 5 downloads until one succeeds. The new
    // files wait under temporary names until every file of the database has arrived and only
    // then replace the old copies, all or none (fetch_swap.h), and get their stamps. After a
    // failure (a download, or a file that cannot be put in place) the old copies and their
    // stamps are as they were, the temporary files are deleted (or kept for the settle while the
    // swap's record stands) and the result is 0. When some have arrived, `beforeReplacing` (when
    // given) is asked first, once, with their names and the swap's start (database_fetch.h);
    // when it refuses, they are deleted as after a failure, and whatever it renamed after the
    // start is renamed back. A replacement that a killed fetch left unfinished in the folder is
    // settled first; while it cannot be, nothing is fetched and the result is 0.
    int DownloadDatabase(const char* localFolder, const char* databaseName,
                         const BeforeReplacingFiles& beforeReplacing = {});
    // The header files of a location: "*.??h", then (only when that succeeded) "*.??H".
    int DownloadHeaders(const char* zoneFolder, const char* locationFolder, const char* localFolder);
    // The files of one data set (or of every set); 0 when a folder could not be entered.
    int DownloadDataSet(const char* dataSetName, const char* zoneFolder, const char* locationFolder,
                        const char* localFolder);

    // The listing pattern of a data set: a 12-character header name keeps its first five
    // characters and its '.' ("A0012001.03H" gives "A0012???.???"), a 5-character set name
    // gets "???.???" appended, any other name is used as it is.
    static CString DataSetPattern(const char* dataSetName);

private:
    // A downloaded file waiting to replace its old copy.
    struct Staged {
        CString name;
        CString partPath;
        CString localPath;
        CString stampPath;
        bool timed = false;
        uint32_t stampHigh = 0;
        uint32_t stampLow = 0;
    };

    int EnterLocation(const char* zoneFolder, const char* locationFolder);
    // Replaces the old copies by the staged files all or none and writes their stamps, once
    // `beforeReplacing` agreed; false when it refused or the files could not all be replaced
    // (then none was, and no stamp changed).
    bool CommitStaged(const CString& localFolder, const CString& databaseName,
                      const BeforeReplacingFiles& beforeReplacing);
    void DiscardStaged();
    bool Sweep(const CString& pattern, const CString& localFolder);
    bool FetchEntry(int index, const CString& pattern, const CString& localFolder);

    std::unique_ptr<CFtpClient> client_;
    CString rootFolder_;          // the server's name of the root, as Connect found it
    bool staging_ = false;        // while a database is fetched
    std::vector<Staged> staged_;  // its files that have arrived
    CString host_;
    CString user_;
    CString password_;
    CString remoteRoot_;
    bool passive_;
    int port_;
    const uint8_t* proxyRecord_;
    FtpTimeouts timeouts_;
};

// A session built from the settings of the host's database object: host, user and password
// (settings texts 33583, 33805, 33856), the remote root (FTP root + site subfolder), passive
// (settings byte 34037 == 1), the proxy record (settings position 49753) and the port (settings
// int 34074).
std::unique_ptr<CFtpSession> CreateFtpSession(const HostDatabase& database);
