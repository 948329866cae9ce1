// What a user would get without the library, the floor the benchmark compares with: reading
// every file of a database whole, and filling a bare tree view with as many items as the pick
// tree shows, in the same shape, then sorting them.
#pragma once

#include <cstdint>
#include <string>

struct RawRead {
    double ms = 0;
    int64_t bytes = 0;
    int files = 0;
};

// Reads every file "<name>.*" of the folder to its end, one after the other, through one buffer
// of a megabyte.
RawRead ReadDatabaseFiles(const std::string& folder, const char* name);

// Fills a tree view (in a hidden window) with `zones` zone items of `perZone` location items
// each, texts made as the pick tree makes them, with redrawing off; sorts each zone's items and
// then the zones. The time of the inserts and sorts, in ms.
double FillBareTree(int zones, int perZone);
