// CFtpClient: the FTP kit's client, over WinInet's FTP functions. It offers what the remote
// fetch needs and no more: connect and log in, passive mode, change, create and read the
// remote folder, list the current folder by a wildcard pattern (name, folder flag, exact
// modification time, size), download a file, disconnect, and save the log of the last failed
// call as XML. Every call to the server runs within a time limit; a call that overruns drops
// the connection.
//
// How it stands on WinInet, and what Wine's WinInet (8.0) lacks:
// - Listing asks for MLSD through FtpCommand's data connection first (exact UTC times).
//   Wine's FtpCommand opens no data connection (it fails at once, sending nothing), so there
//   the listing is WinInet's own LIST parse, whose times are minutes at best (and a fixed noon
//   for older files); the client then asks MDTM per file (FtpCommand without data, the reply
//   read with InternetGetLastResponseInfo), which gives the time exact to the second.
// - Wine applies none of the timeout options to FTP, and closing a handle does not end a
//   blocked transfer: every call therefore runs on a worker thread that the client waits for
//   within its limit (a download's limit restarts while the local file grows); an overrun call
//   is left to end on its own and the connection is dropped.
// - WinInet matches listing patterns its own way (Wine without regard to case): the client
//   lists everything and matches the pattern itself, case-sensitive as the servers do.
// - WinInet fixes passive or active data connections when it connects, so a change of mode
//   while connected reconnects.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <string>
#include <vector>

#include "classlib/cstring.h"
#include "ftpkit/ftp_error_log.h"
#include "ftpkit/ftp_listing.h"

struct FtpCallArgs;
struct FtpCallResult;

// The client's time limits, in milliseconds.
struct FtpTimeouts {
    unsigned connectMs = 30000;       // opening the control connection and logging in
    unsigned replyMs = 60000;         // any other command, a listing included
    unsigned transferIdleMs = 60000;  // a download during which no byte arrives
};

class CFtpClient {
public:
    explicit CFtpClient(const FtpTimeouts& timeouts = FtpTimeouts());
    ~CFtpClient();
    CFtpClient(const CFtpClient&) = delete;
    CFtpClient& operator=(const CFtpClient&) = delete;

    // True while the control connection is open.
    bool IsConnected() const { return connection_ != nullptr; }
    // Closes the connection; false when there was none.
    bool Disconnect();

    // Kept for the next Connect.
    void SetHostname(const char* host) { host_ = host ? host : ""; }
    void SetPassword(const char* password) { password_ = password ? password : ""; }
    void SetUsername(const char* user) { user_ = user ? user : ""; }
    void SetPort(int port) { port_ = port; }

    // Kept only: no proxy method is ever selected, so the client always connects directly.
    void SetProxyPort(int port) { proxyPort_ = port; }
    void SetProxyHostname(const char* host) { proxyHost_ = host ? host : ""; }
    void SetProxyUsername(const char* user) { proxyUser_ = user ? user : ""; }
    void SetProxyPassword(const char* password) { proxyPassword_ = password ? password : ""; }

    // Opens the control connection and logs in; true only when both succeeded. A port outside
    // 1-65535 means the standard port 21.
    bool Connect();
    // Passive (true, the default) or active data connections for the transfers that follow.
    // Set before Connect it takes effect with the connection; a change while connected opens
    // the connection again in the new mode and returns to the same remote folder.
    void SetPassive(bool passive);

    bool ChangeRemoteDir(const char* folder);
    bool CreateRemoteDir(const char* folder);
    // The server's current folder (normally with a leading '/'); empty when it cannot be read.
    CString GetCurrentRemoteDir();

    // The wildcard pattern ('*', '?', case-sensitive) of the next listing; each call makes
    // the next GetDirCount list the current remote folder afresh.
    void SetListPattern(const char* pattern);
    // The number of entries of the current folder, files and folders, whose names match the
    // pattern; -1 when the folder could not be listed (an empty folder gives 0).
    int GetDirCount();
    // The entries' properties, by index from 0; an index outside the listing gives an empty
    // name, false, a zero time or 0.
    CString GetFilename(int index);
    bool GetIsDirectory(int index);
    // The modification time as the server keeps it, exact to the second where the server
    // tells (MLSD or MDTM, both UTC); false for an index outside the listing.
    bool GetLastModifiedTime(int index, SYSTEMTIME& time);
    // The size on its low 32 bits.
    int GetSize(int index);

    // Downloads a file of the current remote folder to a local path (replacing what is
    // there); true only when the whole file was stored. After a failure no file is left at
    // the local path.
    bool GetFile(const char* remoteName, const char* localPath);

    // Writes the log of the last failed call as XML (UTF-8) to the file, replacing it. The
    // log never holds the password or the proxy password. False when it cannot be written.
    bool SaveLastError(const char* path) const;

private:
    // Runs a blocking call on the connection within a limit (for a download, the limit
    // restarts while the local file grows); records a failure in the error log. An overrun
    // drops the connection.
    using FtpCall = bool (*)(HINTERNET, const FtpCallArgs&, FtpCallResult&);
    bool Exchange(const char* operation, const FtpCallArgs& args, unsigned limitMs, FtpCallResult& result,
                  FtpCall call);
    bool List();
    const FtpListEntry* Entry(int index);
    void Fail(const char* operation, const std::string& argument, DWORD error, const std::string& reply,
              const std::string& note);
    void DropConnection();
    FtpLogContext Context() const;

    FtpTimeouts timeouts_;
    std::string host_, user_, password_;
    int port_ = 21;
    bool passive_ = true;
    std::string proxyHost_, proxyUser_, proxyPassword_;
    int proxyPort_ = 0;

    HINTERNET internet_ = nullptr;
    HINTERNET connection_ = nullptr;
    bool connectedPassive_ = true;
    bool mlsdRefused_ = false;  // MLSD cannot be had on this connection: list with LIST
    bool mdtmRefused_ = false;  // the server does not know MDTM: keep the listing's times

    std::string pattern_ = "*";
    bool listed_ = false;
    bool listOk_ = false;
    std::vector<FtpListEntry> entries_;

    CFtpErrorLog errorLog_;
};
