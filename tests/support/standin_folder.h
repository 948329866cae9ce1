// StandInFolder: the configuration folder of the stand-in sibling libraries for one test: made
// at the path given and named in the environment for the object's life, with what the test
// configures there and the lines the stand-ins logged.
#pragma once

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "siblings/standin/standin_config.h"

// The lines the stand-ins logged so far into the call log of their folder.
inline std::vector<std::string> StandInCalls(const std::string& folder) {
    std::vector<std::string> lines;
    std::ifstream log(folder + "\\" + kStandInLogFile);
    for (std::string line; std::getline(log, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class StandInFolder {
public:
    explicit StandInFolder(std::string path) : path_(std::move(path)) {
        made_ = CreateDirectoryA(path_.c_str(), nullptr) != 0;
        SetEnvironmentVariableA(kStandInFolderVariable, path_.c_str());
    }
    ~StandInFolder() { SetEnvironmentVariableA(kStandInFolderVariable, nullptr); }
    StandInFolder(const StandInFolder&) = delete;
    StandInFolder& operator=(const StandInFolder&) = delete;

    bool Made() const { return made_; }
    const std::string& Path() const { return path_; }

    // One setting of a stand-in function ("result", "text", "name", "apply", ...).
    bool Configure(const char* function, const char* key, const std::string& value) const {
        return WritePrivateProfileStringA(function, key, value.c_str(), (path_ + "\\" + kStandInConfigFile).c_str()) !=
               0;
    }
    // The lines the stand-ins logged so far.
    std::vector<std::string> Calls() const { return StandInCalls(path_); }

private:
    std::string path_;
    bool made_ = false;
};
