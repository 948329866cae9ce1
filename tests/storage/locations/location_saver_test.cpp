// Saving a location and a zone: the change stamp's matrix (only byte 0 and bytes 12-15 of the
// ".acl" change, and only when the next-due time has come on the local clock), the check
// messages that do not stop the save, a folder that cannot be made, a failed write that
// publishes nothing, publishing and mirroring after a save, and zones into the data folder and
// the mirror. Message boxes are answered and recorded by the scripted user.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "classlib/ctime.h"
#include "classlib/cwnd.h"
#include "storage/hostside/host_settings.h"
#include "storage/locations/location_database.h"
#include "storage/locations/location_saver.h"
#include "storage/locations/zone_database.h"
#include "tests/storage/recdb/database_file_builder.h"
#include "tests/storage/locations/save_test_support.h"
#include "testing/scripted_user.h"
#include "testing/temp_folder.h"

namespace {

using dbtest::DatabaseBuilder;
using savetest::RecordBuilder;
using testkit::ScriptedUser;

// The clock's time as local-clock seconds (the local date and time counted as if UTC).
int64_t LocalClockSeconds(int64_t utcSeconds) {
    // Converts the UTC seconds to local date and time, then passes that time to
    // SystemTimeToFileTime, which treats its input as UTC. The result is the local clock counted
    // as if it were UTC; in a zone one hour ahead this adds 3600.
    SYSTEMTIME local{};
    EXPECT_TRUE(CTime(utcSeconds).GetAsSystemTime(local));
    FILETIME asUtc{};
    EXPECT_TRUE(SystemTimeToFileTime(&local, &asUtc));
    const int64_t ticks = (static_cast<int64_t>(asUtc.dwHighDateTime) << 32) | asUtc.dwLowDateTime;
    // FILETIME counts 100-nanosecond ticks from 1601. Subtracting the ticks up to 1970 and
    // dividing by 10^7 gives Unix seconds.
    return (ticks - 116444736000000000LL) / 10000000;
}

std::string Bytes(const LocationRecord& record) {
    // Returns the whole fixed-size record as raw bytes, which is the form the database builder
    // stores.
    return std::string(reinterpret_cast<const char*>(record.data()), LocationRecord::kSize);
}

// A 20-byte change stamp whose bytes all differ.
std::string AclBytes() {
    std::string acl;
    // Bytes 0x20 to 0x33, so any overwritten byte differs from the original.
    for (int i = 0; i < 20; ++i) acl += static_cast<char>(0x20 + i);
    return acl;
}

class LocationSaverTest : public savetest::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // Every test starts with an empty location database and an empty zone database in the data
        // folder.
        WriteDatabases({});
    }
    // The data folder's location database holding these records (raw bytes), and an empty
    // zone database.
    void WriteDatabases(std::vector<LocationRecord> records) {
        // Key lengths 4 and 3 give the folder names used below, such as "RAB01___".
        DatabaseBuilder locations("loggerdb", 4, 3);
        for (const LocationRecord& r : records) locations.Add(std::string(r.Id()), std::string(r.Name()), Bytes(r));
        ASSERT_TRUE(locations.WriteTo(Dir()));
        ASSERT_TRUE(DatabaseBuilder("zonedb", 4, 3).WriteTo(Dir()));
    }
    // The stored record of an ID as the database delivers it; null when there is none.
    std::unique_ptr<LocationRecord> Stored(const char* id, const std::string& folder = "") {
        auto record = std::make_unique<LocationRecord>();
        auto database = OpenLocationDatabase(folder.empty() ? Dir().c_str() : folder.c_str(), false);
        // Any non-zero status from ReadLocation counts as "no record".
        if (database->ReadLocation(id, *record) != 0) return nullptr;
        return record;
    }
    // The zone folder comes from the first four characters of the ID and the location folder from
    // "R" plus the whole ID.
    std::string LocationFolder() const { return PathOf("RAB01___\\RAB01012"); }
    std::string AclPath() const { return LocationFolder() + "\\RAB01012.acl"; }
    std::string XmlPath() const { return PathOf("WebDocs\\tessikdbAB01012.xml"); }
    void WriteAcl(const std::string& bytes) {
        // Both folder levels must exist before the stamp file can be written.
        savetest::MakeFolder(PathOf("RAB01___"));
        savetest::MakeFolder(LocationFolder());
        ASSERT_TRUE(testkit::WriteFileBytes(AclPath(), bytes));
    }
    // A user who answers `answers` boxes with OK and fails quickly on any other.
    static std::unique_ptr<ScriptedUser> User(int answers) {
        auto user = std::make_unique<ScriptedUser>();
        // A box beyond the scripted answers fails after 1.5 seconds instead of blocking the test.
        user->SetPatienceMs(1500);
        for (int i = 0; i < answers; ++i) user->AnswerMessageBox(IDOK);
        return user;
    }
};

