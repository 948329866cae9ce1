// The typed location, zone and function-group databases over databases written here byte by
// byte (header version float, raw records of each version's size): conversion on read and
// scan, refused writes into old databases, the skipping and purging of damaged IDs with their
// (empty) folders, local copies, interleaved reads of two databases, LoadZone and
// FindDuplicateNumber.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "storage/locations/location_database.h"
#include "storage/recdb/record_database.h"
#include "storage/locations/zone_database.h"
#include "tests/storage/recdb/database_file_builder.h"
#include "tests/storage/locations/location_test_support.h"
#include "testing/temp_folder.h"

namespace {

using dbtest::DatabaseBuilder;
using dbtest::FloatBytes;

// A stored location record of a version's size with its ID and name (both at the same place
// in every version) and a few more bytes by position.
std::string StoredLocation(size_t size, const std::string& id, const std::string& name = "site") {
    // Zero-filled, so every byte not written here reads as 0. The ID is cut to its first 8 bytes
    // at offset 1 and the name follows at 9, so an 8-character ID such as "AB010123" leaves no
    // zero between the two fields.
    std::string r(size, '\0');
    r.replace(1, std::min<size_t>(id.size(), 8), id.substr(0, 8));
    r.replace(9, name.size(), name);
    return r;
}

// Builds a record of the 12476-byte current size, with the GSM number at 78 and the mobile number
// at 12418. The float 100.0f at 12460 is the value the first test expects Factor() to hold after a
// 2.40 record is normalised. An empty number leaves its field zero.
std::string Location310(const std::string& id, const std::string& gsm = "", const std::string& mobile = "") {
    std::string r = StoredLocation(12476, id);
    r.replace(78, gsm.size(), gsm);
    r.replace(12418, mobile.size(), mobile);
    const float factor = 100.0f;
    std::memcpy(r.data() + 12460, &factor, 4);
    return r;
}

// Returns false when the folder already exists as well as on any other failure, so the ASSERTs
// below also check that each test starts without these folders.
bool MakeFolder(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) != 0; }
// False for a missing path and for a plain file, so a removed folder reads as gone.
bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class LocationDatabaseTest : public loctest::LocationTest {
protected:
    // Whether the plain record store of a folder still holds a key.
    static bool HoldsKey(const std::string& folder, const char* key) {
        // Goes past LocationDatabase to the underlying record store, so a key counts as held even
        // when its ID is one the typed scan skips. The 12476-byte buffer fits both the current
        // records built here and the 6536-byte 2.40 ones.
        CRecordDatabase records(folder.c_str(), "loggerdb", false, false);
        std::vector<char> buffer(12476);
        return records.ReadAnyVersion(key, buffer.data(), static_cast<int>(buffer.size())) == 0;
    }
    // FirstLocation and NextLocation return 1 for each delivered record. The first other value
    // ends the loop and is handed back through end, which the damaged-ID test expects to be 0xFF.
    std::vector<std::string> ScanIds(LocationDatabase& database, int* end = nullptr) {
        std::vector<std::string> ids;
        LocationRecord record;
        int r = database.FirstLocation(record);
        for (; r == 1; r = database.NextLocation(record)) ids.emplace_back(record.Id());
        if (end) *end = r;
        return ids;
    }
};

