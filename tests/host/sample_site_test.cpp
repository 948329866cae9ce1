// "dorvane-host sample DIR", run as a child process, and what it made, read back with the
// project's storage code: the databases hold the zones and locations, the word files load into
// the word table, the office table reads, the data sets are named and built as logger data
// files are, the functions and lookup tables list, and the settings file describes the site.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "host/host_objects.h"
#include "map/dib_bitmap.h"
#include "map/map_file.h"
#include "map/map_picture.h"
#include "map/memory_dc.h"
#include "storage/datasets/data_set_listing.h"
#include "storage/loggerdata/data_file_name.h"
#include "storage/loggerdata/data_series.h"
#include "storage/locations/function_ids.h"
#include "storage/locations/function_group_cursor.h"
#include "storage/locations/list_caches.h"
#include "storage/locations/location_database.h"
#include "storage/locations/location_rules.h"
#include "storage/loggerdata/logger_setup.h"
#include "storage/hostside/office_table.h"
#include "storage/recdb/record_file.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/zone_database.h"
#include "testing/temp_folder.h"
#include "tests/host/sample_site_suite.h"

namespace {

using hosttest::RunHost;

// Lists the plain files in one folder that match the pattern, in the order FindNextFileA returns
// them, skipping folders, including "." and "..". A missing folder or no match makes
// FindFirstFileA fail, so the result is an empty list rather than an error.
std::vector<std::string> FilesIn(const std::string& folder, const char* pattern = "*") {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// One sample site for all tests of this file, made once by the host program.
class SampleSite : public hosttest::SampleSiteSuite {
protected:
    // The sample check comes first, so a site that was never made is never loaded; the database
    // current before this test is saved so TearDown can restore it.
    void SetUp() override {
        SampleSiteSuite::SetUp();
        // A failed ASSERT in the base SetUp ends only that function, so this check keeps the test
        // from going on.
        if (HasFatalFailure()) return;
        std::string error;
        ASSERT_TRUE(host.Load(*site, error)) << error;
        // The sample's zone codes have 3 characters and its numbers 4, as the zone header read in
        // ZoneDatabaseHoldsTheZones shows; IDs such as NTH0001 split at these lengths.
        host.Database().SetKeyLengths(3, 4);
        previous = CurrentDatabase();
        SetCurrentDatabase(&host.Database());
    }
    void TearDown() override { SetCurrentDatabase(previous); }

    // Any failure to find the folder is recorded without stopping the test, and callers go on with
    // the returned text. For NTH0001 the result is <site>\RNTH____\RNTH0001, as the location test
    // checks.
    std::string LocationFolder(const char* id) {
        CString folder;
        EXPECT_TRUE(DataLocationFolderPath(nullptr, nullptr, id, folder));
        return folder.str();
    }

    HostObjects host;
    HostDatabase* previous = nullptr;
};

// The settings written by "sample" point the data folder at the site itself and the functions
// folder at its FUNCTION subfolder.
TEST_F(SampleSite, TheSettingsFileDescribesTheSite) {
    const HostSettings& settings = host.Settings();
    EXPECT_STREQ(settings.DataFolder(), site->c_str());
    EXPECT_STREQ(settings.FunctionsFolder(), (*site + "\\FUNCTION").c_str());
    EXPECT_EQ(settings.ZonesNotInUse(), 0);
    EXPECT_EQ(settings.FunctionGroupsInUse(), 1);
    EXPECT_EQ(settings.RemoteSite(), 0);
    EXPECT_EQ(host.Rights(), nullptr);
}

TEST_F(SampleSite, ZoneDatabaseHoldsTheZones) {
    ZoneDatabase zones;
    zones.Open(site->c_str(), false);
    int zoneLength = 0;
    int numberLength = 0;
    // The header has to be read before any zone record, and it gives the key lengths that SetUp
    // also sets.
    ASSERT_TRUE(zones.ReadHeader(zoneLength, numberLength));
    EXPECT_EQ(zones.StoredVersion(), 310);
    EXPECT_EQ(zoneLength, 3);
    EXPECT_EQ(numberLength, 4);
    std::vector<std::pair<std::string, std::string>> found;
    ZoneRecord record;
    // The cursor calls return 1 while they yield a record, and the zones come in stored order, not
    // sorted, which the vector comparison below depends on.
    for (int r = zones.FirstZone(record); r == 1; r = zones.NextZone(record))
        found.emplace_back(record.Code(), record.Name());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"NTH", "North District"}, {"STH", "South District"}, {"EST", "East District"}, {"WST", "West District"}};
    EXPECT_EQ(found, expected);
    for (const auto& zone : expected) {
        CString code(zone.first.c_str());
        // LoadZone is given the site folder directly and returns 0 for each of the four codes.
        EXPECT_EQ(LoadZone(code, nullptr, site->c_str()), 0) << zone.first;
    }
}