// The stamp changes only when all of these hold: a stored record exists, the new record differs
// from it, the flag is exactly 1, the next-due time is not after the local-clock now, and the
// type-48 check did not fire. A due time equal to now still stamps.
TEST_F(LocationSaverTest, ChangeStampMatrix) {
    const int64_t now = clock_.NowUtcSeconds();
    // The next-due time is kept on the local clock, so the due offsets are added to the
    // local-clock now.
    const int32_t localNow = static_cast<int32_t>(LocalClockSeconds(now));
    struct Case {
        const char* what;
        bool stored;         // a previous record exists
        bool changed;        // the new record differs from it
        uint8_t flag;        // #110
        int32_t dueFromNow;  // #112 - local-clock now
        uint8_t type;
        int check;
        bool stamped;
    } cases[] = {
        {"changed, due one second ago", true, true, 1, -1, 1, 0, true},
        {"changed, due right now", true, true, 1, 0, 1, 0, true},
        {"new location", false, true, 1, -1, 1, 0, false},
        {"identical record", true, false, 1, -1, 1, 0, false},
        {"flag off", true, true, 0, -1, 1, 0, false},
        {"flag 2", true, true, 2, -1, 1, 0, false},
        {"due in one second", true, true, 1, 1, 1, 0, false},
        {"due in a day", true, true, 1, 86400, 1, 0, false},
        {"type 48, checked: flag cleared", true, true, 1, -1, 48, 1, false},
        {"type 48, unchecked", true, true, 1, -1, 48, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordBuilder base("AB01012", "Stored name");
        base.Byte(LocationRecord::kLoggerType, c.type)
            .Byte(LocationRecord::kChangeStampFlag, c.flag)
            .Value<int32_t>(LocationRecord::kNextDueTime, localNow + c.dueFromNow);
        WriteDatabases(c.stored ? std::vector<LocationRecord>{base.Get()} : std::vector<LocationRecord>{});
        WriteAcl(AclBytes());
        // What the save compares with: the stored record as the database delivers it.
        auto record = c.stored ? Stored("AB01012") : std::make_unique<LocationRecord>(base.Get());
        ASSERT_TRUE(record);
        if (c.changed) record->SetName("New name");

        // Only a checked save of type 48 raises a box, so only that case gets an answer.
        auto user = User(c.check && c.type == 48 ? 1 : 0);
        const int result = CLocationSaver(nullptr).SaveLocation(*record, c.check);

        std::string expected = AclBytes();
        if (c.stamped) {
            expected[0] = '\xFF';
            // Bytes 12-15 receive the UTC seconds as little-endian, not the local-clock value used
            // for the due check.
            expected.replace(12, 4, dbtest::Le32(static_cast<uint32_t>(now)));
        }
        EXPECT_EQ(testkit::ReadFileBytes(AclPath()), expected);
        // A save that raised a box returns 0 even though it wrote the record.
        EXPECT_EQ(result, c.check ? 0 : 1);
        EXPECT_EQ(user->MessageBoxes().size(), c.check ? 1u : 0u);
        EXPECT_TRUE(user->Failures().empty());
        const auto stored = Stored("AB01012");
        ASSERT_TRUE(stored);
        EXPECT_EQ(std::string(stored->Name()), std::string(record->Name()));
        // Stamping leaves the flag unchanged; only the type-48 check clears it.
        EXPECT_EQ(stored->Byte(LocationRecord::kChangeStampFlag), c.check ? 0 : c.flag);
    }
}

// A checked save of type 48 with the flag at 1 shows a stop box captioned "Error" and returns 0.
// It still stores the record, with the flag cleared both in the database and in the caller's
// record.
TEST_F(LocationSaverTest, TypeFortyEightStampIsReportedAndCleared) {
    RecordBuilder b("AB01012", "site");
    b.Byte(LocationRecord::kLoggerType, 48).Byte(LocationRecord::kChangeStampFlag, 1);
    auto user = User(1);
    EXPECT_EQ(CLocationSaver(nullptr).SaveLocation(b.Get(), 1), 0);
    EXPECT_EQ(b.Get().Byte(LocationRecord::kChangeStampFlag), 0);  // the caller sees it
    ASSERT_EQ(user->MessageBoxes().size(), 1u);
    EXPECT_EQ(user->MessageBoxes()[0].text, savetest::kWord1194);
    EXPECT_EQ(user->MessageBoxes()[0].caption, "Error");
    EXPECT_EQ(user->MessageBoxes()[0].icon, testkit::BoxIcon::Stop);
    const auto stored = Stored("AB01012");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Byte(LocationRecord::kChangeStampFlag), 0);
}