// A 2.40 database has header version float 2.4 and 6536-byte records, smaller than the 12476 bytes
// Location310 builds.
TEST_F(LocationDatabaseTest, Version240ReadsAndScansAsCurrentRecordsAndRefusesWrites) {
    std::string first = StoredLocation(6536, "AB01011", "first");
    first.replace(78, 4, "0123");
    first[276] = 0x77;  // channel 1's in-use byte in 2.40
    first[348] = 0x11;  // inside channel 1's block in 2.40, where channel 1 starts in 3.10
    std::string second = StoredLocation(6536, "AB01012", "second");
    ASSERT_TRUE(DatabaseBuilder("loggerdb", 4, 3, FloatBytes(2.4f))
                    .Add("AB01011", "first", first)
                    .Add("AB01012", "second", second)
                    .WriteTo(Dir()));
    EXPECT_TRUE(DatabaseNeedsConversion(Dir().c_str()));

    auto database = OpenLocationDatabase(Dir().c_str(), false);
    LocationRecord record;
    ASSERT_EQ(database->ReadLocation("AB01011", record), 0);
    // The stored header version is reported times 100, so 2.4 gives 240 here and 3.11 gives 311
    // below.
    EXPECT_EQ(database->StoredVersion(), 240);
    EXPECT_EQ(std::string(record.Id()), "AB01011");
    EXPECT_EQ(std::string(record.Name()), "first");
    EXPECT_EQ(std::string(record.GsmNumber()), "0123");
    // The 0x77 written at the 2.40 offset 276 is read at 348, and the 0x11 stored at 348 is not.
    // Conversion moves channel 1 from 276 to 348, 72 bytes on.
    EXPECT_EQ(record.Byte(348), 0x77);
    EXPECT_EQ(record.Factor(), 100.0f) << "normalised";
    EXPECT_EQ(std::string(record.ChannelTypeText(12)), loctest::kWord61) << "channels 11-16 from the defaults";
    // An absent key reads as 0xFF, the same value as the refused write and the unknown version
    // below.
    EXPECT_EQ(database->ReadLocation("NOSUCH1", record), 0xFF);

    // The scan delivers both records in key order. FirstLocation restarts it, and its record goes
    // through the same conversion as ReadLocation.
    EXPECT_EQ(ScanIds(*database), (std::vector<std::string>{"AB01011", "AB01012"}));
    ASSERT_EQ(database->FirstLocation(record), 1);
    EXPECT_EQ(record.Byte(348), 0x77);

    // The index file is captured before the write so the check after it proves the refused write
    // left it unchanged.
    const std::string before = testkit::ReadFileBytes(PathOf("loggerdb.idx"));
    // A write into a database of an old version returns 0xFF, even for a key not yet stored.
    EXPECT_EQ(database->WriteLocation(record, "AB01013", "new", true), 0xFF);
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("loggerdb.idx")), before);
    CloseLocationDatabase(*database);
}

TEST_F(LocationDatabaseTest, CurrentDatabaseReadsWritesAndNeedsNoConversion) {
    ASSERT_TRUE(DatabaseBuilder("loggerdb").Add("AB01011", "site", Location310("AB01011")).WriteTo(Dir()));
    EXPECT_FALSE(DatabaseNeedsConversion(Dir().c_str()));
    LocationDatabase database;
    database.Open(Dir().c_str(), false);
    LocationRecord record;
    ASSERT_EQ(database.ReadLocation("AB01011", record), 0);
    // Location310 leaves byte 12470 zero. The read stores '0' there, the first character of the
    // "01" that the defaults put at 12470.
    EXPECT_EQ(record.Byte(12470), '0') << "normalised";
    record.SetId("AB01012");
    record.SetName("copy");
    ASSERT_EQ(database.WriteLocation(record, "AB01012", "copy", true), 0);
    LocationRecord back;
    ASSERT_EQ(database.ReadLocation("AB01012", back), 0);
    EXPECT_TRUE(back == record);
    database.Close();

    // A folder holding no database needs no conversion either.
    testkit::TempFolder empty;
    EXPECT_FALSE(DatabaseNeedsConversion(empty.path().c_str()));
}

TEST_F(LocationDatabaseTest, OldVersionsNeedConversion) {
    // Each of these headers, written without records, needs conversion. The 3.2 header below does
    // not.
    for (float version : {1.0f, 1.2f, 2.0f, 2.1f, 2.2f, 2.3f, 2.5f, 3.0f}) {
        testkit::TempFolder folder;
        ASSERT_TRUE(DatabaseBuilder("loggerdb", 4, 3, FloatBytes(version)).WriteTo(folder.path()));
        EXPECT_TRUE(DatabaseNeedsConversion(folder.path().c_str())) << version;
    }
    testkit::TempFolder newer;
    ASSERT_TRUE(DatabaseBuilder("loggerdb", 4, 3, FloatBytes(3.2f)).WriteTo(newer.path()));
    EXPECT_FALSE(DatabaseNeedsConversion(newer.path().c_str()));
}

