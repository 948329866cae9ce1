/*
 * Drives a WinInet FTP session: each server call is a free function that takes the connection, the
 * arguments and a result record, and Exchange runs it on a BoundedCall worker so that it can be
 * abandoned. Results come back through a shared FtpCallResult, and failures go to the error log
 * with the client's connection settings. Exchange drops the control connection after a timeout or
 * an error that LosesConnection names. Listing tries MLSD until it fails once on a connection,
 * then WinInet's LIST; the result is filtered by the pattern and kept until the folder, pattern or
 * connection changes, with MDTM filling exact file times on demand.
 */
#include "ftpkit/ftp_client.h"

#include <memory>

#include "ftpkit/bounded_call.h"
#include "ftpkit/ftp_names.h"

// What one call on the connection is about: a remote name or folder, and a local path.
struct FtpCallArgs {
    std::string name;
    std::string localPath;
};

// What one call on the connection brought back; filled on the worker thread.
struct FtpCallResult {
    bool ok = false;
    DWORD error = 0;
    std::string reply;                  // the server's last reply as the worker saw it
    std::string text;                   // a folder name or an MLSD listing
    std::vector<FtpListEntry> entries;  // a plain listing
};

namespace {

constexpr const char* kAgent = "dorvane";
// A listing larger than these is refused like a failed one: no folder of a site comes near them,
// and a server must never make the client take memory without bound.
constexpr size_t kLargestListingText = 32u << 20;
constexpr size_t kMostListedEntries = 200000;
// RELOAD makes WinInet fetch from the server rather than from its cache.
constexpr DWORD kBinary = FTP_TRANSFER_TYPE_BINARY | INTERNET_FLAG_RELOAD;

// The last reply of the server on this thread (WinInet keeps it per thread).
std::string LastReply() {
    DWORD error = 0;
    std::string reply(4096, '\0');
    DWORD length = static_cast<DWORD>(reply.size());
    // The first try uses 4096 bytes; when that is too small, WinInet reports the needed length,
    // and the buffer is resized to it plus one for the zero before a second try.
    if (!InternetGetLastResponseInfoA(&error, reply.data(), &length)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
        reply.assign(length + 1, '\0');
        length = static_cast<DWORD>(reply.size());
        if (!InternetGetLastResponseInfoA(&error, reply.data(), &length)) return {};
    }
    // The length is clamped to the buffer, so the reply never keeps more than the buffer held.
    reply.resize(length < reply.size() ? length : reply.size());
    // Trailing line ends and zeros are cut, so a reply "226 Done\r\n" compares and logs as "226
    // Done".
    while (!reply.empty() && (reply.back() == '\r' || reply.back() == '\n' || reply.back() == '\0')) {
        reply.pop_back();
    }
    return reply;
}

// Stores the thread's last error and returns false, so a call site can write "ok ||
// Fails(result)"; it must run right after the failing WinInet call.
bool Fails(FtpCallResult& result) {
    result.error = GetLastError();
    return false;
}

// Errors after which the control connection is of no further use. (A transfer that the server
// aborts, 426, comes back as "connection aborted" but leaves the control connection working.)
bool LosesConnection(DWORD error) {
    switch (error) {
    case ERROR_INTERNET_TIMEOUT:
    case ERROR_INTERNET_CONNECTION_RESET:
    case ERROR_INTERNET_OPERATION_CANCELLED:
    case ERROR_FTP_TRANSFER_IN_PROGRESS:
    case ERROR_FTP_DROPPED: return true;
    default: return false;
    }
}

// A text that goes into an FTP command must not hold a line break (or a zero), which would
// end the command and start another.
bool FitsInCommand(const std::string& text) {
    // The search set is built with length 3 so that the zero character is part of it; a plain
    // literal would end there.
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// A file that cannot be read, such as one a download has not yet created, gives 0, and the
// progress poll then sees no change.
uint64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    // The two 32-bit halves join into one size: high 1 and low 16 give 4294967312.
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The call functions run on the worker thread and touch only the connection handle, their copied
// arguments and the shared result.
bool CallChangeDir(HINTERNET connection, const FtpCallArgs& args, FtpCallResult& result) {
    return FtpSetCurrentDirectoryA(connection, args.name.c_str()) || Fails(result);
}

bool CallCreateDir(HINTERNET connection, const FtpCallArgs& args, FtpCallResult& result) {
    return FtpCreateDirectoryA(connection, args.name.c_str()) || Fails(result);
}

bool CallCurrentDir(HINTERNET connection, const FtpCallArgs&, FtpCallResult& result) {
    // Tries twice from MAX_PATH: after ERROR_INSUFFICIENT_BUFFER it takes the reported size when
    // that is larger, or else four times the old length, so 260 becomes 1040.
    DWORD length = MAX_PATH;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // One byte more than the size passed, so that a closing zero always fits.
        std::string folder(length + 1, '\0');
        DWORD size = length;
        if (FtpGetCurrentDirectoryA(connection, folder.data(), &size)) {
            // The result is cut at the first zero, since the buffer is longer than the folder
            // name.
            folder.resize(std::char_traits<char>::length(folder.c_str()));
            result.text = folder;
            return true;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        length = size > length ? size : length * 4;
    }
    return Fails(result);
}

// MLSD through WinInet's own data connection for a command. Wine's WinInet cannot open one
// for FtpCommand and fails at once without sending anything.
bool CallMlsd(HINTERNET connection, const FtpCallArgs&, FtpCallResult& result) {
    HINTERNET data = nullptr;
    // TRUE asks for a data connection; a success that still gives no data handle counts as a
    // failure too.
    if (!FtpCommandA(connection, TRUE, FTP_TRANSFER_TYPE_ASCII, "MLSD", 0, &data) || !data) {
        return Fails(result);
    }
    char buffer[8192];
    DWORD read = 0;
    bool ok = true;
    // Reads until an error or a read of 0 bytes, which ends the listing; ok records which of the
    // two ended the loop.
    while ((ok = InternetReadFile(data, buffer, sizeof buffer, &read) != 0) && read > 0) {
        // Checked before appending, so the text never passes 32 MiB; the error set here reaches
        // the result through the GetLastError below.
        if (result.text.size() + read > kLargestListingText) {
            ok = false;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            break;
        }
        result.text.append(buffer, read);
    }
    if (!ok) result.error = GetLastError();
    // The data handle is closed on every path after it was opened.
    InternetCloseHandle(data);
    return ok;
}

// WinInet's own listing (LIST, parsed by WinInet): names, folder flags, sizes and times as
// exact as the listing shows them.
bool CallList(HINTERNET connection, const FtpCallArgs&, FtpCallResult& result) {
    WIN32_FIND_DATAA found;
    // The arguments go unused: a null pattern lists the whole folder, and List applies the pattern
    // afterwards.
    HINTERNET find = FtpFindFirstFileA(connection, nullptr, &found, INTERNET_FLAG_RELOAD, 0);
    if (!find) {
        // An empty folder: "no more files", or (Wine) no error at all after a completed
        // transfer of an empty listing.
        const DWORD error = GetLastError();
        const std::string reply = LastReply();
        if (error == ERROR_NO_MORE_FILES || (error == 0 && (reply.starts_with("226") || reply.starts_with("250")))) {
            return true;
        }
        result.error = error;
        return false;
    }
    do {
        FtpListEntry entry;
        entry.name = found.cFileName;
        entry.isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        // A time that cannot be converted becomes an all-zero SYSTEMTIME rather than a partial
        // one.
        if (!FileTimeToSystemTime(&found.ftLastWriteTime, &entry.modified)) entry.modified = {};
        // Checked before each push, so the entries stop at 200000; past that, the partial list is
        // discarded and the find handle is closed.
        if (result.entries.size() >= kMostListedEntries) {
            InternetCloseHandle(find);
            result.entries.clear();
            result.error = ERROR_NOT_ENOUGH_MEMORY;
            return false;
        }
        result.entries.push_back(std::move(entry));
    } while (InternetFindNextFileA(find, &found));
    // Taken before the handle is closed; only ERROR_NO_MORE_FILES means the walk reached its end,
    // and any other error fails the listing.
    const DWORD error = GetLastError();
    InternetCloseHandle(find);
    if (error != ERROR_NO_MORE_FILES) {
        result.error = error;
        return false;
    }
    return true;
}

// Sends no data connection; the time arrives only in the server's reply, which Exchange's worker
// reads with LastReply right after this returns.
bool CallMdtm(HINTERNET connection, const FtpCallArgs& args, FtpCallResult& result) {
    const std::string command = "MDTM " + args.name;
    return FtpCommandA(connection, FALSE, FTP_TRANSFER_TYPE_BINARY, command.c_str(), 0, nullptr) || Fails(result);
}

bool CallGetFile(HINTERNET connection, const FtpCallArgs& args, FtpCallResult& result) {
    // FALSE lets an existing local file be replaced.
    return FtpGetFileA(connection, args.name.c_str(), args.localPath.c_str(), FALSE, FILE_ATTRIBUTE_NORMAL, kBinary,
                       0) ||
           Fails(result);
}

}  // namespace

CFtpClient::CFtpClient(const FtpTimeouts& timeouts) : timeouts_(timeouts) {}

// Destruction disconnects, which can wait up to the reply limit while the bounded close runs.
CFtpClient::~CFtpClient() { Disconnect(); }

// These settings go into every log record; neither password is among them.
FtpLogContext CFtpClient::Context() const {
    FtpLogContext context;
    context.host = host_;
    context.port = port_;
    context.user = user_;
    context.passive = passive_;
    context.proxyHost = proxyHost_;
    context.proxyPort = proxyPort_;
    context.proxyUser = proxyUser_;
    return context;
}

void CFtpClient::Fail(const char* operation, const std::string& argument, DWORD error, const std::string& reply,
                      const std::string& note) {
    FtpFailure failure;
    failure.operation = operation;
    failure.argument = argument;
    failure.error = error;
    failure.serverReply = reply;
    failure.note = note;
    errorLog_.Record(Context(), failure);
}

void CFtpClient::DropConnection() {
    // The members are cleared before closing, so IsConnected is false at once, even when the close
    // overruns and is left to its worker.
    HINTERNET connection = connection_;
    HINTERNET internet = internet_;
    connection_ = nullptr;
    internet_ = nullptr;
    if (!connection && !internet) return;
    // Closing says goodbye to the server, which may itself hang: it is bounded as well.
    BoundedCall::Run(
        [connection, internet] {
            // The connection handle is closed before the session handle it was opened from.
            if (connection) InternetCloseHandle(connection);
            if (internet) InternetCloseHandle(internet);
        },
        {}, timeouts_.replyMs);
}

bool CFtpClient::Disconnect() {
    const bool had = IsConnected();
    DropConnection();
    return had;
}

bool CFtpClient::Connect() {
    // Any earlier connection is closed first, and every failure path below drops again, so a
    // failed Connect leaves the client disconnected.
    DropConnection();
    if (host_.empty()) {
        Fail("Connect", {}, 0, {}, "no host name was set");
        return false;
    }
    internet_ = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!internet_) {
        Fail("Connect", {}, GetLastError(), {}, "WinInet could not be opened");
        return false;
    }
    // Where WinInet applies these itself, it gives up no later than the client does.
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT,
                         INTERNET_OPTION_DATA_SEND_TIMEOUT, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT}) {
        // The connect option takes connectMs and the send and receive options take replyMs, so by
        // default 30000 and 60000.
        DWORD limit = option == INTERNET_OPTION_CONNECT_TIMEOUT ? timeouts_.connectMs : timeouts_.replyMs;
        InternetSetOptionA(internet_, option, &limit, sizeof limit);
    }

    struct Attempt {
        HINTERNET connection = nullptr;
        DWORD error = 0;
        std::string reply;
    };
    // The attempt record is shared with the worker, which may outlive this call and still write
    // into it.
    auto attempt = std::make_shared<Attempt>();
    // Ports 0 or 70000 give INTERNET_DEFAULT_FTP_PORT; 2121 stays 2121.
    const INTERNET_PORT port =
        port_ >= 1 && port_ <= 65535 ? static_cast<INTERNET_PORT>(port_) : INTERNET_DEFAULT_FTP_PORT;
    const DWORD flags = passive_ ? INTERNET_FLAG_PASSIVE : 0;
    const BoundedCall::Outcome outcome = BoundedCall::Run(
        [attempt, internet = internet_, host = host_, user = user_, password = password_, port, flags] {
            attempt->connection = InternetConnectA(internet, host.c_str(), port, user.c_str(), password.c_str(),
                                                   INTERNET_SERVICE_FTP, flags, 0);
            if (!attempt->connection) attempt->error = GetLastError();
            attempt->reply = LastReply();
        },
        [attempt] {
            if (attempt->connection) InternetCloseHandle(attempt->connection);
        },
        timeouts_.connectMs);
    if (outcome == BoundedCall::Outcome::TimedOut) {
        Fail("Connect", {}, ERROR_INTERNET_TIMEOUT, {},
             "no connection and login within " + std::to_string(timeouts_.connectMs) + " ms");
        DropConnection();
        return false;
    }
    if (!attempt->connection) {
        Fail("Connect", {}, attempt->error, attempt->reply, {});
        DropConnection();
        return false;
    }
    // Only a finished login installs the handle; MLSD and MDTM support and the listing belong to
    // the new connection, so they are reset.
    connection_ = attempt->connection;
    connectedPassive_ = passive_;
    mlsdRefused_ = false;
    mdtmRefused_ = false;
    listed_ = false;
    return true;
}

