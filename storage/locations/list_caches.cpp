/*
 * Builds, reads and refreshes two cache files: one lists function header files, the other
 * lookup-table header files. Each cache is a fixed-size header followed by fixed-size entries.
 * ListedFunctions and ListedLookupTables read an update counter and the cache, whose name is
 * relative to the current folder. They reuse the cache when its header still matches the data
 * folder, the counter and, for functions, the groups setting and folder. Otherwise they rebuild
 * the list by scanning header files and write it back with Put.
 */
#include "storage/locations/list_caches.h"

#include <cctype>
#include <cstring>
#include <span>
#include <string>

#include "storage/files/file_bytes.h"
#include "storage/files/file_finder.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/function_ids.h"
#include "storage/recdb/record_file.h"

namespace {

constexpr char kHeaderSuffix[] = "001.00H";
// No cache comes near this: a header and an entry for every function of a folder.
constexpr uint64_t kLargestCache = 64u << 20;

// True when a found name is exactly the letter, `idLength` ID characters and "001.00H", so a
// loose wildcard match never gives a wrong ID.
bool IsHeaderFileName(const CString& name, char letter, int idLength) {
    // sizeof counts the closing zero, so the suffix is 7 characters; a 4-character ID gives a
    // 12-character name, and a 7-character ID gives 15.
    const int suffixLength = static_cast<int>(sizeof kHeaderSuffix) - 1;
    if (name.GetLength() != 1 + idLength + suffixLength) return false;
    // The first letter is compared after upper-casing, so lower-case names match the upper-case
    // letters passed in.
    if (std::toupper(static_cast<unsigned char>(name[0])) != letter) return false;
    return name.Mid(1 + idLength).CompareNoCase(kHeaderSuffix) == 0;
}

// Calls found(name) for every header file "<folder><letter><ID>001.00H" with IDs of the
// given length, names upper-cased.
template <typename Found>
void ForEachHeaderFile(const CString& folder, char letter, int idLength, Found found) {
    CString pattern;
    pattern.Format("%s%c%s%s", folder.GetString(), letter, std::string(static_cast<size_t>(idLength), '?').c_str(),
                   kHeaderSuffix);
    CFileFinder finder;
    BOOL more = finder.FindFile(pattern);
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDirectory()) continue;
        const CString name(finder.GetFoundName(true));
        if (IsHeaderFileName(name, letter, idLength)) found(name);
    }
    finder.Close();
}

CString DataFolder() {
    const HostDatabase* host = CurrentDatabase();
    return host ? host->DataFolder() : CString();
}

uint8_t GroupsFlag() {
    const HostDatabase* host = CurrentDatabase();
    return host ? host->Settings().FunctionGroupsInUse() : 0;
}

void AddFunctionEntries(std::vector<FunctionListEntry>& entries, const CString& folder) {
    const CString prefix = folder + "\\";
    // Short IDs are listed first, then 7-character ones, and both kinds end up in the same list.
    for (int idLength : {kShortFunctionIdLength, kFunctionIdLength}) {
        ForEachHeaderFile(prefix, 'F', idLength, [&](const CString& name) {
            FunctionListEntry& entry = entries.emplace_back();
            // The ID is the name's characters after the leading letter.
            entry.SetText(FunctionListEntry::kId, FunctionListEntry::kIdWidth, name.Mid(1, idLength));
            uint8_t* text = entry.data() + FunctionListEntry::kName;
            // Both descriptors point at the same name field of the entry, and the short-name
            // descriptor is linked to the long-name one.
            RecordDescriptor longName{kFunctionNameTag, kFunctionLongNameId, text, 1, 60};
            RecordDescriptor shortName{kFunctionNameTag, kFunctionShortNameId, text, 1, 30, 0, &longName};
            ReadRecordList(prefix + name, &shortName);
            // The last byte of the name field is zeroed, so the name always ends within its width.
            entry.SetByte(FunctionListEntry::kName + FunctionListEntry::kNameWidth - 1, 0);
        });
    }
}