// With 6 digits compared, the other location's GSM number and this record's mobile number both end
// in "222 333", so they count as the same number. The box names the other ID and belongs to the
// parent window. The record is still stored and published.
TEST_F(LocationSaverTest, DuplicateNumberIsReportedAndTheRecordStoredAllTheSame) {
    SetByte(HostSettings::kPhoneDigitsCompared, 6);
    RecordBuilder other("AB01013", "other");
    other.Text(LocationRecord::kGsmNumber, 31, "0711 222 333");
    WriteDatabases({other.Get()});
    // A real window is created so the box's owner handle can be compared.
    const HWND owner =
        CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    CWnd parent;
    parent.Attach(owner);

    RecordBuilder b("AB01012", "mine");
    b.Text(LocationRecord::kMobileNumber, 31, "0999 222 333");
    auto user = User(1);
    EXPECT_EQ(CLocationSaver(&parent).SaveLocation(b.Get(), 1), 0);
    ASSERT_EQ(user->MessageBoxes().size(), 1u);
    EXPECT_EQ(user->MessageBoxes()[0].text, "Location AB01013 has the same number");
    EXPECT_EQ(user->MessageBoxes()[0].owner, owner);
    const auto stored = Stored("AB01012");
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::string(stored->MobileNumber()), "0999 222 333");
    EXPECT_TRUE(testkit::PathExists(XmlPath()));

    // Without the check flag the same save says nothing and succeeds.
    auto quiet = User(0);
    EXPECT_EQ(CLocationSaver(&parent).SaveLocation(b.Get(), 0), 1);
    EXPECT_TRUE(quiet->MessageBoxes().empty());
    // The CWnd lets go of the handle before the window is destroyed.
    parent.Detach();
    DestroyWindow(owner);
}

TEST_F(LocationSaverTest, FolderThatCannotBeMadeWritesNothing) {
    // A file in the zone folder's place stops the folder from being made. The save then stores
    // nothing and publishes nothing, with or without the check flag, and shows a box only when the
    // check flag is set.
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("RAB01___"), "a file in the zone folder's place"));
    RecordBuilder b("AB01012", "site");
    auto user = User(1);
    EXPECT_EQ(CLocationSaver(nullptr).SaveLocation(b.Get(), 1), 0);
    ASSERT_EQ(user->MessageBoxes().size(), 1u);
    EXPECT_EQ(user->MessageBoxes()[0].text, savetest::kWord1187);
    EXPECT_FALSE(Stored("AB01012"));
    EXPECT_FALSE(testkit::PathExists(PathOf("WebDocs")));

    auto quiet = User(0);
    EXPECT_EQ(CLocationSaver(nullptr).SaveLocation(b.Get(), 0), 0);
    EXPECT_TRUE(quiet->MessageBoxes().empty());
    EXPECT_FALSE(Stored("AB01012"));
}

