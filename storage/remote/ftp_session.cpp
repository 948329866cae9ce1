#include "storage/remote/ftp_session.h"

#include <windows.h>

#include <string>
#include <utility>

#include "classlib/cfile_exception.h"
#include "ftpkit/ftp_names.h"
#include "storage/remote/database_fetch.h"
#include "storage/remote/fetch_swap.h"
#include "storage/files/file_finder.h"
#include "storage/files/file_helpers.h"
#include "storage/remote/ftp_time_stamp.h"
#include "storage/hostside/host_database.h"
#include "storage/remote/proxy_settings.h"

namespace {

// A folder text without its leading and trailing '/', as the root comparison wants it.
std::string WithoutSlashes(const char* folder) {
    std::string text = folder ? folder : "";
    const size_t first = text.find_first_not_of('/');
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of('/');
    return text.substr(first, last - first + 1);
}

// A listed name may become a local file only when it is a plain name that matches the pattern
// here, whatever the server's own matching did, and is not one of the fetch's own files.
bool MayBecomeLocalFile(const CString& name, const CString& pattern) {
    return IsPlainRemoteName(name.str()) && MatchesFtpPattern(pattern.str(), name.str()) && !IsFetchOwnName(name.str());
}

// The local copy is current when its stamp holds the listing's time and its size (low 32
// bits) is the listing's size.
bool IsCurrent(const CString& stampPath, const FtpTimeStamp& stamp, const CString& localPath, int listedSize) {
    if (!FileExists(stampPath) || !FtpTimeStampMatches(stampPath, stamp)) return false;
    CFileFinder finder;
    if (!finder.FindFile(localPath)) return false;
    finder.FindNextFile();
    return static_cast<uint32_t>(finder.GetLength()) == static_cast<uint32_t>(listedSize);
}

// Puts a completed download in the place of the old copy (a read-only copy included).
bool ReplaceWith(const CString& downloaded, const CString& localPath) {
    if (ReplaceFileWhenFree(downloaded, localPath)) return true;
    try {
        if (!IsReadOnly(localPath) || !ClearReadOnly(localPath)) return false;
    } catch (const CFileException&) {
        return false;
    }
    return ReplaceFileWhenFree(downloaded, localPath);
}

}  // namespace

CFtpSession::CFtpSession(const char* host, const char* user, const char* password, const char* remoteRoot, bool passive,
                         const uint8_t* proxyRecord, int port, const FtpTimeouts& timeouts)
    : host_(host),
      user_(user),
      password_(password),
      remoteRoot_(remoteRoot),
      passive_(passive),
      port_(port),
      proxyRecord_(proxyRecord),
      timeouts_(timeouts) {}

CFtpSession::~CFtpSession() { Disconnect(); }

int CFtpSession::Connect() {
    if (!client_) {
        client_ = std::make_unique<CFtpClient>(timeouts_);
    } else if (client_->IsConnected()) {
        client_->Disconnect();
    }
    client_->SetHostname(host_);
    client_->SetPassword(password_);
    client_->SetUsername(user_);
    client_->SetPort(port_);
    if (proxyRecord_) {
        const ProxySettings proxy = ProxySettings::Decode(proxyRecord_);
        if (proxy.IsHandedToClient()) {
            client_->SetProxyPort(proxy.port);
            client_->SetProxyHostname(proxy.address);
            if (proxy.loginRequired != 0) {
                client_->SetProxyUsername(proxy.user);
                client_->SetProxyPassword(proxy.password);
            }
        }
    }
    // WinInet fixes the data-connection mode with the connection, so it is set before.
    client_->SetPassive(passive_);
    rootFolder_.Empty();
    if (!client_->Connect()) {
        client_->SaveLastError(kConnectErrorLog);
        return 0;
    }
    if (!ChangeDir(remoteRoot_)) return 0;
    // The server's own name of the root: a root given relative to the login folder ("data" for
    // "/home/u/data") never reads as the root text itself.
    rootFolder_ = client_->GetCurrentRemoteDir();
    return 1;
}