template <typename Header, typename Entry>
std::vector<uint8_t> BytesOf(const ListCache<Header, Entry>& cache) {
    std::vector<uint8_t> bytes(cache.header.data(), cache.header.data() + Header::kSize);
    bytes.reserve(Header::kSize + cache.entries.size() * Entry::kSize);
    for (const Entry& entry : cache.entries) bytes.insert(bytes.end(), entry.data(), entry.data() + Entry::kSize);
    return bytes;
}

// The cache in `bytes` when they hold a header and whole entries, each in use naming an ID at
// `idAt`.
template <typename Header, typename Entry>
std::optional<ListCache<Header, Entry>> CacheOf(std::span<const uint8_t> bytes, size_t idAt) {
    // A trailing partial entry rejects the whole file instead of being dropped.
    if (bytes.size() < Header::kSize || (bytes.size() - Header::kSize) % Entry::kSize != 0) return std::nullopt;
    ListCache<Header, Entry> cache;
    std::memcpy(cache.header.data(), bytes.data(), Header::kSize);
    cache.entries.resize((bytes.size() - Header::kSize) / Entry::kSize);
    for (size_t i = 0; i < cache.entries.size(); ++i) {
        Entry& entry = cache.entries[i];
        std::memcpy(entry.data(), bytes.data() + Header::kSize + i * Entry::kSize, Entry::kSize);
        // An entry whose first byte and ID byte are both zero makes the whole cache invalid.
        if (entry.Byte(0) == 0 && entry.Byte(idAt) == 0) return std::nullopt;
    }
    return cache;
}

template <typename Header, typename Entry>
std::optional<ListCache<Header, Entry>> ReadCache(const char* path, size_t idAt) {
    std::vector<uint8_t> bytes;
    if (ReadFileBytes(path, kLargestCache, kLargestCache, bytes) != FileBytes::Read) return std::nullopt;
    return CacheOf<Header, Entry>(bytes, idAt);
}

// Without a counter file, any stored counter is accepted.
bool BuiltForCounter(int32_t built, const std::optional<int32_t>& counter) { return !counter || *counter == built; }

// Puts a built cache in place of the file, whole (ReplaceFileWhole); nothing changes when it cannot.
void Put(const FunctionListCache& cache) {
    ReplaceFileWhole(FunctionListCacheName(), kFunctionListStagedName, CacheBytes(cache));
}
void Put(const LookupListCache& cache) {
    ReplaceFileWhole(LookupListCacheName(), kLookupListStagedName, CacheBytes(cache));
}

}  // namespace

FunctionListCache BuildFunctionListCache(int32_t counter, const char* folder) {
    const bool folderGiven = folder && *folder;
    const uint8_t groups = GroupsFlag();
    FunctionListCache cache;
    FunctionListHeader& header = cache.header;
    header.Put<int32_t>(FunctionListHeader::kCounter, counter);
    header.SetText(FunctionListHeader::kDataFolder, FunctionListHeader::kDataFolderWidth, DataFolder());
    header.SetByte(FunctionListHeader::kGroupsFlag, groups);
    header.SetText(FunctionListHeader::kFolder, FunctionListHeader::kFolderWidth, folderGiven ? folder : "");
    // When groups are in use and no folder is given, the cache is built with no entries.
    if (groups == 0 || folderGiven) AddFunctionEntries(cache.entries, FunctionFolder(folder));
    return cache;
}

LookupListCache BuildLookupListCache(int32_t counter) {
    LookupListCache cache;
    cache.header.Put<int32_t>(LookupListHeader::kCounter, counter);
    cache.header.SetText(LookupListHeader::kDataFolder, LookupListHeader::kDataFolderWidth, DataFolder());
    const CString folder = LookupFolder();
    ForEachHeaderFile(folder, 'L', static_cast<int>(LookupListEntry::kIdLength), [&](const CString& name) {
        LookupListEntry& entry = cache.entries.emplace_back();
        // Copies the ID characters that follow the leading 'L'.
        image::PutBytes(entry.data(), LookupListEntry::kId, name.GetString() + 1, LookupListEntry::kIdLength);
        uint8_t* text = entry.data() + LookupListEntry::kName;
        if (ReadRecord(folder + name, kLookupNameTag, kLookupNameId, text, 1,
                       static_cast<int32_t>(LookupListEntry::kNameWidth), false) > 0) {
            entry.SetByte(LookupListEntry::kName + LookupListEntry::kNameWidth - 1, 0);
        } else {
            // A failed read leaves the name all zeros.
            std::memset(text, 0, LookupListEntry::kNameWidth);  // nothing half-read stays
        }
    });
    return cache;
}

