// The list caches the pick dialogs read instead of the function and lookup-table header files:
// "funclist.tmp" and "looklist.tmp" in the current folder, each a header (the update counter
// and data folder it was built for) followed by fixed-size entries of ID and name. A cache is
// built whole in memory and put in place in one rename, so a reader finds the old cache or the new
// one; one that does not read whole (left cut short by another writer) is never taken as current.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "storage/locations/location_record.h"

// "funclist.tmp": the header, then one entry per function header file found.
class FunctionListHeader : public RecordImage<262> {
public:
    static constexpr size_t kCounter = 0;     // int32
    static constexpr size_t kDataFolder = 4;  // char[128]
    static constexpr size_t kDataFolderWidth = 128;
    static constexpr size_t kGroupsFlag = 132;  // settings byte 16318 at build time
    static constexpr size_t kFolder = 133;      // char[129], the folder asked for or empty
    static constexpr size_t kFolderWidth = 129;
};

class FunctionListEntry : public RecordImage<70> {
public:
    static constexpr size_t kUnused0 = 0;  // 0; readers skip entries where it is not
    static constexpr size_t kId = 1;       // char[8], 4 or 7 characters
    static constexpr size_t kIdWidth = 8;
    static constexpr size_t kName = 9;  // char[60], at most 59 characters
    static constexpr size_t kNameWidth = 60;
};

// "looklist.tmp": the header, then one entry per lookup-table header file found.
class LookupListHeader : public RecordImage<132> {
public:
    static constexpr size_t kCounter = 0;
    static constexpr size_t kDataFolder = 4;
    static constexpr size_t kDataFolderWidth = 128;
};

class LookupListEntry : public RecordImage<37> {
public:
    static constexpr size_t kId = 1;  // 4 characters, no end
    static constexpr size_t kIdLength = 4;
    static constexpr size_t kName = 6;  // char[30], at most 29 characters
    static constexpr size_t kNameWidth = 30;
};

// The name records of a function's header file and of a lookup table's header file.
inline constexpr uint8_t kFunctionNameTag = 'E';
inline constexpr uint8_t kFunctionShortNameId = 1;  // up to 30 bytes
inline constexpr uint8_t kFunctionLongNameId = 8;   // up to 60 bytes
inline constexpr uint8_t kLookupNameTag = 'D';
inline constexpr uint8_t kLookupNameId = 2;  // up to 30 bytes

// What a list cache holds: its header and its entries, in file order.
template <typename Header, typename Entry>
struct ListCache {
    Header header;
    std::vector<Entry> entries;
};
using FunctionListCache = ListCache<FunctionListHeader, FunctionListEntry>;
using LookupListCache = ListCache<LookupListHeader, LookupListEntry>;

// What staged caches are called until they take the cache's name.
inline constexpr char kFunctionListStagedName[] = "funclist.~nw";
inline constexpr char kLookupListStagedName[] = "looklist.~nw";

// Builds "funclist.tmp" in memory: the header with the counter, the data folder, the groups flag
// and the folder (null: none). The functions are listed when groups are off or a folder is given,
// from that folder or "FUNCTION" under the data folder: 4-character IDs first, then 7-character
// ones, each with the text of whichever name record comes later in its file.
FunctionListCache BuildFunctionListCache(int32_t counter, const char* folder);
// Builds "looklist.tmp" in memory: the counter, the data folder and the lookup tables found in
// "lookup" under the data folder.
LookupListCache BuildLookupListCache(int32_t counter);

// The bytes of a cache as stored.
std::vector<uint8_t> CacheBytes(const FunctionListCache& cache);
std::vector<uint8_t> CacheBytes(const LookupListCache& cache);

// A cache file read whole; none when it is missing or cannot be read, when it ends inside its
// header or inside an entry, or when it holds an entry in use (first byte 0) without an ID, as no
// writer makes one (the zeros of a write that never reached the disk read so).
std::optional<FunctionListCache> ReadFunctionListCache(const char* path);
std::optional<LookupListCache> ReadLookupListCache(const char* path);

// The first 4 bytes of an update counter file: none when they cannot all be read.
std::optional<int32_t> ReadUpdateCounter(const char* path);

// The lookup tables as the pick lists them: "looklist.tmp" as it stands while it reads whole, was
// built for the current data folder and, when "lookupdt.tmp" in the lookup folder gives a counter,
// for that counter; otherwise built again (with that counter, or 0) and written, and the tables as
// built even when the file could not be written.
LookupListCache ListedLookupTables();
// The functions of the folder given (null: none) as the pick lists them, from "funclist.tmp" by
// the same rule, the counter from "funcupdt.tmp" in FunctionFolder(folder). The cache is current
// when it was built for the current data folder and either its groups flag and settings byte 16318
// are both off, or they are equal, a folder is given and it was built for that folder.
FunctionListCache ListedFunctions(const char* folder);

// Rewrites "funclist.tmp" as BuildFunctionListCache builds it: whole under
// kFunctionListStagedName, then renamed over it. Nothing changes when that cannot be done.
void WriteFunctionListCache(int32_t counter, const char* folder);
// Rewrites "looklist.tmp" as BuildLookupListCache builds it, the same way.
void WriteLookupListCache(int32_t counter);