void CFtpClient::SetPassive(bool passive) {
    passive_ = passive;
    // The mode is always stored; a reconnect happens only when connected in the other mode, such
    // as switching to active on a passive connection.
    if (!IsConnected() || passive == connectedPassive_) return;
    // WinInet fixes the data-connection mode with the connection: open it again.
    const CString folder = GetCurrentRemoteDir();
    // A failed reconnect leaves the client disconnected, with the failure logged by Connect.
    if (Connect() && !folder.IsEmpty()) ChangeRemoteDir(folder);
}

bool CFtpClient::Exchange(const char* operation, const FtpCallArgs& args, unsigned limitMs, FtpCallResult& result,
                          FtpCall call) {
    // Without a connection the failure is logged and no worker is started.
    if (!IsConnected()) {
        Fail(operation, args.name, 0, {}, "not connected");
        return false;
    }
    // The worker writes into its own shared result, never into the caller's, so an abandoned
    // worker still writes into live memory.
    auto shared = std::make_shared<FtpCallResult>();
    std::function<uint64_t()> progress;
    // Only a download has a local path, so only a download gets a progress poll: the local file's
    // size, whose growth restarts the limit.
    if (!args.localPath.empty()) progress = [path = args.localPath] { return FileSize(path); };
    const BoundedCall::Outcome outcome = BoundedCall::Run(
        [shared, connection = connection_, args, call] {
            shared->ok = call(connection, args, *shared);
            // The reply is read on the worker because WinInet keeps it per thread.
            shared->reply = LastReply();
        },
        {}, limitMs, progress);
    if (outcome == BoundedCall::Outcome::TimedOut) {
        Fail(operation, args.name, ERROR_INTERNET_TIMEOUT, {},
             "no answer within " + std::to_string(limitMs) + " ms; the connection was dropped");
        DropConnection();
        return false;
    }
    // Moved out only after a Returned outcome, when the worker has been joined and no longer
    // writes to it.
    result = std::move(*shared);
    if (!result.ok) {
        Fail(operation, args.name, result.error, result.reply, {});
        // Other failures, such as a refused name, keep the connection open.
        if (LosesConnection(result.error)) DropConnection();
    }
    return result.ok;
}

