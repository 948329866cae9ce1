// The FTP servers that the tests' CTest fixture starts on 127.0.0.1 (tests/ftp/ftp_servers.py):
// pyftpdlib serving a temporary tree, and our scripted server that misbehaves by user name.
// Their ports, the tree and the logs come from the file that DORVANE_FTP_SERVERS names.
// Helpers to lay out remote files in the served tree and to count commands in the logs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "classlib/ctime.h"

namespace ftptest {

// An id of this run of the test program: folders and log lines of one run never mix with those
// of an earlier run against the same servers (Wine reuses process ids).
inline const std::string& RunId() {
    static const std::string id = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
    return id;
}

// A Linux path as this Windows program reaches it (Wine's Z: drive is the Linux root).
inline std::string WindowsPath(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& ch : path) {
        if (ch == '/') ch = '\\';
    }
    return path;
}

struct Servers {
    int pyftpdPort = 0;
    std::string pyftpdRoot;  // Linux path of the served tree
    std::string pyftpdLog;   // Windows path
    std::string user;
    std::string password;
    int scriptedPort = 0;
    std::string scriptedLog;  // Windows path
    std::string errorLogDir;  // Windows path: XML logs put here are checked by xmllint

    // A path inside the served tree, "a/b" relative to its root, as Linux and Windows see it.
    std::string RemoteUnixPath(const std::string& relative) const { return pyftpdRoot + "/" + relative; }
    std::string RemoteWindowsPath(const std::string& relative) const { return WindowsPath(RemoteUnixPath(relative)); }
};

// Reads the servers' file; false with the reason when the fixture did not start them.
inline bool LoadServers(Servers& servers, std::string& why) {
    const char* file = std::getenv("DORVANE_FTP_SERVERS");
    if (!file || !*file) {
        why = "DORVANE_FTP_SERVERS is not set: run the test through CTest (fixture ftp_servers)";
        return false;
    }
    std::ifstream in(WindowsPath(file));
    if (!in) {
        why = std::string("cannot read ") + file;
        return false;
    }
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    servers.pyftpdPort = std::atoi(values["PYFTPD_PORT"].c_str());
    servers.pyftpdRoot = values["PYFTPD_ROOT"];
    servers.pyftpdLog = WindowsPath(values["PYFTPD_LOG"]);
    servers.user = values["PYFTPD_USER"];
    servers.password = values["PYFTPD_PASSWORD"];
    servers.scriptedPort = std::atoi(values["SCRIPTED_PORT"].c_str());
    servers.scriptedLog = WindowsPath(values["SCRIPTED_LOG"]);
    servers.errorLogDir = WindowsPath(values["ERROR_LOG_DIR"]);
    if (servers.pyftpdPort <= 0 || servers.scriptedPort <= 0 || servers.pyftpdRoot.empty()) {
        why = std::string("incomplete servers file ") + file;
        return false;
    }
    return true;
}

// Lines of a log that hold every one of the texts.
inline int CountLogLines(const std::string& logPath, std::initializer_list<std::string_view> texts) {
    std::ifstream in(logPath, std::ios::binary);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        bool all = true;
        for (std::string_view text : texts) {
            if (line.find(text) == std::string::npos) all = false;
        }
        if (all) ++count;
    }
    return count;
}

// Makes every missing level of a Windows folder path.
inline void MakeFolders(const std::string& path) {
    for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1)) {
        CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    }
    CreateDirectoryA(path.c_str(), nullptr);
}

// Writes a file (making its folders) and sets its modification time, in UTC seconds.
inline bool PutFile(const std::string& windowsPath, const std::string& bytes, int64_t utcSeconds) {
    MakeFolders(windowsPath.substr(0, windowsPath.rfind('\\')));
    {
        std::ofstream out(windowsPath, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << bytes;
    }
    HANDLE h =
        CreateFileA(windowsPath.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const FILETIME ft = UnixSecondsToFileTime(utcSeconds);
    const bool ok = SetFileTime(h, nullptr, nullptr, &ft) != 0;
    CloseHandle(h);
    return ok;
}

// The FILETIME of UTC seconds as the two 32-bit halves of an FTP time stamp file.
inline std::string StampBytes(int64_t utcSeconds) {
    const FILETIME ft = UnixSecondsToFileTime(utcSeconds);
    std::string bytes(8, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((ft.dwHighDateTime >> (8 * i)) & 0xFF);
        bytes[4 + i] = static_cast<char>((ft.dwLowDateTime >> (8 * i)) & 0xFF);
    }
    return bytes;
}

}  // namespace ftptest
