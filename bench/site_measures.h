// The benchmark's measures of one site, taken in the running process: the location database's
// walk and a keyed read of its last key through the storage code, the location pick through
// dorvane.dll as a host calls it (until its tree is filled, then choosing and accepting the last
// location of the last zone), a location save with its checks, and the process's peak memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SiteFigures {
    int64_t databaseBytes = 0;
    int databaseFiles = 0;
    int locations = 0;      // delivered by the walk
    int treeItems = 0;      // location items under zone nodes in the pick tree
    double rawReadMs = 0;   // every file of "loggerdb" read whole
    double bareTreeMs = 0;  // a bare tree view filled with as many items and sorted
    double walkMs = 0;
    double keyedReadMs = 0;
    double pickOpenMs = 0;       // from the call until the dialog, its tree filled, was shown
    double pickFirstOpenMs = 0;  // the same for the process's first call (which loads the icons)
    double pickAcceptMs = 0;     // from the click on the last location until the dialog began to close
    double pickCloseMs = 0;      // from then until the call returned (the dialog and its tree destroyed)
    double saveMs = 0;
    int64_t peakWorkingSet = 0;
    int64_t peakPrivate = 0;
    std::string acceptedId;  // what the pick handed back
    std::vector<std::string> problems;
};

// Takes every measure `repeat` times on the site (made by MakeLargeSite) and keeps the median;
// `lastId` is the database's last key. The site becomes the current folder.
SiteFigures MeasureSite(const std::string& site, const std::string& lastId, int perZone, int repeat);