bool CFtpClient::ChangeRemoteDir(const char* folder) {
    const std::string text = folder ? folder : "";
    // A null folder becomes an empty name; a name with a line break is refused before anything is
    // sent.
    if (!FitsInCommand(text)) {
        Fail("ChangeRemoteDir", text, 0, {}, "the folder name holds a line break");
        return false;
    }
    // Cleared before the call, so even a failed change makes the next query list again.
    listed_ = false;
    FtpCallResult result;
    return Exchange("ChangeRemoteDir", {text, {}}, timeouts_.replyMs, result, CallChangeDir);
}

bool CFtpClient::CreateRemoteDir(const char* folder) {
    const std::string text = folder ? folder : "";
    if (!FitsInCommand(text)) {
        Fail("CreateRemoteDir", text, 0, {}, "the folder name holds a line break");
        return false;
    }
    listed_ = false;
    FtpCallResult result;
    return Exchange("CreateRemoteDir", {text, {}}, timeouts_.replyMs, result, CallCreateDir);
}

CString CFtpClient::GetCurrentRemoteDir() {
    FtpCallResult result;
    if (!Exchange("GetCurrentRemoteDir", {}, timeouts_.replyMs, result, CallCurrentDir)) {
        return CString();
    }
    return CString(result.text);
}