TEST_F(SampleSite, LocationDatabaseHoldsLocationsOfSeveralLoggerTypes) {
    LocationDatabase locations;
    locations.Open(site->c_str(), false);
    std::vector<std::string> ids;
    std::set<int> types;
    LocationRecord record;
    // Eight locations in three zones come back in stored order; WST has none, as the zone pick
    // test also shows, and at least five different logger types must appear among them.
    for (int r = locations.FirstLocation(record); r == 1; r = locations.NextLocation(record)) {
        ids.push_back(record.Id().str());
        types.insert(record.LoggerType());
        EXPECT_TRUE(IsValidLocationId(record.Id())) << record.Id().GetString();
        EXPECT_FALSE(record.Name().IsEmpty());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"NTH0001", "NTH0002", "NTH0015", "STH0001", "STH0007", "EST0003",
                                             "EST0004", "EST0008"}));
    EXPECT_GE(types.size(), 5u);

    // Unlike the cursor calls, ReadLocation returns 0 when it finds the ID.
    ASSERT_EQ(locations.ReadLocation("NTH0001", record), 0);
    EXPECT_STREQ(record.Name(), "Reservoir Inlet");
    EXPECT_EQ(record.LoggerType(), 49);
    EXPECT_STREQ(record.GsmNumber(), "07700900101");
    EXPECT_EQ(record.OfficeFlag(1), 1);
    EXPECT_STREQ(record.ChannelName(0), "Inlet flow");
    EXPECT_STREQ(record.ChannelTypeText(0), "Flow");      // word 60
    EXPECT_STREQ(record.ChannelTypeText(1), "Pressure");  // word 61
    // Each location must have its data folder made as a real folder, not as a file of that name.
    for (const std::string& id : ids) {
        const DWORD attributes = GetFileAttributesA(LocationFolder(id.c_str()).c_str());
        EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << id;
        EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY) << id;
    }
    EXPECT_EQ(LocationFolder("NTH0001"), *site + "\\RNTH____\\RNTH0001");
}

