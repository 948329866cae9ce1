// The cost of record database changes, as the library makes them, beside their floor: a location
// record (12,476 bytes) rewritten in place, one appended under a new key, one replaced by a larger
// record (appended, the old one let go), one deleted, and the largest batch the library writes in
// one piece of work (a transfer's zone and location, two changes). The floor of a change is what it
// does at the least: open the data file, write the record's bytes in place, close it.
#pragma once

#include <string>

// Makes a database of 200 locations in a fresh folder under the work folder, measures each change
// `repeat` times (each run beside a floor run) and prints the table. 0, or 1 when a change failed.
int RunDatabaseWriteBench(int repeat, const std::string& work);
