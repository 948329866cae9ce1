// The host settings file of a site ("host-settings.ini"): readable "key = value" lines that the
// host stand-in turns into the host's settings block and its other objects, the way a host
// program keeps its configuration. The keys are listed in settings_keys.h.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class HostSettings;

inline constexpr char kSettingsFileName[] = "host-settings.ini";

// What the settings file says besides the settings block.
struct HostOptions {
    std::string configFolder;                       // template folder of the database object; empty: none
    std::string siblingsFolder;                     // the stand-in sibling libraries' folder; empty: none
    uint8_t loadStoredText = 0;                     // byte 479 of the host's second block
    uint32_t context[5] = {};                       // the host context's five words
    bool rightsTable = false;                       // false: no rights table (everything allowed)
    std::vector<std::pair<int, int>> deniedRights;  // group/item pairs set to 0 in the table
};

// Reads a settings file into the block (cleared first) and the options. Blank lines and lines
// starting with '#' or ';' are skipped; every other line is "key = value". Folders that are not
// absolute are taken from the file's folder, and an empty or missing data folder is the file's
// folder. False, with "path:line: reason" in `error`, for an unknown key, a value that does not
// fit its key, or a file that cannot be read; with "path: data-folder ..." when the file has no
// data-folder line and its own folder is too long for the data folder.
bool ReadSettingsFile(const std::string& path, HostSettings& settings, HostOptions& options, std::string& error);

// Writes a settings file that lists every key with its help line above it: the value given in
// `values`, or the key's neutral value (0, empty, zones in use). False when the file cannot
// be written.
bool WriteSettingsFile(const std::string& path, const std::map<std::string, std::string>& values, std::string& error);
