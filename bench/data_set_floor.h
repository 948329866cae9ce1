// What reading a location's data sets costs at the least, the floor the data-set table compares
// with: the first-part header files found by one search and each read whole, with or without
// each header's sample file read whole; and for one set, its files found and read whole.
#pragma once

#include <cstdint>
#include <string>

struct FloorRead {
    double ms = 0;
    int files = 0;
    int64_t bytes = 0;
};

// Finds "?????001.??H" in the folder (no closing backslash) and reads each whole; with
// `samples`, also each header's sample file (the same name ending in D) whole.
FloorRead ReadDataSetFloor(const std::string& folder, bool samples);

// Finds the set's files ("<set ID>???.*") and reads each whole.
FloorRead ReadOneSetFloor(const std::string& folder, const std::string& setId);