// 3.11 is neither one of the old versions above nor the current one. The folder opens and reports
// 311, but reads and scans fail.
TEST_F(LocationDatabaseTest, UnknownVersionReadsAndScansAsFailures) {
    ASSERT_TRUE(DatabaseBuilder("loggerdb", 4, 3, FloatBytes(3.11f))
                    .Add("AB01011", "site", Location310("AB01011"))
                    .WriteTo(Dir()));
    LocationDatabase database;
    database.Open(Dir().c_str(), false);
    LocationRecord record;
    EXPECT_EQ(database.ReadLocation("AB01011", record), 0xFF);
    EXPECT_EQ(database.StoredVersion(), 311);
    EXPECT_NE(database.FirstLocation(record), 1);
}

TEST_F(LocationDatabaseTest, ZoneDatabaseOfAnUnknownVersionReadsAndScansAsFailures) {
    // A current-layout zone record is 49 bytes, with the code at 0 and the name at 8, the same
    // layout Zone() builds below.
    std::string zone(49, '\0');
    zone.replace(0, 2, "AB");
    zone.replace(8, 5, "North");
    ASSERT_TRUE(DatabaseBuilder("zonedb", 4, 3, FloatBytes(3.11f)).Add("AB", "North", zone).WriteTo(Dir()));
    ZoneDatabase zones;
    zones.Open(Dir().c_str(), false);
    ZoneRecord record;
    // A name set beforehand shows whether a failing read or scan writes into the record.
    record.SetName("before");
    EXPECT_EQ(zones.ReadZone("AB", record), 0xFF);
    EXPECT_EQ(zones.StoredVersion(), 311);
    EXPECT_NE(zones.FirstZone(record), 1);
    EXPECT_EQ(std::string(record.Name()), "before") << "nothing is delivered";
    CString code("AB");
    // LoadZone fails the same way on this database and, failing, must not create the zone's folder
    // R__AB___.
    EXPECT_EQ(LoadZone(code, nullptr, Dir().c_str()), 0xFF);
    EXPECT_FALSE(IsFolder(PathOf("R__AB___"))) << "no folder for a zone that did not read";
}

TEST_F(LocationDatabaseTest, ScanSkipsDamagedIdsAndPurgesThemWithTheirEmptyFolders) {
    // Only the 7-character ID is well formed here. The 6-character "AB0101" and "CD0101" and the
    // 8-character "AB010123" are the damaged IDs the scan skips.
    ASSERT_TRUE(DatabaseBuilder("loggerdb")
                    .Add("AB01011", "good", Location310("AB01011"))
                    .Add("AB0101", "short", Location310("AB0101"))
                    .Add("AB010123", "long", Location310("AB010123"))
                    .Add("CD0101", "short", Location310("CD0101"))
                    .WriteTo(Dir()));
    // Zone folders are "R" plus the first four ID characters plus "___". Each holds one
    // "R"-prefixed folder per location ID.
    const std::string zoneAB = PathOf("RAB01___");
    const std::string zoneCD = PathOf("RCD01___");
    ASSERT_TRUE(MakeFolder(zoneAB) && MakeFolder(zoneAB + "\\RAB01011") && MakeFolder(zoneAB + "\\RAB0101") &&
                MakeFolder(zoneAB + "\\RAB010123") && MakeFolder(zoneCD) && MakeFolder(zoneCD + "\\RCD0101"));
    // A file inside RAB010123 keeps that folder from being removed, because only empty folders are
    // purged.
    ASSERT_TRUE(testkit::WriteFileBytes(zoneAB + "\\RAB010123\\keep.txt", "data"));

    LocationDatabase database;
    database.Open(Dir().c_str(), false);
    int end = 0;
    EXPECT_EQ(ScanIds(database, &end), (std::vector<std::string>{"AB01011"}));
    // 0xFF ends the scan even though one record was delivered.
    EXPECT_EQ(end, 0xFF);
    // Damaged IDs are queued during the scan and purged when it ends. By this point the queue is
    // empty and their keys are gone from the store.
    EXPECT_TRUE(database.QueuedDeletes().empty()) << "purged at the end of the scan";

    EXPECT_TRUE(HoldsKey(Dir(), "AB01011"));
    EXPECT_FALSE(HoldsKey(Dir(), "AB0101"));
    EXPECT_FALSE(HoldsKey(Dir(), "CD0101"));
    EXPECT_FALSE(IsFolder(zoneAB + "\\RAB0101"));
    EXPECT_TRUE(IsFolder(zoneAB + "\\RAB010123")) << "a folder with files stays";
    EXPECT_TRUE(IsFolder(zoneAB + "\\RAB01011")) << "good locations keep theirs";
    EXPECT_TRUE(IsFolder(zoneAB)) << "a zone folder that is not empty stays";
    EXPECT_FALSE(IsFolder(zoneCD)) << "an empty zone folder without a zone record goes";

    // ReadLocation of a damaged key still delivers it; the next scan sees the good one only.
    EXPECT_EQ(ScanIds(database), (std::vector<std::string>{"AB01011"}));
    database.Close();
}