std::vector<uint8_t> CacheBytes(const FunctionListCache& cache) { return BytesOf(cache); }
std::vector<uint8_t> CacheBytes(const LookupListCache& cache) { return BytesOf(cache); }

std::optional<FunctionListCache> ReadFunctionListCache(const char* path) {
    return ReadCache<FunctionListHeader, FunctionListEntry>(path, FunctionListEntry::kId);
}

std::optional<LookupListCache> ReadLookupListCache(const char* path) {
    return ReadCache<LookupListHeader, LookupListEntry>(path, LookupListEntry::kId);
}

std::optional<int32_t> ReadUpdateCounter(const char* path) {
    std::vector<uint8_t> bytes;
    // Only a file of exactly 4 bytes gives a counter.
    if (ReadFileBytes(path, 4, UINT64_MAX, bytes) != FileBytes::Read || bytes.size() != 4) return std::nullopt;
    return image::Get<int32_t>(bytes.data(), 0);
}

LookupListCache ListedLookupTables() {
    const CString dataFolder = DataFolder();
    CString counterPath;
    counterPath.Format("%s\\lookup\\%s", dataFolder.GetString(), LookupUpdateFileName());
    const std::optional<int32_t> counter = ReadUpdateCounter(counterPath);
    std::optional<LookupListCache> cache = ReadLookupListCache(LookupListCacheName());
    // The cache is reused only if it was built for this data folder and, when a counter exists,
    // for this counter.
    if (cache && cache->header.Text(LookupListHeader::kDataFolder, LookupListHeader::kDataFolderWidth) == dataFolder &&
        BuiltForCounter(cache->header.Get<int32_t>(LookupListHeader::kCounter), counter)) {
        return std::move(*cache);
    }
    // With no counter file, the rebuilt cache records counter 0.
    LookupListCache built = BuildLookupListCache(counter.value_or(0));
    Put(built);
    return built;
}

FunctionListCache ListedFunctions(const char* folder) {
    const bool folderGiven = folder && *folder;
    CString counterPath;
    counterPath.Format("%s\\%s", FunctionFolder(folder).GetString(), FunctionUpdateFileName());
    const std::optional<int32_t> counter = ReadUpdateCounter(counterPath);
    std::optional<FunctionListCache> cache = ReadFunctionListCache(FunctionListCacheName());
    if (cache) {
        const FunctionListHeader& header = cache->header;
        const uint8_t groupsOn = GroupsFlag();
        const uint8_t builtWithGroups = header.Byte(FunctionListHeader::kGroupsFlag);
        const bool sameFolder =
            folderGiven && header.Text(FunctionListHeader::kFolder, FunctionListHeader::kFolderWidth) == folder;
        // Without groups on either side, the folder does not matter. Otherwise the groups flags
        // must match and the same folder must be given. With groups on and no folder, the cache is
        // never current, so it is rebuilt on every call.
        const bool current =
            header.Text(FunctionListHeader::kDataFolder, FunctionListHeader::kDataFolderWidth) == DataFolder() &&
            ((builtWithGroups == 0 && groupsOn == 0) || (builtWithGroups == groupsOn && sameFolder)) &&
            BuiltForCounter(header.Get<int32_t>(FunctionListHeader::kCounter), counter);
        if (current) return std::move(*cache);
    }
    // An empty folder is passed as null, so the built header stores an empty folder text.
    FunctionListCache built = BuildFunctionListCache(counter.value_or(0), folderGiven ? folder : nullptr);
    Put(built);
    return built;
}

void WriteFunctionListCache(int32_t counter, const char* folder) { Put(BuildFunctionListCache(counter, folder)); }

void WriteLookupListCache(int32_t counter) { Put(BuildLookupListCache(counter)); }