void CFtpClient::SetListPattern(const char* pattern) {
    // A null or empty pattern becomes "*".
    pattern_ = pattern && *pattern ? pattern : "*";
    listed_ = false;
}

bool CFtpClient::List() {
    // Set first, whatever the outcome, so GetDirCount and Entry do not list again after a failure
    // until the folder, pattern or connection changes.
    listed_ = true;
    listOk_ = false;
    entries_.clear();
    FtpCallResult result;
    std::vector<FtpListEntry> all;
    // MLSD runs on BoundedCall directly rather than through Exchange, so a refusal is not logged
    // and only switches this connection to LIST.
    if (IsConnected() && !mlsdRefused_) {
        auto shared = std::make_shared<FtpCallResult>();
        const BoundedCall::Outcome outcome = BoundedCall::Run(
            [shared, connection = connection_] { shared->ok = CallMlsd(connection, FtpCallArgs(), *shared); }, {},
            timeouts_.replyMs);
        if (outcome == BoundedCall::Outcome::TimedOut) {
            Fail("List", pattern_, ERROR_INTERNET_TIMEOUT, {},
                 "no MLSD listing within " + std::to_string(timeouts_.replyMs) + " ms; the connection was dropped");
            DropConnection();
            return false;
        }
        if (shared->ok) {
            all = ParseMlsdListing(shared->text);
        } else {
            mlsdRefused_ = true;  // listed with LIST from now on
        }
    }
    // Also reached when not connected, so that Exchange logs the failure as "not connected".
    if (mlsdRefused_ || !IsConnected()) {
        if (!Exchange("List", {pattern_, {}}, timeouts_.replyMs, result, CallList)) return false;
        all = std::move(result.entries);
    }
    // Entries that MatchesFtpPattern accepts are moved into entries_, leaving the rest behind in
    // the local vector.
    for (FtpListEntry& entry : all) {
        if (MatchesFtpPattern(pattern_, entry.name)) entries_.push_back(std::move(entry));
    }
    listOk_ = true;
    return true;
}