TEST_F(LocationDatabaseTest, DamagedIdsNameNoFolderOutsideTheirOwn) {
    ASSERT_TRUE(DatabaseBuilder("loggerdb").WriteTo(Dir()));
    // A folder directly under the data folder, which no queued ID may reach whatever text it
    // holds.
    const std::string victim = PathOf("Ra");
    ASSERT_TRUE(MakeFolder(victim));
    LocationDatabase database;
    database.Open(Dir().c_str(), false);
    // As a path, "<data>\Ra\..___\Ra\..\.." would lead back to <data>\Ra.
    database.QueueLocationDelete("a\\..\\..");
    // An empty ID is queued as well. Neither entry may name a folder, yet both leave the queue
    // when it is purged.
    database.QueueLocationDelete("");
    database.PurgeQueuedLocations();
    EXPECT_TRUE(database.QueuedDeletes().empty());
    EXPECT_TRUE(IsFolder(victim));
}

TEST_F(LocationDatabaseTest, ClosingPurgesTheQueue) {
    ASSERT_TRUE(DatabaseBuilder("loggerdb").Add("AB01011", "x", Location310("AB01011")).WriteTo(Dir()));
    {
        LocationDatabase database;
        database.Open(Dir().c_str(), false);
        // Nothing purges the queue explicitly; leaving the scope destroys the database, and the
        // key is gone afterwards.
        database.QueueLocationDelete("AB01011");
    }
    EXPECT_FALSE(HoldsKey(Dir(), "AB01011"));
}

TEST_F(LocationDatabaseTest, DamagedIdsAreDeletedFromTheSourceOfALocalCopyToo) {
    testkit::TempFolder source;
    ASSERT_TRUE(DatabaseBuilder("loggerdb")
                    .Add("AB01011", "good", Location310("AB01011"))
                    .Add("AB0101", "short", Location310("AB0101"))
                    .WriteTo(source.path()));
    ASSERT_TRUE(MakeFolder(source.File("RAB01___")) && MakeFolder(source.File("RAB01___\\RAB0101")));

    // With these arguments the database works in a folder other than the source, as the next line
    // checks.
    auto database = OpenLocationDatabase(source.path().c_str(), true, nullptr, true);
    ASSERT_NE(std::string(database->WorkingFolder()), source.path()) << "works on a local copy";
    EXPECT_EQ(ScanIds(*database), (std::vector<std::string>{"AB01011"}));
    EXPECT_FALSE(HoldsKey(std::string(database->WorkingFolder()), "AB0101"));
    // The purge reaches the source too: the damaged key leaves both stores while the good one
    // stays in the source.
    EXPECT_FALSE(HoldsKey(source.path(), "AB0101"));
    EXPECT_TRUE(HoldsKey(source.path(), "AB01011"));
    EXPECT_FALSE(IsFolder(source.File("RAB01___\\RAB0101")));
    // RAB01___ goes as well once RAB0101 is removed, since it is then empty and the source has no
    // zone database.
    EXPECT_FALSE(IsFolder(source.File("RAB01___")));
}