void CFtpSession::Disconnect() {
    if (!client_) return;
    client_->Disconnect();
    client_.reset();
}

int CFtpSession::ChangeDir(const char* folder) {
    if (!folder || !*folder) return 1;
    if (!client_) return 0;
    if (client_->ChangeRemoteDir(folder)) return 1;
    client_->CreateRemoteDir(folder);
    return client_->ChangeRemoteDir(folder) ? 1 : 0;
}

int CFtpSession::GoToRoot() {
    if (!client_) return 0;
    if (!rootFolder_.IsEmpty()) return client_->ChangeRemoteDir(rootFolder_) ? 1 : 0;
    const std::string root = WithoutSlashes(remoteRoot_);
    for (int step = 0; step < 3; ++step) {
        if (WithoutSlashes(client_->GetCurrentRemoteDir()) == root) return 1;
        client_->ChangeRemoteDir("..");
    }
    return 0;
}

bool CFtpSession::FetchEntry(int index, const CString& pattern, const CString& localFolder) {
    const CString name = client_->GetFilename(index);
    if (client_->GetIsDirectory(index) || !MayBecomeLocalFile(name, pattern)) return true;
    const CString localPath = localFolder + "\\" + name;
    const CString stampPath = FtpTimeStampPath(localFolder, name);
    SYSTEMTIME modified{};
    FtpTimeStamp stamp;
    // Without a time the copy is never taken as current, and no stamp is written.
    const bool timed = client_->GetLastModifiedTime(index, modified) && FtpTimeStamp::FromSystemTime(modified, stamp);
    if (timed && IsCurrent(stampPath, stamp, localPath, client_->GetSize(index))) return true;

    const CString partPath = localFolder + "\\" + kPartPrefix + name;
    if (staging_) {
        // A database file waits for the others; one that arrived in an earlier sweep is not
        // fetched again.
        for (const Staged& file : staged_) {
            if (file.name.CompareNoCase(name) == 0) return true;
        }
        for (int attempt = 0; attempt < kTriesPerFile; ++attempt) {
            // On the disk before the swap can give it the file's name.
            if (client_->GetFile(name, partPath) && FlushFileToDisk(partPath)) {
                staged_.push_back({name, partPath, localPath, stampPath, timed, stamp.high, stamp.low});
                return true;
            }
        }
        DeleteFileChecked(partPath, true);
        return false;
    }
    // The old copy stays until a new one is complete; its stamp goes now, so a copy that is
    // not replaced is fetched again next time.
    DeleteFileChecked(stampPath, true);
    for (int attempt = 0; attempt < kTriesPerFile; ++attempt) {
        if (client_->GetFile(name, partPath) && FlushFileToDisk(partPath) && ReplaceWith(partPath, localPath)) {
            if (timed) WriteFtpTimeStamp(stampPath, stamp);
            return true;
        }
    }
    DeleteFileChecked(partPath, true);
    return false;
}

bool CFtpSession::Sweep(const CString& pattern, const CString& localFolder) {
    if (!client_) return false;
    client_->SetListPattern(pattern);
    const int count = client_->GetDirCount();
    if (count < 0) return false;  // the folder could not be listed: that is no empty folder
    bool complete = true;
    for (int index = 0; index < count; ++index) {
        if (!FetchEntry(index, pattern, localFolder)) complete = false;
    }
    return complete;
}

int CFtpSession::Download(const char* pattern, const char* localFolder) {
    const CString wanted(pattern);
    const CString folder(localFolder);
    CString made(folder);
    MakeDirectoryPath(made);
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        if (Sweep(wanted, folder)) return 1;
    }
    return 0;
}