int CFtpClient::GetDirCount() {
    if (!listed_) List();
    // A failed listing gives -1, and an empty one gives 0.
    return listOk_ ? static_cast<int>(entries_.size()) : -1;
}

// Lists on first use; the pointer points into entries_ and lasts until the next List clears it,
// and after a failed listing every index gives null.
const FtpListEntry* CFtpClient::Entry(int index) {
    if (!listed_) List();
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return nullptr;
    return &entries_[static_cast<size_t>(index)];
}

CString CFtpClient::GetFilename(int index) {
    const FtpListEntry* entry = Entry(index);
    return entry ? CString(entry->name) : CString();
}

bool CFtpClient::GetIsDirectory(int index) {
    const FtpListEntry* entry = Entry(index);
    return entry && entry->isDirectory;
}

int CFtpClient::GetSize(int index) {
    const FtpListEntry* entry = Entry(index);
    // Only the low 32 bits are kept and then read as signed, so 3221225472 bytes come out as
    // -1073741824.
    return entry ? static_cast<int>(static_cast<uint32_t>(entry->size)) : 0;
}

bool CFtpClient::GetLastModifiedTime(int index, SYSTEMTIME& time) {
    const FtpListEntry* entry = Entry(index);
    if (!entry) {
        time = SYSTEMTIME{};
        return false;
    }
    // MDTM is asked only for a file whose time is not yet exact, on a connection whose server has
    // not refused it, when the name fits in a command.
    if (!entry->exactTime && !entry->isDirectory && !mdtmRefused_ && IsConnected() && FitsInCommand(entry->name)) {
        // The plain listing shows minutes at best: ask the server for the exact time.
        FtpCallResult result;
        // The outcome is not checked: the reply is parsed either way, and Exchange has already
        // logged any failure.
        Exchange("GetLastModifiedTime", {entry->name, {}}, timeouts_.replyMs, result, CallMdtm);
        SYSTEMTIME exact;
        // Taken from entries_ again because entry is a const view of the same element.
        FtpListEntry& stored = entries_[static_cast<size_t>(index)];
        if (ParseMdtmReply(result.reply, exact)) {
            stored.modified = exact;
            stored.exactTime = true;
        } else if (result.reply.starts_with("500") || result.reply.starts_with("502")) {
            mdtmRefused_ = true;
        }
    }
    time = entries_[static_cast<size_t>(index)].modified;
    // True even when MDTM gave nothing, with the listing's own time.
    return true;
}

bool CFtpClient::GetFile(const char* remoteName, const char* localPath) {
    const std::string remote = remoteName ? remoteName : "";
    const std::string local = localPath ? localPath : "";
    // An empty local path is refused too; a null remote name becomes an empty one.
    if (!FitsInCommand(remote) || local.empty()) {
        Fail("GetFile", remote, 0, {}, "the remote name holds a line break, or no local path");
        return false;
    }
    FtpCallResult result;
    // transferIdleMs is an idle limit: Exchange's progress poll restarts it whenever the local
    // file's size changes.
    if (Exchange("GetFile", {remote, local}, timeouts_.transferIdleMs, result, CallGetFile)) {
        return true;
    }
    // Removes whatever partial file the failed transfer left at the local path.
    DeleteFileA(local.c_str());
    return false;
}

// Both passwords are handed to Save, so that it can keep them out of the written log.
bool CFtpClient::SaveLastError(const char* path) const { return errorLog_.Save(path, {password_, proxyPassword_}); }
