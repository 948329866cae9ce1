// A site for the data-set table of the benchmark: the host's sample site whose Hill Top Pump
// Station holds as many data sets as asked, its own and copies of its two-channel set A0002
// under the IDs A0003 onwards (each copy its two header files and two sample files), as years
// of daily downloads leave a location folder.
#pragma once

#include <string>
#include <string_view>

// The location that holds the sets, and the set that is copied.
inline constexpr char kDataSetBenchLocation[] = "NTH0002";
inline constexpr char kDataSetBenchSource[] = "A0002";

// The location's folder (no closing backslash) under the site's data folder. The site's host
// database must be the current one.
std::string DataSetBenchFolder();

// The number of sets in a location folder (distinct IDs of its first-part headers), and the
// highest set ID of a kind there (empty when it has none).
int CountDataSets(const std::string& locationFolder);
std::string HighestSetId(const std::string& locationFolder, char kind);

// Makes the site in `folder` (new or empty), its location holding `sets` data sets (at most
// its own and the copies A0003 to A9999). False with the reason in `error`.
bool MakeDataSetSite(const std::string& folder, std::string_view wordTable, int sets, std::string& error);
