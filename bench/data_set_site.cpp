/*
 * Builds the benchmark site for the data-set table and counts the sets in a location folder.
 * MakeDataSetSite makes the sample site, finds the location folder through its host database,
 * counts the sets already there, then copies the source set's four first-part files under new IDs
 * until the folder holds the number asked for. A set is counted as the distinct five-character
 * prefix of its first-part header files.
 */
#include "bench/data_set_site.h"

#include <windows.h>

#include <cstdio>
#include <set>

#include "host/host_files.h"
#include "host/host_objects.h"
#include "host/sample_site.h"
#include "storage/locations/location_rules.h"

namespace {

constexpr int kFirstCopy = 3;
constexpr int kLastCopy = 9999;
// The two channels' header and sample files of a first part.
constexpr const char* kCopiedExtensions[] = {"01H", "01D", "02H", "02D"};

// Five characters and a NUL fit the buffer: 3 gives "A0003" and 9999 gives "A9999".
std::string CopyId(int number) {
    char id[8];
    std::snprintf(id, sizeof id, "A%04d", number);
    return id;
}

// The set IDs (first five characters) of the files the pattern finds in the folder.
std::set<std::string> SetIds(const std::string& locationFolder, const std::string& pattern) {
    // Both channels' headers share the set's prefix, so the set keeps one ID per data set; a
    // missing folder or no match gives an empty set.
    std::set<std::string> ids;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(JoinPath(locationFolder, pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return ids;
    do {
        ids.insert(std::string(found.cFileName).substr(0, 5));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return ids;
}

}  // namespace

std::string DataSetBenchFolder() {
    CString folder;
    if (!DataLocationFolderPath(nullptr, nullptr, kDataSetBenchLocation, folder)) return std::string();
    return folder.str();
}

int CountDataSets(const std::string& locationFolder) {
    return static_cast<int>(SetIds(locationFolder, "?????001.??H").size());
}

std::string HighestSetId(const std::string& locationFolder, char kind) {
    const std::set<std::string> ids = SetIds(locationFolder, std::string(1, kind) + "????001.??H");
    // IDs all have five characters, so the last in the sorted set is the highest: with A0002 and
    // A0010 it is A0010.
    return ids.empty() ? std::string() : *ids.rbegin();
}

bool MakeDataSetSite(const std::string& folder, std::string_view wordTable, int sets, std::string& error) {
    if (!MakeSampleSite(folder, wordTable, error)) return false;
    HostObjects host;
    if (!host.Load(FullPath(folder), error)) return false;
    host.Database().SetKeyLengths(kSampleZoneCodeLength, kSampleLocationNumberLength);
    // The folder is resolved through the current database, so the new host's database is current
    // only for that call and the previous one is put back.
    HostDatabase* previous = CurrentDatabase();
    SetCurrentDatabase(&host.Database());
    const std::string location = DataSetBenchFolder();
    SetCurrentDatabase(previous);
    const int own = CountDataSets(location);
    if (location.empty() || own < 1) {
        error = std::string("the sample site has no data sets in ") + kDataSetBenchLocation;
        return false;
    }
    // Copies take IDs from kFirstCopy on, so at most 9997 can be added: with own 2, the largest
    // accepted count is 9999.
    if (sets < own || sets - own > kLastCopy - kFirstCopy + 1) {
        error = "a location holds " + std::to_string(own) + " to " + std::to_string(own + kLastCopy - kFirstCopy + 1) +
                " sets here";
        return false;
    }
    // With own 2 and sets 5 the loop makes A0003, A0004 and A0005 from the source's files;
    // CopyFileA with FALSE overwrites a target that is already there.
    for (int number = kFirstCopy; number < kFirstCopy + (sets - own); ++number) {
        for (const char* extension : kCopiedExtensions) {
            const std::string source = JoinPath(location, std::string(kDataSetBenchSource) + "001." + extension);
            const std::string target = JoinPath(location, CopyId(number) + "001." + extension);
            if (!CopyFileA(source.c_str(), target.c_str(), FALSE)) {
                error = "cannot copy " + source + " to " + target;
                return false;
            }
        }
    }
    return true;
}