int CFtpSession::DownloadDatabase(const char* localFolder, const char* databaseName,
                                  const BeforeReplacingFiles& beforeReplacing) {
    const CString pattern = CString(databaseName) + ".???";
    DiscardStaged();
    // Until a replacement a killed fetch left is settled and its record gone, its waiting files
    // are its own: nothing is fetched over them.
    const FetchSwapSettled settled = SettleFetchSwap(localFolder, databaseName);
    if (settled == FetchSwapSettled::Blocked || settled == FetchSwapSettled::Unfinished) return 0;
    staging_ = true;
    int result = 0;
    try {
        for (int attempt = 0; attempt < kDatabaseDownloads && result != 1; ++attempt) {
            result = Download(pattern, localFolder);
        }
    } catch (...) {
        staging_ = false;
        DiscardStaged();
        throw;
    }
    staging_ = false;
    if (result == 1 && !CommitStaged(localFolder, databaseName, beforeReplacing)) result = 0;
    DiscardStaged();
    return result;
}

bool CFtpSession::CommitStaged(const CString& localFolder, const CString& databaseName,
                               const BeforeReplacingFiles& beforeReplacing) {
    if (staged_.empty()) return true;
    std::vector<CString> names;
    names.reserve(staged_.size());
    for (const Staged& file : staged_) names.push_back(file.name);
    FetchedFilesSwap swap(localFolder, databaseName, names);
    bool agreed = true;
    if (beforeReplacing) {
        agreed = beforeReplacing(
            names, [&swap](const std::vector<fetchswap::Rename>& renames) { return swap.Begin(renames); });
    }
    if (agreed && !swap.Begun()) agreed = swap.Begin();
    // Until the swap has begun the waiting files are the session's to discard; from then on they
    // are its record's, removed with it or kept while it stands.
    if (!swap.Begun()) return false;
    const std::vector<Staged> staged = std::exchange(staged_, {});
    if (!agreed) {
        swap.Abandon();
        return false;
    }
    // A swap left stuck keeps its record, which the open settles again before it reads anything.
    if (swap.Finish() != FetchSwap::Replaced) return false;
    // The old stamps stayed with the old copies until the new ones were all in place: a stamp
    // still old after a kill here only fetches its file again.
    for (const Staged& file : staged) {
        DeleteFileChecked(file.stampPath, true);
        if (file.timed) WriteFtpTimeStamp(file.stampPath, FtpTimeStamp{file.stampHigh, file.stampLow});
    }
    return true;
}

void CFtpSession::DiscardStaged() {
    for (const Staged& file : staged_) DeleteFileChecked(file.partPath, true);
    staged_.clear();
}

int CFtpSession::EnterLocation(const char* zoneFolder, const char* locationFolder) {
    GoToRoot();
    // A zone that cannot be entered is not looked into, so no location folder is ever made
    // in the wrong place.
    return ChangeDir(zoneFolder) && ChangeDir(locationFolder) ? 1 : 0;
}

int CFtpSession::DownloadHeaders(const char* zoneFolder, const char* locationFolder, const char* localFolder) {
    for (const char* pattern : {"*.??h", "*.??H"}) {
        if (!EnterLocation(zoneFolder, locationFolder) || !Download(pattern, localFolder)) {
            return 0;
        }
    }
    return 1;
}

int CFtpSession::DownloadDataSet(const char* dataSetName, const char* zoneFolder, const char* locationFolder,
                                 const char* localFolder) {
    const CString pattern = DataSetPattern(dataSetName);
    if (!EnterLocation(zoneFolder, locationFolder)) return 0;
    return Download(pattern, localFolder);
}

CString CFtpSession::DataSetPattern(const char* dataSetName) {
    const CString name(dataSetName);
    if (name.GetLength() == 12) return name.Left(5) + "???" + name.GetAt(8) + "???";
    if (name.GetLength() == 5) return name + "???.???";
    return name;
}

std::unique_ptr<CFtpSession> CreateFtpSession(const HostDatabase& database) {
    const FetchSessionSettings settings = FetchSettingsOf(database);
    const uint8_t* proxy = database.Settings().Image() + HostSettings::kProxy;
    return std::make_unique<CFtpSession>(settings.host, settings.user, settings.password, settings.remoteFolder,
                                         settings.passive, proxy, settings.port);
}
