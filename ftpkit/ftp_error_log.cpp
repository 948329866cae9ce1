/*
 * Holds the last failed FTP call and writes it out as an XML error log. Record copies the context
 * and the failure and stamps the time. ToXml builds the document from that stored state, sending
 * each text through Scrub and then XmlText. Save stages ToXml's output beside the log and then
 * renames it over the log.
 */
#include "ftpkit/ftp_error_log.h"

#include <windows.h>
#include <wininet.h>

#include "classlib/ctime.h"
#include "ftpkit/xml_text.h"

namespace {

std::string Scrub(std::string text, const std::vector<std::string>& secrets) {
    for (const std::string& secret : secrets) {
        if (secret.empty()) continue;
        // The search resumes 4 past each hit, just after the inserted "****", so the mask is never
        // searched again: for secret "ab", "xabab" becomes "x********".
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 4)) {
            text.replace(at, secret.size(), "****");
        }
    }
    return text;
}

// The text of a Windows or WinInet error code, without its line end; empty when unknown.
std::string ErrorText(DWORD code) {
    if (code == 0) return {};
    char buffer[512] = {};
    DWORD n = 0;
    // WinInet codes are worded only by wininet.dll's message table; other codes, or a lookup there
    // that gives nothing, fall back to the system table.
    if (code >= INTERNET_ERROR_BASE && code <= INTERNET_ERROR_LAST) {
        n = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, GetModuleHandleA("wininet.dll"),
                           code, 0, buffer, sizeof buffer, nullptr);
    }
    if (n == 0) {
        n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                           sizeof buffer, nullptr);
    }
    // n is the length FormatMessageA wrote, 0 when neither lookup succeeded, which gives the empty
    // text.
    std::string text(buffer, n);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

void CFtpErrorLog::Record(const FtpLogContext& context, const FtpFailure& failure) {
    hasFailure_ = true;
    context_ = context;
    failure_ = failure;
    FILETIME now;
    // Zeroed first so that, if the current time cannot be converted, the log shows an all-zero
    // time rather than the time of an earlier failure.
    timeUtc_ = SYSTEMTIME{};
    if (CTime::GetCurrentTime().GetAsFileTime(now)) FileTimeToSystemTime(&now, &timeUtc_);
}

std::string CFtpErrorLog::ToXml(const std::vector<std::string>& secrets) const {
    // Scrubbing comes before escaping because a secret holding & or < would no longer match once
    // it became an entity.
    auto text = [&](const std::string& value) { return XmlText(Scrub(value, secrets)); };
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    if (!hasFailure_) return xml + "<FtpErrorLog/>\r\n";
    // 40 bytes fit the widest output: six WORD fields of up to five digits, five separators and
    // the Z make 36 characters, plus the terminator.
    char when[40];
    wsprintfA(when, "%04u-%02u-%02uT%02u:%02u:%02uZ", timeUtc_.wYear, timeUtc_.wMonth, timeUtc_.wDay, timeUtc_.wHour,
              timeUtc_.wMinute, timeUtc_.wSecond);
    xml += "<FtpErrorLog>\r\n";
    xml += "  <LastFailure operation=\"" + text(failure_.operation) + "\" timeUtc=\"" + when + "\">\r\n";
    xml += "    <Host>" + text(context_.host) + "</Host>\r\n";
    xml += "    <Port>" + std::to_string(context_.port) + "</Port>\r\n";
    xml += "    <User>" + text(context_.user) + "</User>\r\n";
    xml += std::string("    <Passive>") + (context_.passive ? "true" : "false") + "</Passive>\r\n";
    if (!context_.proxyHost.empty()) {
        // Ports are numbers and are not scrubbed; the proxy element appears only when a proxy host
        // was given.
        xml += "    <Proxy host=\"" + text(context_.proxyHost) + "\" port=\"" + std::to_string(context_.proxyPort) +
               "\" user=\"" + text(context_.proxyUser) + "\" used=\"false\"/>\r\n";
    }
    if (!failure_.argument.empty()) {
        xml += "    <Argument>" + text(failure_.argument) + "</Argument>\r\n";
    }
    if (failure_.error != 0) {
        xml += "    <Error code=\"" + std::to_string(failure_.error) + "\">" + text(ErrorText(failure_.error)) +
               "</Error>\r\n";
    }
    if (!failure_.serverReply.empty()) {
        xml += "    <ServerReply>" + text(failure_.serverReply) + "</ServerReply>\r\n";
    }
    if (!failure_.note.empty()) xml += "    <Note>" + text(failure_.note) + "</Note>\r\n";
    xml += "  </LastFailure>\r\n</FtpErrorLog>\r\n";
    return xml;
}

bool CFtpErrorLog::Save(const char* path, const std::vector<std::string>& secrets) const {
    if (!path) return false;
    // Written whole beside the log, on the disk, then renamed over it: a stop at any moment leaves
    // the log of before or the new one, whole.
    const std::string xml = ToXml(secrets);
    // For "errors.xml" the staging file is "errors.xml.~nw"; CREATE_ALWAYS truncates one left by
    // an earlier failed save.
    const std::string staged = std::string(path) + ".~nw";
    const HANDLE file =
        CreateFileA(staged.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // A short write counts as failure, and the flush puts the bytes on disk before the rename can
    // make them the log.
    const bool whole = WriteFile(file, xml.data(), static_cast<DWORD>(xml.size()), &written, nullptr) &&
                       written == xml.size() && FlushFileBuffers(file);
    // Closed before the move, because the handle was opened without sharing and would block the
    // rename.
    CloseHandle(file);
    if (whole && MoveFileExA(staged.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    // On any failure the staging file is removed and the file under path is not touched.
    DeleteFileA(staged.c_str());
    return false;
}