// Both maps are calibrated, their pictures load (the BMP with the map's reader, the JPEG with
// the system's loader), they link to each other, and every location lies on the district map,
// the North District's on the north map too.
TEST_F(SampleSite, TheMapsAreCalibratedLinkedAndHoldTheLocations) {
    const std::string maps = host.Settings().MapsFolder().str();
    EXPECT_EQ(maps, *site + "\\maps");
    EXPECT_STREQ(host.Settings().DefaultMap(), "district");
    CDibBitmap district;
    ASSERT_EQ(district.LoadFile((maps + "\\district.bmp").c_str()), 1);
    CMapPicture north;
    ASSERT_EQ(north.Load((maps + "\\north.jpg").c_str()), 1);
    // The north picture's size is measured through a memory DC and the district's is read from the
    // bitmap; both sizes go into the pixel conversion below, so each calibration is tested against
    // its real picture size.
    CMemoryDC dc;
    const CSize northSize = north.SizeInPixels(&dc);
    struct Map {
        const char* file;
        int width, height;
        const char* link;   // a link to the other map
        const char* zones;  // the zones whose locations lie on it
    };
    const Map sampleMaps[] = {{"district.map", district.Width(), district.Height(), "north.jpg", "NTH STH EST"},
                              {"north.map", northSize.cx, northSize.cy, "district.map", "NTH"}};
    for (const Map& m : sampleMaps) {
        const MapFileContents contents = ReadMapFile((maps + "\\" + m.file).c_str());
        ASSERT_TRUE(contents.found) << m.file;
        ASSERT_TRUE(contents.calibration && IsCalibrated(*contents.calibration)) << m.file;
        bool linked = false;
        // A map counts as linked when any decoded link's path equals the other map's file name.
        for (const MapLinkEntry& link : DecodeLinks(contents.links)) linked = linked || link.path == m.link;
        EXPECT_TRUE(linked) << m.file;
        // The database is opened again for each map, so each map walks all locations from the
        // first.
        LocationDatabase locations;
        locations.Open(site->c_str(), false);
        LocationRecord record;
        for (int r = locations.FirstLocation(record); r == 1; r = locations.NextLocation(record)) {
            // Only locations whose first three ID characters appear in the map's zone list are
            // checked: STH0007 is checked on the district map ("NTH STH EST") and skipped on the
            // north map ("NTH").
            if (std::string(m.zones).find(record.Id().Left(3).str()) == std::string::npos) continue;
            const std::optional<mapmath::Point> p = mapmath::LonLatToPixel(
                record.Get<double>(LocationRecord::kLatitude) / 3600,
                record.Get<double>(LocationRecord::kLongitude) / 3600, m.width, m.height, contents.calibration->edges);
            // A location outside the calibration gives no point and stops the test; inside it,
            // only non-negative coordinates are required, and the upper bounds are not checked.
            ASSERT_TRUE(p.has_value()) << m.file << " " << record.Id().str();
            EXPECT_TRUE(p->x >= 0 && p->y >= 0) << m.file << " " << record.Id().str();
        }
    }
}

TEST_F(SampleSite, SetupFilesCarryTheDialNumber) {
    LoggerSetupRecord setup;
    ReadLoggerSetup(setup, "STH0001");
    // The dial number is read as text of the field's width; the setup file of STH0001 holds it,
    // and its first and fourth power window bytes are 1 and 6.
    EXPECT_EQ(setup.Text(LoggerSetupRecord::kDialNumbers, LoggerSetupRecord::kDialNumberWidth), "07700900201");
    EXPECT_EQ(setup.Byte(LoggerSetupRecord::kPowerWindow0), 1);
    EXPECT_EQ(setup.Byte(LoggerSetupRecord::kPowerWindow0 + 3), 6);
}

TEST_F(SampleSite, WordFilesLoadIntoTheWordTable) {
    CWordTable table(site->c_str());
    // One file is loaded on its own first, then LoadWordTable places two files by start and count,
    // gnrlword at 0 for 788 words and stupword at 788 for 1379, giving 788 + 1379 = 2167 entries.
    EXPECT_EQ(table.LoadWordFile(site->c_str(), "gnrlword", 0, 788), kWordsLoaded);
    table.LoadWordTable({{"stupword", 788, 1379}, {"gnrlword", 0, 788}});
    EXPECT_EQ(table.GetCount(), 2167);
    EXPECT_STREQ(table.GetWord(0), "OK");
    EXPECT_STREQ(table.GetWord(1), "Cancel");
    // Words 722 and 735 lie in gnrlword's range 0 to 787, while 1650 and 2074 lie in stupword's
    // range 788 to 2166.
    EXPECT_STREQ(table.GetWord(735), "Cannot download the database. Retry?");
    EXPECT_STREQ(table.GetWord(722), "Unknown Logger");
    EXPECT_STREQ(table.GetWord(1650), "Data Sets");
    EXPECT_STREQ(table.GetWord(2074), "Otherwise the changes are lost when the markers are reloaded.");
    EXPECT_STREQ(table.GetWord(2), "");  // a number the table leaves out is an empty entry
    CString name;
    CString extension;
    ASSERT_TRUE(table.ReadLanguageChoice(name, extension));
    EXPECT_STREQ(name, "English");
    EXPECT_STREQ(extension, "eng");
}