TEST_F(LocationSaverTest, IdThatIsNotALocationIdNamesNoPath) {
    // Each text fails the location-ID rule, so the save shows a box and returns 0. The listing
    // afterwards proves that no folder or WebDocs entry was made in the data folder.
    for (const char* id : {"AB0101", "..\\..\\", "AB01 12", ""}) {
        RecordBuilder b(id, "site");
        auto user = User(1);
        EXPECT_EQ(CLocationSaver(nullptr).SaveLocation(b.Get(), 1), 0) << id;
        EXPECT_EQ(user->MessageBoxes().size(), 1u) << id;
    }
    EXPECT_EQ(savetest::Listing(Dir()), "loggerdb.000 loggerdb.idx loggerdb.nmx zonedb.000 zonedb.idx zonedb.nmx");
}

TEST_F(LocationSaverTest, FailedWritePublishesAndMirrorsNothing) {
    SetByte(HostSettings::kMirrorDatabase, 1);
    SetText(HostSettings::kMirrorFolder, PathOf("mirror"));
    // A database of an older version is never written.
    ASSERT_TRUE(DatabaseBuilder("loggerdb", 4, 3, dbtest::FloatBytes(3.0f)).WriteTo(Dir()));
    EXPECT_EQ(CLocationSaver(nullptr).SaveLocation(RecordBuilder("AB01012", "site").Get(), 0), 0);
    EXPECT_FALSE(testkit::PathExists(PathOf("WebDocs")));
    EXPECT_FALSE(testkit::PathExists(PathOf("mirror")));
}

