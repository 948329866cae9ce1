// The sample site's zones and locations: the zone and location databases with their records,
// and the zone and location folders beneath the data folder. Part of MakeSampleSite.
#pragma once

#include <string>

class HostDatabase;

// Creates "zonedb" and "loggerdb" in the data folder of the host database (with its key
// lengths) and fills them; the word table and the host database must be the current ones.
bool WriteSampleLocations(HostDatabase& host, std::string& error);