TEST_F(SampleSite, OfficeTableReadsTheOffices) {
    COfficeTable offices(site->c_str());
    EXPECT_STREQ(offices.Code(0), "HQ");
    EXPECT_STREQ(offices.Name(0), "Head Office");
    EXPECT_STREQ(offices.Code(1), "NORTH");
    EXPECT_STREQ(offices.Name(2), "South Depot");
    // Index 3 lies past the three offices and gives an empty code rather than a failure.
    EXPECT_STREQ(offices.Code(3), "");
}

TEST_F(SampleSite, DataSetsAreNamedAsLoggerDataFiles) {
    // A name is a kind letter, four digits, three digits, a dot, two digits and a letter; as the
    // expected IDs below show, its first five characters form the set ID, so M0003001 belongs to
    // set M0003.
    const std::regex dataFile("[MAUIS][0-9]{4}[0-9]{3}\\.[0-9]{2}[HDS]");
    std::set<std::string> sets;
    for (const char* id : {"NTH0001", "NTH0002", "STH0001", "EST0003"}) {
        for (const std::string& name : FilesIn(LocationFolder(id))) {
            // Each location folder also holds R<id>.rdo, the one file skipped; any other file that
            // does not match fails the check.
            if (name == std::string("R") + id + ".rdo") continue;
            EXPECT_TRUE(std::regex_match(name, dataFile)) << id << ": " << name;
            // Sets are keyed by location and set ID, so the many files of one set count once.
            sets.insert(std::string(id) + "/" + DataSetIdOf(name.c_str()).str());
        }
    }
    EXPECT_EQ(sets, (std::set<std::string>{"NTH0001/A0001", "NTH0001/I0001", "NTH0001/M0001", "NTH0001/M0002",
                                           "NTH0002/A0002", "NTH0002/M0003", "NTH0002/S0001", "STH0001/M0001",
                                           "EST0003/U0001"}));
}

// The data view lists every kind, and the checked listing finds the set in three parts whole,
// the millisecond set and the damaged one.
TEST_F(SampleSite, DataSetsOfEveryKindListAsTheDataViewShowsThem) {
    struct Listed {
        const char* id;
        std::vector<std::string> sets;  // set ID and icon
    };
    // Each listing must come in the order ListDataSets returns, not sorted: M0001, M0002, A0001
    // and I0001 at NTH0001.
    const Listed locations[] = {
        {"NTH0001", {"M0001 19", "M0002 19", "A0001 20", "I0001 19"}},
        {"NTH0002", {"M0003 19", "A0002 114", "S0001 20"}},
        {"EST0003", {"U0001 21"}},
    };
    DataSetReadOptions options;
    options.countSamplesFromData = true;
    for (const Listed& location : locations) {
        std::vector<std::string> sets;
        for (const auto& entry : ListDataSets(LocationFolder(location.id).c_str(), options)) {
            sets.push_back(entry->SetId().str() + " " + std::to_string(entry->icon));
            // With samples counted from the data, M0003 at NTH0002, the set the data pick chooses,
            // must report 90000 samples on its first channel.
            if (entry->SetId() == "M0003") {
                EXPECT_EQ(entry->sampleCount[0], 90000);
            }
        }
        EXPECT_EQ(sets, location.sets) << location.id;
    }
}

