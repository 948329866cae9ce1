/*
 * Builds a complete sample site in a new or empty folder. MakeSampleSite parses the word table,
 * refuses a folder that has any entry in it, writes the settings file, loads the host objects from
 * it and sets the sample key lengths. It then writes the word files and loads them again. While
 * CurrentObjects makes that host database and word table the process's current ones, it creates
 * the maps, points and mirror folders. It then writes the offices, maps, locations, data sets,
 * functions and sibling configuration in that order, stopping at the first failure. Once
 * CurrentObjects exists, the previous current objects are restored on every return.
 */
#include "host/sample_site.h"

#include <windows.h>

#include <map>

#include "host/host_files.h"
#include "host/host_objects.h"
#include "host/sample_data_sets.h"
#include "host/sample_functions.h"
#include "host/sample_locations.h"
#include "host/sample_maps.h"
#include "host/sample_siblings.h"
#include "host/sibling_call_log.h"
#include "host/word_compiler.h"
#include "storage/recdb/byte_image.h"
#include "storage/hostside/office_table.h"
#include "storage/recdb/record_file.h"
#include "storage/hostside/word_table.h"

namespace {

// Code and name of one office, written into fields of COfficeTable's kCodeWidth and kNameWidth.
struct SampleOffice {
    const char* code;
    const char* name;
};

// Offices 0-2 of "officena.mes"; the sample's locations belong to them.
constexpr SampleOffice kOffices[] = {
    {"HQ", "Head Office"},
    {"NORTH", "North Depot"},
    {"SOUTH", "South Depot"},
};

// What the sample's settings file says (every other key keeps its neutral value).
std::map<std::string, std::string> SampleSettings() {
    // chosen-offices lists offices 0 to 2, the three entries WriteOffices fills.
    // default-logger-type 49 is the logger type of the first sample location. maps-folder and
    // default-map name what WriteSampleMaps creates.
    return {
        {"data-folder", "."},
        {"zones-in-use", "1"},
        {"function-groups", "1"},
        {"functions-folder", "FUNCTION"},
        {"editing-allowed", "1"},
        {"count-samples-from-data", "1"},
        {"initial-view", "2"},
        {"fallback-view", "2"},
        {"default-logger-type", "49"},
        {"new-location-text", "New location"},
        {"first-prefix-letter", "D"},
        {"second-prefix-letter", "V"},
        {"phone-digits-compared", "6"},
        {"chosen-offices", "0 1 2"},
        {"generate-from-bits", "1"},
        {"default-period-days", "7"},
        {"point-file-folder", "points"},
        {"mirror-folder", "mirror"},
        {"maps-folder", "maps"},
        {"default-map", kSampleDefaultMap},
        {"ftp-port", "21"},
        {"passive-ftp", "1"},
        {"host-context", "1 0 0 0 0"},
        {"siblings-folder", kSiteSiblingsFolder},
    };
}

// Keeps a host database and a word table as the current ones of this process while the
// sample is written, and puts the previous ones back.
class CurrentObjects {
public:
    // Saves the current objects before replacing them so the destructor can restore them. Both
    // arguments must outlive this object.
    CurrentObjects(HostDatabase& database, CWordTable& words)
        : database_(CurrentDatabase()), words_(CurrentWordTable()) {
        SetCurrentDatabase(&database);
        SetCurrentWordTable(&words);
    }
    ~CurrentObjects() {
        SetCurrentDatabase(database_);
        SetCurrentWordTable(words_);
    }
    // Copying is deleted so the previous objects are restored only once.
    CurrentObjects(const CurrentObjects&) = delete;
    CurrentObjects& operator=(const CurrentObjects&) = delete;

private:
    HostDatabase* database_;
    CWordTable* words_;
};

// True when the folder does not exist or holds nothing.
bool IsMissingOrEmpty(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(JoinPath(folder, "*").c_str(), &found);
    // A failed search, as for a missing folder, counts as empty.
    if (search == INVALID_HANDLE_VALUE) return true;
    bool empty = true;
    do {
        const std::string name = found.cFileName;
        // The loop stops at the first entry other than "." or "..", which leaves empty false. It
        // returns true only when the listing holds nothing else.
        empty = name == "." || name == "..";
    } while (empty && FindNextFileA(search, &found));
    FindClose(search);
    return empty;
}

// Writes one .eng file per word group compiled from the parsed texts, then default.lan choosing
// English with the "eng" extension. The first failed write stops it.
bool WriteWordFiles(const std::string& site, const WordTexts& words, std::string& error) {
    for (const WordFileGroup& group : {kGeneralWords, kSetupWords}) {
        if (!WriteWholeFile(JoinPath(site, std::string(group.name) + ".eng"), CompileWordFile(words, group), error)) {
            return false;
        }
    }
    return WriteWholeFile(JoinPath(site, "default.lan"), CompileLanguageChoice("English", "eng"), error);
}

// Loads the word files just written through the library's own word table; each group must
// load cleanly.
bool LoadWordFiles(const std::string& site, CWordTable& table, std::string& error) {
    // The table is given both groups, each with its first word and count, before either file is
    // loaded.
    table.LoadWordTable({{kGeneralWords.name, kGeneralWords.first, kGeneralWords.count},
                         {kSetupWords.name, kSetupWords.first, kSetupWords.count}});
    for (const WordFileGroup& group : {kGeneralWords, kSetupWords}) {
        // Any result other than kWordsLoaded fails, naming the group's file.
        if (table.LoadWordFile(site.c_str(), group.name, group.first, group.count) != kWordsLoaded) {
            error = std::string("the word file ") + group.name + ".eng does not load cleanly";
            return false;
        }
    }
    return true;
}

bool WriteOffices(const std::string& dataFolder, std::string& error) {
    // A fixed-size, zero-filled image. Office i starts at i * kEntrySize with its code first and
    // its name after kCodeWidth bytes, so office 1's name starts at kEntrySize + kCodeWidth.
    // Unused entries stay zero.
    std::vector<uint8_t> entries(COfficeTable::kTableSize, 0);
    for (size_t i = 0; i < std::size(kOffices); ++i) {
        const size_t at = i * COfficeTable::kEntrySize;
        image::PutText(entries.data(), at, COfficeTable::kCodeWidth, kOffices[i].code);
        image::PutText(entries.data(), at + COfficeTable::kCodeWidth, COfficeTable::kNameWidth, kOffices[i].name);
    }
    RecordDescriptor item{COfficeTable::kRecordTag, COfficeTable::kRecordId, entries.data(), 1,
                          static_cast<int32_t>(entries.size())};
    const std::string path = JoinPath(dataFolder, COfficeTable::kFileName);
    // WriteRecordList must return 1.
    if (CRecordFile::WriteRecordList(path.c_str(), &item, true) != 1) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

bool MakeSampleSite(const std::string& folder, std::string_view wordTable, std::string& error) {
    // The folder is made absolute first, so later paths do not depend on the current folder.
    const std::string site = FullPath(folder);
    WordTexts words;
    if (!ParseWordTable(wordTable, words, error)) {
        // The word table is parsed before the folder is checked or touched, so a bad table creates
        // nothing. ParseWordTable's reason is kept, with a prefix.
        error = "word table: " + error;
        return false;
    }
    if (!IsMissingOrEmpty(site)) {
        error = site + " is not empty: the sample site needs a new or empty folder";
        return false;
    }
    if (!MakeFolder(site, error) || !WriteSettingsFile(JoinPath(site, kSettingsFileName), SampleSettings(), error)) {
        return false;
    }
    HostObjects host;
    if (!host.Load(site, error)) return false;
    // Set after loading, so the databases created later use a 3-character zone code and a
    // 4-character location number.
    host.Database().SetKeyLengths(kSampleZoneCodeLength, kSampleLocationNumberLength);

    if (!WriteWordFiles(site, words, error)) return false;
    CWordTable table(site.c_str());
    // The table is loaded before it becomes current. CurrentObjects must be built before the
    // writers below, which rely on the current host database and word table.
    if (!LoadWordFiles(site, table, error)) return false;
    CurrentObjects current(host.Database(), table);

    const std::string dataFolder = host.Database().DataFolder().str();
    for (const char* name : {"maps", "points", "mirror"}) {
        if (!MakeFolder(JoinPath(dataFolder, name), error)) return false;
    }
    // The chain runs the writers in order and stops at the first false.
    return WriteOffices(dataFolder, error) && WriteSampleMaps(JoinPath(dataFolder, "maps"), error) &&
           WriteSampleLocations(host.Database(), error) && WriteSampleDataSets(error) &&
           WriteSampleFunctions(host.Database(), error) && WriteSampleSiblings(site, error);
}
