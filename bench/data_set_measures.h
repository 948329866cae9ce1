// The measures of the data-set table, taken in the running process on a site made by
// MakeDataSetSite: the floors; the listing of the location's data sets through the storage
// code, with the sample-count check off and on; the data view (dorvane.dll, mode 1792, as a host
// calls it) expanding the location, off and on; what the data-file properties action reads for
// the last set before its dialog shows; and the process's peak memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Each run is taken beside a floor run, and its ratio is the median of the run-to-floor ratios,
// so that the machine's load of the moment weighs on both sides of each ratio alike.
struct DataSetFigures {
    int64_t sets = 0;         // the sets the listing found (check off)
    int64_t damagedSets = 0;  // marked damaged by the listing with the check on
    int64_t treeSetsOff = 0;  // set items under the location after the expand, check off
    int64_t treeSetsOn = 0;   // and check on
    int64_t floorFiles = 0;   // files the floor with the sample files read
    int64_t floorBytes = 0;   // and their bytes
    // Check off: the floor is the headers found and read whole.
    double listOffFloorMs = 0;  // the floor runs beside the listings
    double listOffMs = 0;       // ListDataSets
    double listOffRatio = 0;
    double expandOffFloorMs = 0;  // the floor runs inside the data view, right before its expands
    double expandOffMs = 0;       // the data view expanding the location
    double expandOffRatio = 0;
    // Check on: the floor also reads each header's sample file whole.
    double listOnFloorMs = 0;
    double listOnMs = 0;
    double listOnRatio = 0;
    double expandOnFloorMs = 0;
    double expandOnMs = 0;
    double expandOnRatio = 0;
    // The properties of the last set: the floor is its files found and read whole.
    double propertiesFloorMs = 0;
    double propertiesMs = 0;  // what the properties action reads before its dialog shows
    double propertiesRatio = 0;
    int64_t peakWorkingSet = 0;
    int64_t peakPrivate = 0;
    std::vector<std::string> problems;
};

// Takes every measure `repeat` times and keeps the median. The site becomes the current folder.
DataSetFigures MeasureDataSets(const std::string& site, int repeat);