TEST_F(SampleSite, HeaderAndSampleFilesAgree) {
    struct Channel {
        const char* id;
        char kind;
        int set;
        int channel;
        int samples;
        uint8_t sampleType;
    };
    // Each row gives the location, set kind, set number, channel, sample count the header must
    // hold and sample type.
    const Channel channels[] = {
        {"NTH0001", 'M', 1, 1, 96, 4},  {"NTH0001", 'M', 1, 2, 96, 4},  {"NTH0001", 'A', 1, 1, 288, 5},
        {"STH0001", 'M', 1, 2, 48, 33}, {"EST0003", 'U', 1, 1, 600, 4},
    };
    for (const Channel& c : channels) {
        const std::string folder = LocationFolder(c.id);
        const CString header = FirstPartFileName(folder.c_str(), c.kind, c.set, c.channel, kHeaderFileLetter);
        int32_t count = 0;
        uint8_t type = 0;
        char comment[41] = {};
        // Record 'A' is read at offset 0 for the 4-byte count and at offset 64 for the 1-byte
        // type, and the asserts demand exactly 4 and 1 back; record 4 gives the comment, which
        // must not start with a zero byte.
        ASSERT_EQ(ReadRecord(header, 'A', 0, &count, 4, 1, true), 4) << header.GetString();
        ASSERT_EQ(ReadRecord(header, 'A', 64, &type, 1, 1, true), 1) << header.GetString();
        EXPECT_GT(ReadRecord(header, 4, 0, comment, 1, sizeof comment, true), 0) << header.GetString();
        EXPECT_EQ(count, c.samples) << header.GetString();
        EXPECT_EQ(type, c.sampleType) << header.GetString();
        EXPECT_NE(comment[0], 0) << header.GetString();

        const CString samples = FirstPartFileName(folder.c_str(), c.kind, c.set, c.channel, kSampleFileLetter);
        int64_t total = 0;
        // The sample data must be exactly the count times the type's width: for STH0001, 48
        // samples of type 33 make 48 * SampleWidth(33) bytes, so a partial sample or extra data
        // fails.
        ASSERT_EQ(TotalDataBytes(samples, c.sampleType, total), 1) << samples.GetString();
        EXPECT_EQ(total, static_cast<int64_t>(c.samples) * SampleWidth(c.sampleType)) << samples.GetString();
    }
}

TEST_F(SampleSite, FunctionsAndLookupTablesList) {
    std::vector<std::string> groups;
    FunctionGroupCursor cursor;
    // The cursor walks the function groups in stored order and is freed once the walk is done.
    for (int r = cursor.First(); r == 1; r = cursor.Next()) groups.push_back(cursor.Record()->Code().str());
    cursor.Free();
    EXPECT_EQ(groups, (std::vector<std::string>{"PUMPING", "QUALITY"}));

    // The list caches are built in the current folder: work in a folder of our own.
    testkit::TempFolder work;
    // Between changing and restoring the current folder the only ASSERT is on the change itself,
    // so no failure in this test leaves the process in the temporary folder.
    char previousFolder[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previousFolder);
    ASSERT_TRUE(SetCurrentDirectoryA(work.path().c_str()));
    WriteFunctionListCache(1, (*site + "\\FUNCTION\\FPUMPING").c_str());
    WriteLookupListCache(1);
    const std::string functions = testkit::ReadFileBytes(FunctionListCacheName());
    const std::string lookups = testkit::ReadFileBytes(LookupListCacheName());
    SetCurrentDirectoryA(previousFolder);

    // Each cache is a header followed by fixed-size entries: 2 functions from FPUMPING and 3
    // lookup tables. The sizes are asserted before the first entry's fields are read at their
    // offsets.
    ASSERT_EQ(functions.size(), FunctionListHeader::kSize + 2 * FunctionListEntry::kSize);
    const char* first = functions.data() + FunctionListHeader::kSize;
    EXPECT_STREQ(first + FunctionListEntry::kId, "2001");
    EXPECT_STREQ(first + FunctionListEntry::kName, "Pump running hours");
    ASSERT_EQ(lookups.size(), LookupListHeader::kSize + 3 * LookupListEntry::kSize);
    const char* table = lookups.data() + LookupListHeader::kSize;
    // The lookup ID is compared as exactly 4 bytes, while the names are read as zero-terminated
    // text.
    EXPECT_EQ(std::string(table + LookupListEntry::kId, 4), "0001");
    EXPECT_STREQ(table + LookupListEntry::kName, "Reservoir level to volume");
}

TEST_F(SampleSite, ASecondSampleIntoTheSameFolderIsRefused) {
    // Running "sample" again on the finished site must exit with 1 and report that the folder is
    // not empty.
    const hosttest::HostRun again = RunHost({"sample", *site});
    EXPECT_EQ(again.exitCode, 1u);
    EXPECT_NE(again.output.find("is not empty"), std::string::npos) << again.output;
}

}  // namespace