// Two databases of different versions are open at once. A read from the current one between
// FirstLocation and NextLocation of the 2.40 one must not change how the scan's next record is
// converted.
TEST_F(LocationDatabaseTest, ReadsOfAnotherDatabaseDoNotDisturbAScan) {
    testkit::TempFolder oldFolder;
    testkit::TempFolder newFolder;
    std::string a = StoredLocation(6536, "AB01011");
    std::string b = StoredLocation(6536, "AB01012");
    // Both records get the same bytes as in the first test, so reading 0x77 at 348 proves 2.40
    // conversion.
    for (std::string* r : {&a, &b}) {
        (*r)[276] = 0x77;
        (*r)[348] = 0x11;
    }
    ASSERT_TRUE(DatabaseBuilder("loggerdb", 4, 3, FloatBytes(2.4f))
                    .Add("AB01011", "a", a)
                    .Add("AB01012", "b", b)
                    .WriteTo(oldFolder.path()));
    ASSERT_TRUE(DatabaseBuilder("loggerdb").Add("CD01011", "c", Location310("CD01011")).WriteTo(newFolder.path()));

    LocationDatabase scanned;
    scanned.Open(oldFolder.path().c_str(), false);
    LocationDatabase other;
    other.Open(newFolder.path().c_str(), false);
    LocationRecord record;
    LocationRecord otherRecord;
    ASSERT_EQ(scanned.FirstLocation(record), 1);
    ASSERT_EQ(other.ReadLocation("CD01011", otherRecord), 0);
    ASSERT_EQ(scanned.NextLocation(record), 1);
    EXPECT_EQ(std::string(record.Id()), "AB01012");
    EXPECT_EQ(record.Byte(348), 0x77) << "converted by the scanned database's own version";
}

TEST_F(LocationDatabaseTest, FindDuplicateNumber) {
    ASSERT_TRUE(DatabaseBuilder("loggerdb")
                    .Add("AB01011", "a", Location310("AB01011", "0551234567"))
                    .Add("AB01012", "b", Location310("AB01012", "", "0999234567"))
                    .WriteTo(Dir()));
    LocationRecord record;
    // The lower-case ID still matches the stored "AB01011" as the record's own. The GSM number
    // shares its last seven digits "1234567" with AB01011's "0551234567", and its last six
    // "234567" with AB01012's mobile "0999234567".
    record.SetId("ab01011");
    record.SetGsmNumber("1111234567");

    // With 6 digits compared, AB01011 matches but is the record itself and is passed over. AB01012
    // is then found through its mobile number.
    SetByte(HostSettings::kPhoneDigitsCompared, 6);
    auto found = FindDuplicateNumber(record, Dir().c_str());
    ASSERT_TRUE(found);
    EXPECT_EQ(std::string(found->Id()), "AB01012") << "the record's own ID is passed over";

    // With 7 digits compared, only AB01011 still matches ("1234567" against "9234567" for
    // AB01012). It is passed over, so nothing is found.
    SetByte(HostSettings::kPhoneDigitsCompared, 7);
    EXPECT_FALSE(FindDuplicateNumber(record, Dir().c_str()));

    record.SetGsmNumber("");
    // Even with 0 digits compared, an empty number finds nothing.
    SetByte(HostSettings::kPhoneDigitsCompared, 0);
    EXPECT_FALSE(FindDuplicateNumber(record, Dir().c_str())) << "empty numbers never match";
}

std::string OldZone(const std::string& code, const std::string& name) {
    // The 2.10 zone layout is 46 bytes with the name at 5, against 49 bytes and 8 in the current
    // layout that Zone() builds.
    std::string r(46, '\0');
    r.replace(0, code.size(), code);
    r.replace(5, name.size(), name);
    return r;
}