// The third argument reports whether the record reached the database. It separates a save that
// complained (result 0, written) from one that wrote nothing (result 0, not written).
TEST_F(LocationSaverTest, WrittenTellsASaveWithAComplaintFromOneThatWroteNothing) {
    struct Case {
        const char* what;
        uint8_t type;
        const char* id;
        bool folderBlocked;
        bool oldDatabase;
        int boxes;
        int result;
        bool written;
    } cases[] = {
        {"clean save", 3, "AB01012", false, false, 0, 1, true},
        {"a check complains, the record is written", 48, "AB01012", false, false, 1, 0, true},
        {"the location folder cannot be made", 3, "AB01012", true, false, 1, 0, false},
        {"not a location ID", 3, "AB0101", false, false, 1, 0, false},
        {"the database refuses the write", 3, "AB01012", false, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes either the folder or the blocking file left by the previous case.
        testkit::RemoveTree(PathOf("RAB01___"));
        DeleteFileA(PathOf("RAB01___").c_str());
        WriteDatabases({});
        if (c.oldDatabase) {
            ASSERT_TRUE(DatabaseBuilder("loggerdb", 4, 3, dbtest::FloatBytes(3.0f)).WriteTo(Dir()));
        }
        if (c.folderBlocked) {
            ASSERT_TRUE(testkit::WriteFileBytes(PathOf("RAB01___"), "a file in the folder's place"));
        }
        RecordBuilder b(c.id, "site");
        b.Byte(LocationRecord::kLoggerType, c.type).Byte(LocationRecord::kChangeStampFlag, 1);
        auto user = User(c.boxes);
        // Starts at the opposite of the expected value to prove the save assigns it.
        bool written = !c.written;
        EXPECT_EQ(CLocationSaver(nullptr).SaveLocation(b.Get(), 1, &written), c.result);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(user->MessageBoxes().size(), static_cast<size_t>(c.boxes));
        EXPECT_EQ(Stored(c.id) != nullptr, c.written);
    }
}

// A save writes the XML for publishing and, while mirroring is on, copies the record and its
// location folder into the mirror. Once mirroring is turned off, the mirror keeps the last
// mirrored record.
TEST_F(LocationSaverTest, SavedLocationIsPublishedAndMirrored) {
    SetByte(HostSettings::kMirrorDatabase, 1);
    SetText(HostSettings::kMirrorFolder, PathOf("mirror"));
    RecordBuilder b("AB01012", "First");
    EXPECT_EQ(CLocationSaver(nullptr).SaveLocation(b.Get(), 0), 1);
    EXPECT_NE(testkit::ReadFileBytes(XmlPath()).find("<siteName>First</siteName>"), std::string::npos);
    auto mirrored = Stored("AB01012", PathOf("mirror"));
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(std::string(mirrored->Name()), "First");
    EXPECT_TRUE(savetest::IsFolder(PathOf("mirror\\RAB01___\\RAB01012")));

    // Right after the next save the mirror holds the new record, not a stale copy.
    b.Get().SetName("Second");
    EXPECT_EQ(CLocationSaver(nullptr).SaveLocation(b.Get(), 0), 1);
    mirrored = Stored("AB01012", PathOf("mirror"));
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(std::string(mirrored->Name()), "Second");

    SetByte(HostSettings::kMirrorDatabase, 0);
    b.Get().SetName("Third");
    EXPECT_EQ(CLocationSaver(nullptr).SaveLocation(b.Get(), 0), 1);
    EXPECT_EQ(std::string(Stored("AB01012", PathOf("mirror"))->Name()), "Second");
}

// The first save gives the record a due time of 0, which is long past, and the flag 1. Saving the
// identical stored record again leaves the stamp file untouched. It still republishes the deleted
// XML and copies the location folder, extra file included, into the mirror.
TEST_F(LocationSaverTest, IdenticalRecordIsStillPublishedAndMirrored) {
    SetByte(HostSettings::kMirrorDatabase, 1);
    SetText(HostSettings::kMirrorFolder, PathOf("mirror"));
    RecordBuilder b("AB01012", "Same");
    b.Byte(LocationRecord::kChangeStampFlag, 1).Value<int32_t>(LocationRecord::kNextDueTime, 0);
    ASSERT_EQ(CLocationSaver(nullptr).SaveLocation(b.Get(), 0), 1);
    WriteAcl(AclBytes());
    ASSERT_TRUE(DeleteFileA(XmlPath().c_str()));
    ASSERT_TRUE(testkit::WriteFileBytes(LocationFolder() + "\\added.dat", "added"));

    auto same = Stored("AB01012");
    ASSERT_TRUE(same);
    EXPECT_EQ(CLocationSaver(nullptr).SaveLocation(*same, 0), 1);
    EXPECT_EQ(testkit::ReadFileBytes(AclPath()), AclBytes());
    EXPECT_NE(testkit::ReadFileBytes(XmlPath()).find("<siteName>Same</siteName>"), std::string::npos);
    EXPECT_EQ(savetest::Listing(PathOf("mirror\\RAB01___\\RAB01012")), "ADDED.DAT RAB01012.ACL");
}

// The byte is set to 0 only when the three 16-bit values at 12464, 12466 and 12468 are all zero.
// Any single non-zero value keeps the 7, in the caller's record and in the stored one.
TEST_F(LocationSaverTest, SaveByteIsClearedWhenItsThreeSettingsAreZero) {
    struct Case {
        uint16_t values[3];
        uint8_t kept;
    } cases[] = {{{0, 0, 0}, 0}, {{1, 0, 0}, 7}, {{0, 0, 9}, 7}, {{0, 5, 0}, 7}};
    for (const Case& c : cases) {
        RecordBuilder b("AB01012", "site");
        b.Byte(LocationRecord::kSaveClearedByte, 7)
            .Value<uint16_t>(12464, c.values[0])
            .Value<uint16_t>(12466, c.values[1])
            .Value<uint16_t>(12468, c.values[2]);
        EXPECT_EQ(CLocationSaver(nullptr).SaveLocation(b.Get(), 0), 1);
        EXPECT_EQ(b.Get().Byte(LocationRecord::kSaveClearedByte), c.kept);
        EXPECT_EQ(Stored("AB01012")->Byte(LocationRecord::kSaveClearedByte), c.kept);
    }
}

class ZoneSaverTest : public LocationSaverTest {
protected:
    static ZoneRecord Zone(const char* code, const char* name) {
        ZoneRecord zone;
        zone.SetCode(code);
        zone.SetName(name);
        return zone;
    }
    // Returns "missing" when ReadZone reports a non-zero status.
    std::string StoredZoneName(const std::string& folder, const char* code) {
        ZoneDatabase zones;
        zones.Open(folder.c_str(), false);
        ZoneRecord zone;
        return zones.ReadZone(code, zone) == 0 ? std::string(zone.Name()) : std::string("missing");
    }
};

// The first save of a code reports kZoneNew and makes its zone folder, and a second save reports
// kZoneRewritten. An empty code and ".." both fail.
TEST_F(ZoneSaverTest, NewZoneThenRewrittenZone) {
    EXPECT_EQ(CLocationSaver(nullptr).SaveZone(Zone("AB01", "North")), kZoneNew);
    EXPECT_TRUE(savetest::IsFolder(PathOf("RAB01___")));
    EXPECT_EQ(CLocationSaver(nullptr).SaveZone(Zone("AB01", "North again")), kZoneRewritten);
    EXPECT_EQ(StoredZoneName(Dir(), "AB01"), "North again");
    EXPECT_EQ(CLocationSaver(nullptr).SaveZone(Zone("", "no code")), kZoneSaveFailed);
    EXPECT_EQ(CLocationSaver(nullptr).SaveZone(Zone("..", "unusable")), kZoneSaveFailed);
}

// The mirror needs its own zone database. The zone reaches the mirror, with its folder, only after
// the data folder's write succeeds, so a refused write in the data folder leaves the mirror
// without "CD02".
TEST_F(ZoneSaverTest, MirrorGetsTheZoneOnlyAfterTheDataFolder) {
    const std::string mirror = PathOf("mirror");
    ASSERT_TRUE(savetest::MakeFolder(mirror));
    ASSERT_TRUE(DatabaseBuilder("zonedb", 4, 3).WriteTo(mirror));
    SetByte(HostSettings::kMirrorDatabase, 1);
    SetText(HostSettings::kMirrorFolder, mirror);

    EXPECT_EQ(CLocationSaver(nullptr).SaveZone(Zone("AB01", "North")), kZoneNew);
    EXPECT_EQ(StoredZoneName(mirror, "AB01"), "North");
    EXPECT_TRUE(savetest::IsFolder(mirror + "\\RAB01___"));

    // The data folder's write fails (a database of an older version): no mirror write.
    ASSERT_TRUE(DatabaseBuilder("zonedb", 4, 3, dbtest::FloatBytes(3.0f)).WriteTo(Dir()));
    EXPECT_EQ(CLocationSaver(nullptr).SaveZone(Zone("CD02", "South")), kZoneSaveFailed);
    EXPECT_EQ(StoredZoneName(mirror, "CD02"), "missing");
}

TEST_F(ZoneSaverTest, ZoneFolderThatCannotBeMadeIsReportedUnlessQuiet) {
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("RAB01___"), "a file in the folder's place"));
    auto user = User(1);
    // With quiet false, a zone folder that cannot be made shows a box. With quiet true the same
    // failure is silent, and both calls return kZoneSaveFailed.
    EXPECT_EQ(CLocationSaver(nullptr).WriteZoneTo(Zone("AB01", "North"), Dir().c_str(), false), kZoneSaveFailed);
    ASSERT_EQ(user->MessageBoxes().size(), 1u);
    EXPECT_EQ(user->MessageBoxes()[0].text, savetest::kWord1187);
    auto quiet = User(0);
    EXPECT_EQ(CLocationSaver(nullptr).WriteZoneTo(Zone("AB01", "North"), Dir().c_str(), true), kZoneSaveFailed);
    EXPECT_TRUE(quiet->MessageBoxes().empty());
}

}  // namespace
