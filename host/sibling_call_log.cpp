/*
 * Picks the folder the sibling libraries use and publishes it in this process's environment, and
 * reads back the call-log lines they added after a SiblingCallLog was made.
 */
#include "host/sibling_call_log.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "host/host_files.h"
#include "siblings/standin/standin_config.h"

namespace {

// A missing or unreadable file counts as size 0, so a log created after the constructor is read
// from its start.
uint64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

std::string UseSiblingsFolder(const std::string& site, const std::string& settingsFolder) {
    std::string folder = settingsFolder;
    if (folder.empty()) {
        char named[MAX_PATH + 1] = {};
        const DWORD length = GetEnvironmentVariableA(kStandInFolderVariable, named, sizeof named);
        // A length of 0 means unset, and a length not below the buffer size is the size needed, so
        // an overlong value also falls back to the site's folder.
        folder = length > 0 && length < sizeof named ? std::string(named, length) : JoinPath(site, kSiteSiblingsFolder);
    }
    // Set even when taken from the environment, so libraries loaded later in this process see the
    // same folder.
    SetEnvironmentVariableA(kStandInFolderVariable, folder.c_str());
    return folder;
}

SiblingCallLog::SiblingCallLog(std::string folder)
    : path_(JoinPath(folder, kStandInLogFile)), start_(FileSize(path_)) {}

std::vector<std::string> SiblingCallLog::NewLines() const {
    std::vector<std::string> lines;
    std::ifstream log(path_, std::ios::binary);
    if (!log) return lines;
    log.seekg(static_cast<std::streamoff>(start_));
    std::string line;
    while (std::getline(log, line)) {
        // A CRLF end loses its '\r', and empty lines are dropped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}
