// The host's side of the stand-in sibling libraries: the folder they take their configuration
// from and log their calls into (the environment variable DORVANE_SIBLINGS, which the host sets
// to the site's "siblings" folder when the environment names none), and the lines they logged
// during one export call, which `call` prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr char kSiteSiblingsFolder[] = "siblings";

// The folder the stand-ins use for a site: the settings' (when they name one), else the
// environment's, else "<site>\siblings"; it becomes the environment's for this process.
std::string UseSiblingsFolder(const std::string& site, const std::string& settingsFolder);

// Remembers how long the call log is when made; NewLines gives the lines added since.
class SiblingCallLog {
public:
    explicit SiblingCallLog(std::string folder);
    std::vector<std::string> NewLines() const;

private:
    std::string path_;
    uint64_t start_ = 0;
};
