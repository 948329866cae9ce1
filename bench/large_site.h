// MakeLargeSite: a site for the benchmark, made as the host's sample site (word files, settings,
// functions, lookup tables, the data sets of its few locations) but with zone and location
// databases of any size: the sample's own zones and locations first, then generated zones of a
// fixed number of locations each, laid out as appends would store them (BulkDatabaseWriter).
#pragma once

#include <string>
#include <string_view>

struct LargeSiteShape {
    int locations = 1000;  // generated locations, besides the sample's own
    int perZone = 20;      // locations in each generated zone
};

// The ID of the last generated location (the last key of the location database).
std::string LastGeneratedId(const LargeSiteShape& shape);

// Makes the site in `folder` (new or empty). False with the reason in `error`.
bool MakeLargeSite(const std::string& folder, std::string_view wordTable, const LargeSiteShape& shape,
                   std::string& error);
