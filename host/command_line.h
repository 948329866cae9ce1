// The command line of dorvane-host: the command (version, sample, call, help) and the options
// of "call".
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

struct HostCommand {
    enum class Kind { Version, Sample, Call, Help };
    Kind kind = Kind::Help;
    std::string folder;                     // sample: the site folder to make
    std::string exportName;                 // call: the export
    std::string site;                       // call: --site
    std::string script;                     // call: --script (empty: a person uses the dialogs)
    std::string screenshot;                 // call: --screenshot
    std::string caption;                    // call: --caption
    std::optional<std::string> pickFolder;  // call: --folder
    std::optional<int32_t> mode;            // call: --mode
    // call: the data view's switches: --data-tabs (three digits, the data-set, location and
    // function tabs) and --full-load; all on without them.
    int32_t dataSwitches[4] = {1, 1, 1, 1};
    std::string viewOptions;  // call: --view-options (empty: a zeroed record)
};

// False with the reason for a command line that is not understood.
bool ParseCommandLine(int argc, char** argv, HostCommand& command, std::string& error);
void PrintUsage(std::FILE* out);
