// CFtpErrorLog: the FTP client's record of its last failed call (what was asked, of which
// server, and what went wrong), and its XML form, saved as the client's error log. The XML
// never holds a secret: every text passes through a scrub of the password and proxy password.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The connection a call belonged to, as far as it may be shown.
struct FtpLogContext {
    std::string host;
    int port = 0;
    std::string user;
    bool passive = true;
    std::string proxyHost;
    int proxyPort = 0;
    std::string proxyUser;
};

struct FtpFailure {
    std::string operation;    // the client's operation, e.g. "Connect", "GetFile"
    std::string argument;     // its folder, name or path, when it has one
    DWORD error = 0;          // the Windows or WinInet error code, 0 when there is none
    std::string serverReply;  // the server's last reply, when there was one
    std::string note;         // anything else worth knowing (a time limit that passed, ...)
};

class CFtpErrorLog {
public:
    // Keeps this failure as the last one (replacing any earlier), stamped with the current time.
    void Record(const FtpLogContext& context, const FtpFailure& failure);
    bool HasFailure() const { return hasFailure_; }
    const FtpFailure& LastFailure() const { return failure_; }

    // The log as an XML document in UTF-8; every non-empty secret in any of its texts is
    // replaced by "****".
    std::string ToXml(const std::vector<std::string>& secrets) const;
    // Writes ToXml to the file (replacing it): whole under the file's name with ".~nw" added,
    // flushed, then renamed over it. False, with the file as it was, when it cannot be written.
    bool Save(const char* path, const std::vector<std::string>& secrets) const;

private:
    bool hasFailure_ = false;
    FtpLogContext context_;
    FtpFailure failure_;
    SYSTEMTIME timeUtc_{};
};