std::string Zone(const std::string& code, const std::string& name) {
    std::string r(49, '\0');
    r.replace(0, code.size(), code);
    r.replace(8, name.size(), name);
    return r;
}

TEST_F(LocationDatabaseTest, OldZoneDatabaseReadsAndScansConverted) {
    ASSERT_TRUE(DatabaseBuilder("zonedb", 4, 3, FloatBytes(2.1f))
                    .Add("AB", "North", OldZone("AB", "North"))
                    .Add("CD", "South", OldZone("CD", "South"))
                    .WriteTo(Dir()));
    auto zones = OpenZoneDatabase(Dir().c_str(), false);
    ZoneRecord zone;
    ASSERT_EQ(zones->ReadZone("AB", zone), 0);
    EXPECT_EQ(std::string(zone.Code()), "AB");
    EXPECT_EQ(std::string(zone.Name()), "North");

    std::vector<std::string> names;
    for (int r = zones->FirstZone(zone); r == 1; r = zones->NextZone(zone)) names.emplace_back(zone.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"North", "South"}));
    // Old zone databases refuse writes with 0xFF, like old location databases.
    EXPECT_EQ(zones->WriteZone(zone, "EF", "East", true), 0xFF);
    CloseDatabase(*zones);
}

TEST_F(LocationDatabaseTest, CurrentZoneDatabaseWritesAndFunctionGroupsReadAsStored) {
    ASSERT_TRUE(DatabaseBuilder("zonedb").WriteTo(Dir()));
    ZoneDatabase zones;
    zones.Open(Dir().c_str(), false);
    ZoneRecord zone;
    zone.SetCode("EF");
    zone.SetName("East");
    ASSERT_EQ(zones.WriteZone(zone, "EF", "East", true), 0);
    ZoneRecord back;
    ASSERT_EQ(zones.ReadZone("EF", back), 0);
    EXPECT_TRUE(back == zone);

    // The function-group database is written as 2.2 but with records in the 49-byte current zone
    // layout, and they read as stored.
    ASSERT_TRUE(
        DatabaseBuilder("functndb", 4, 3, FloatBytes(2.2f)).Add("G1", "Pumps", Zone("G1", "Pumps")).WriteTo(Dir()));
    auto groups = OpenFunctionDatabase(Dir().c_str(), false);
    FunctionGroupRecord group;
    ASSERT_EQ(groups->ReadFunctionGroup("G1", group), 0);
    EXPECT_EQ(std::string(group.Name()), "Pumps");
    EXPECT_EQ(groups->ReadFunctionGroup("G2", group), 0xFF);
}

TEST_F(LocationDatabaseTest, LoadZoneReadsThePaddedCodeAndMakesItsFolder) {
    // The stored code is "__AB", two underscores ahead of the "AB" passed to LoadZone.
    ASSERT_TRUE(DatabaseBuilder("zonedb").Add("__AB", "North", Zone("__AB", "North")).WriteTo(Dir()));
    CString code("AB");
    ZoneRecord zone;
    // With no folder given, LoadZone pads the code in place, reads the zone and creates R__AB___
    // in the test's data folder.
    ASSERT_EQ(LoadZone(code, &zone, nullptr), 0);
    EXPECT_EQ(std::string(code), "__AB");
    EXPECT_EQ(std::string(zone.Name()), "North");
    EXPECT_TRUE(IsFolder(PathOf("R__AB___")));
    ASSERT_EQ(LoadZone(code, nullptr, Dir().c_str()), 0) << "an existing folder is fine";

    // A code with no zone record, an empty code and ".." each fail with 0xFF. The missing code
    // creates no folder.
    CString missing("CD");
    EXPECT_EQ(LoadZone(missing, nullptr, nullptr), 0xFF);
    EXPECT_FALSE(IsFolder(PathOf("R__CD___")));
    CString empty;
    EXPECT_EQ(LoadZone(empty, nullptr, nullptr), 0xFF);
    CString unsafe("..");
    EXPECT_EQ(LoadZone(unsafe, nullptr, nullptr), 0xFF);
}

}  // namespace
