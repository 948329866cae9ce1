// The sample site's functions and lookup tables: the function-group database "functndb" in the
// functions folder, a folder per group, the function header files (ungrouped ones in the
// functions folder itself), the lookup-table header files under "lookup", and the update
// counter files the list caches are checked against. Part of MakeSampleSite.
#pragma once

#include <string>

class HostDatabase;

// Writes them into the functions folder and the data folder named by the host database's
// settings. False with the reason.
bool WriteSampleFunctions(HostDatabase& host, std::string& error);
