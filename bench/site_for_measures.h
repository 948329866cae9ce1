// A site opened for the benchmark's measures of the storage code, as a call of the library
// would see it: the host's objects built from the site's settings, the site the current folder,
// its word files loaded, and the objects' database and the words those of the call.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CWordTable;
class HostObjects;

// Loads the host's objects from the site's settings, makes the site the current folder, loads
// the site's word files into `words` and makes the objects' database and the words those of the
// call (until the caller resets them). Null, with the reason among the problems, when the
// settings do not load; a word file that does not load is a problem too.
std::unique_ptr<HostObjects> OpenSiteForMeasures(const std::string& site, CWordTable& words,
                                                 std::vector<std::string>& problems);
