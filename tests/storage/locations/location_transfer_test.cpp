// The transfer of one location into the mirror database: into an empty mirror (databases
// created with the data folder's key lengths), over an existing mirror location (stale files
// gone, names upper-cased, subfolders not carried), the zone kept or added, and the folder swap
// with its fallbacks: a backup folder that cannot be deleted, a copy into T that fails, and a
// live folder put back when T cannot take its place; the ID given is the one transferred, and a
// data folder on another drive is read where it lies. Databases of the data folder are written
// here byte by byte.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "storage/hostside/host_settings.h"
#include "storage/recdb/local_db_copy.h"
#include "storage/locations/location_database.h"
#include "storage/locations/location_transfer.h"
#include "storage/recdb/record_database.h"
#include "tests/storage/recdb/database_file_builder.h"
#include "tests/storage/locations/save_test_support.h"
#include "testing/temp_folder.h"

namespace {

using dbtest::DatabaseBuilder;
using savetest::IsFolder;
using savetest::Listing;
using savetest::MakeFolder;

std::string LocationBytes(const std::string& id, const std::string& name, char fill = '\x11') {
    std::string r(12476, '\0');
    for (size_t i = 200; i < 12000; i += 97) r[i] = fill;
    r.replace(1, id.size(), id);
    r.replace(9, name.size(), name);
    const float factor = 100.0f;
    std::memcpy(r.data() + 12460, &factor, 4);
    return r;
}

std::string ZoneBytes(const std::string& code, const std::string& name) {
    return dbtest::Field(code, 8) + dbtest::Field(name, 41);
}

// A transfer that records its notifications and can refuse chosen folder renames.
class RecordingJob : public CLocationTransferJob {
public:
    using CLocationTransferJob::CLocationTransferJob;
    std::vector<std::string> events;
    char refuseFromLetter = 0;  // a rename of the folder "<letter><ID>" fails

protected:
    void OnCopying(const char* code, const char* name) override {
        events.push_back(std::string("copy ") + code + " " + name);
    }
    void OnTotal(int count) override { events.push_back("total " + std::to_string(count)); }
    void OnZoneStep() override { events.emplace_back("zone"); }
    void OnRecordStep() override { events.emplace_back("record"); }
    void OnFolderStep() override { events.emplace_back("folder"); }
    bool MoveFolder(const char* from, const char* to) override {
        const std::string name = std::string(from).substr(std::string(from).rfind('\\') + 1);
        if (refuseFromLetter && name[0] == refuseFromLetter) return false;
        return CLocationTransferJob::MoveFolder(from, to);
    }
};

class LocationTransfer : public savetest::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        data_ = Dir();
        mirror_ = PathOf("mirror");
        SetByte(HostSettings::kMirrorDatabase, 1);
        SetText(HostSettings::kMirrorFolder, mirror_);
    }
    void TearDown() override {
        if (data_ != Dir()) testkit::RemoveTree(data_);
        SaveTest::TearDown();
    }

    // The data folder's databases: zone AB01 and location AB01012 (key lengths 5 and 2 in the
    // headers, unlike the host's 4 and 3, to show where the mirror's come from).
    void WriteSource(const std::string& name = "Site one", bool withZone = true) {
        DatabaseBuilder zones("zonedb", 5, 2);
        if (withZone) zones.Add("AB01", "Zone one", ZoneBytes("AB01", "Zone one"));
        zones.Add("CD02", "Zone two", ZoneBytes("CD02", "Zone two"));
        ASSERT_TRUE(zones.WriteTo(data_));
        ASSERT_TRUE(
            DatabaseBuilder("loggerdb", 5, 2).Add("AB01012", name, LocationBytes("AB01012", name)).WriteTo(data_));
    }
    void WriteSourceFiles(std::initializer_list<const char*> names) {
        ASSERT_TRUE(MakeFolder(data_ + "\\RAB01___"));
        ASSERT_TRUE(MakeFolder(SourceFolder()));
        for (const char* name : names) {
            ASSERT_TRUE(testkit::WriteFileBytes(SourceFolder() + "\\" + name, std::string("new ") + name));
        }
    }
    std::string SourceFolder() const { return data_ + "\\RAB01___\\RAB01012"; }
    std::string MirrorZone() const { return mirror_ + "\\RAB01___"; }
    std::string Live() const { return MirrorZone() + "\\RAB01012"; }

    void Run(RecordingJob* job = nullptr) {
        RecordingJob local(mirror_.c_str(), "AB01012");
        (job ? *job : local).Run();
    }

    std::string MirrorRecord(const char* database, const char* key, int size) {
        CRecordDatabase records(mirror_.c_str(), database, false, false);
        std::string buffer(static_cast<size_t>(size), '\0');
        if (records.ReadAnyVersion(key, buffer.data(), size) != 0) return "";
        return buffer;
    }
    // The data folder's record as its database delivers it (converted and normalised): what the
    // mirror must hold.
    std::string SourceRecord(const char* id) {
        LocationRecord record;
        auto database = OpenLocationDatabase(data_.c_str(), false);
        if (database->ReadLocation(id, record) != 0) return "missing";
        return std::string(reinterpret_cast<const char*>(record.data()), LocationRecord::kSize);
    }
    // Whether the mirror holds the data folder's record; the first differing byte otherwise.
    ::testing::AssertionResult MirrorHoldsSourceRecord(const char* id) {
        const std::string mirror = MirrorRecord("loggerdb", id, 12476);
        const std::string source = SourceRecord(id);
        if (mirror == source) return ::testing::AssertionSuccess();
        size_t at = 0;
        while (at < mirror.size() && at < source.size() && mirror[at] == source[at]) ++at;
        return ::testing::AssertionFailure()
               << "mirror record of " << id << " (" << mirror.size() << " bytes) differs at byte " << at;
    }
    std::string MirrorHeader(const char* file) { return testkit::ReadFileBytes(mirror_ + "\\" + file).substr(122, 2); }

    std::string data_;  // the data folder: the temporary folder unless a test moves it
    std::string mirror_;
};

TEST_F(LocationTransfer, IntoAnEmptyMirror) {
    WriteSource();
    WriteSourceFiles({"RAB01012.acl", "ab01012a.01h", "AB01012A.01D"});
    RecordingJob job(mirror_.c_str(), "AB01012");
    Run(&job);

    EXPECT_EQ(MirrorHeader("zonedb.idx"), std::string("\x05\x02", 2));
    EXPECT_EQ(MirrorHeader("loggerdb.idx"), std::string("\x05\x02", 2));
    EXPECT_EQ(MirrorRecord("zonedb", "AB01", 49), ZoneBytes("AB01", "Zone one"));
    EXPECT_EQ(MirrorRecord("zonedb", "CD02", 49), "");
    EXPECT_TRUE(MirrorHoldsSourceRecord("AB01012"));
    EXPECT_EQ(Listing(MirrorZone()), "RAB01012\\");
    EXPECT_EQ(Listing(Live()), "AB01012A.01D AB01012A.01H RAB01012.ACL");
    EXPECT_EQ(testkit::ReadFileBytes(Live() + "\\AB01012A.01H"), "new ab01012a.01h");
    EXPECT_EQ(job.events, (std::vector<std::string>{"total 1", "copy AB01 Zone one", "zone", "copy AB01012 Site one",
                                                    "record", "folder"}));
}

TEST_F(LocationTransfer, ReplacingAnExistingLocation) {
    WriteSource("Old name");
    WriteSourceFiles({"A.DAT", "GONE.DAT"});
    Run();
    ASSERT_EQ(Listing(Live()), "A.DAT GONE.DAT");
    ASSERT_TRUE(MakeFolder(Live() + "\\12swapbackup_old"));
    ASSERT_TRUE(testkit::WriteFileBytes(Live() + "\\12swapbackup_old\\A.DAT", "old"));

    WriteSource("New name");
    ASSERT_TRUE(DeleteFileA((SourceFolder() + "\\GONE.DAT").c_str()));
    ASSERT_TRUE(testkit::WriteFileBytes(SourceFolder() + "\\added.dat", "added"));
    ASSERT_TRUE(MakeFolder(SourceFolder() + "\\12swapbackup_new"));
    ASSERT_TRUE(testkit::WriteFileBytes(SourceFolder() + "\\12swapbackup_new\\A.DAT", "swap"));
    Run();

    EXPECT_TRUE(MirrorHoldsSourceRecord("AB01012"));
    EXPECT_EQ(MirrorRecord("loggerdb", "AB01012", 12476).substr(9, 9), std::string("New name\0", 9));
    EXPECT_EQ(Listing(MirrorZone()), "RAB01012\\");
    EXPECT_EQ(Listing(Live()), "A.DAT ADDED.DAT");
}

TEST_F(LocationTransfer, MirrorZoneOfTheSameCodeIsKept) {
    WriteSource();
    WriteSourceFiles({"A.DAT"});
    ASSERT_TRUE(MakeFolder(mirror_));
    ASSERT_TRUE(DatabaseBuilder("zonedb", 4, 3)
                    .Add("AB01", "Mirror's own", ZoneBytes("AB01", "Mirror's own"))
                    .WriteTo(mirror_));
    Run();
    EXPECT_EQ(MirrorRecord("zonedb", "AB01", 49), ZoneBytes("AB01", "Mirror's own"));
    EXPECT_EQ(MirrorHeader("zonedb.idx"), std::string("\x04\x03", 2));
    EXPECT_TRUE(MirrorHoldsSourceRecord("AB01012"));
    EXPECT_EQ(Listing(Live()), "A.DAT");
}

TEST_F(LocationTransfer, MissingSourceZoneWritesNoZoneButTheLocation) {
    WriteSource("Site one", false);
    WriteSourceFiles({"A.DAT"});
    Run();
    EXPECT_EQ(MirrorRecord("zonedb", "AB01", 49), "");
    EXPECT_TRUE(MirrorHoldsSourceRecord("AB01012"));
    EXPECT_EQ(Listing(Live()), "A.DAT");
}

TEST_F(LocationTransfer, BackupFolderThatCannotBeDeletedFallsBackToCopyingInPlace) {
    WriteSource();
    WriteSourceFiles({"A.DAT", "B.DAT"});
    ASSERT_TRUE(MakeFolder(mirror_));
    ASSERT_TRUE(MakeFolder(MirrorZone()));
    ASSERT_TRUE(MakeFolder(MirrorZone() + "\\BAB01012"));
    savetest::HeldFile held(MirrorZone() + "\\BAB01012\\LEFT.DAT");
    ASSERT_TRUE(held.ok());
    Run();
    EXPECT_EQ(Listing(MirrorZone()), "BAB01012\\ RAB01012\\");
    EXPECT_EQ(Listing(Live()), "A.DAT B.DAT backup\\");
    EXPECT_EQ(Listing(Live() + "\\backup"), "A.DAT B.DAT");
    EXPECT_EQ(testkit::ReadFileBytes(Live() + "\\B.DAT"), "new B.DAT");
}

TEST_F(LocationTransfer, FailedCopyIntoTheTemporaryFolderLeavesTheLiveFolderInPlace) {
    WriteSource();
    WriteSourceFiles({"A.DAT"});
    Run();
    ASSERT_TRUE(MakeFolder(Live() + "\\keepme"));
    ASSERT_TRUE(MakeFolder(MirrorZone() + "\\TAB01012"));
    savetest::HeldFile held(MirrorZone() + "\\TAB01012\\STALE.DAT");
    ASSERT_TRUE(held.ok());
    ASSERT_TRUE(testkit::WriteFileBytes(SourceFolder() + "\\A.DAT", "second"));
    Run();
    // No swap on an incomplete copy: the live folder keeps its subfolder and gets the files
    // in place.
    EXPECT_EQ(Listing(Live()), "A.DAT backup\\ keepme\\");
    EXPECT_EQ(testkit::ReadFileBytes(Live() + "\\A.DAT"), "second");
    EXPECT_FALSE(testkit::PathExists(MirrorZone() + "\\BAB01012"));
}

TEST_F(LocationTransfer, LiveFolderComesBackWhenTheTemporaryCannotTakeItsPlace) {
    WriteSource();
    WriteSourceFiles({"A.DAT"});
    Run();
    ASSERT_TRUE(MakeFolder(Live() + "\\keepme"));
    ASSERT_TRUE(testkit::WriteFileBytes(SourceFolder() + "\\A.DAT", "second"));
    RecordingJob job(mirror_.c_str(), "AB01012");
    job.refuseFromLetter = 'T';
    Run(&job);
    EXPECT_EQ(Listing(MirrorZone()), "RAB01012\\ TAB01012\\");
    EXPECT_EQ(Listing(Live()), "A.DAT backup\\ keepme\\");
    EXPECT_EQ(testkit::ReadFileBytes(Live() + "\\A.DAT"), "second");
}

// A transfer stopped between its two folder renames left the live folder aside (as "B") and the
// new copy as "T": the next transfer puts the live folder back first, then replaces it whole.
TEST_F(LocationTransfer, ALiveFolderLeftAsideByAStoppedTransferComesBackFirst) {
    WriteSource();
    WriteSourceFiles({"A.DAT"});
    Run();
    ASSERT_TRUE(MakeFolder(Live() + "\\keepme"));  // only the live folder of before has it
    ASSERT_TRUE(MoveFileA(Live().c_str(), (MirrorZone() + "\\BAB01012").c_str()));
    ASSERT_TRUE(MakeFolder(MirrorZone() + "\\TAB01012"));
    ASSERT_TRUE(testkit::WriteFileBytes(MirrorZone() + "\\TAB01012\\A.DAT", "part"));
    ASSERT_TRUE(testkit::WriteFileBytes(SourceFolder() + "\\A.DAT", "second"));
    // The folder swap is refused: what the live folder then holds shows where it came from.
    RecordingJob job(mirror_.c_str(), "AB01012");
    job.refuseFromLetter = 'T';
    Run(&job);
    EXPECT_EQ(Listing(Live()), "A.DAT backup\\ keepme\\");
    EXPECT_EQ(testkit::ReadFileBytes(Live() + "\\A.DAT"), "second");
    EXPECT_FALSE(testkit::PathExists(MirrorZone() + "\\BAB01012"));
    Run();
    EXPECT_EQ(Listing(MirrorZone()), "RAB01012\\");
    EXPECT_EQ(testkit::ReadFileBytes(Live() + "\\A.DAT"), "second");
}

TEST_F(LocationTransfer, NothingHappensWithoutAUsableSourceIdOrTarget) {
    WriteSource();
    WriteSourceFiles({"A.DAT"});
    struct Case {
        std::string target;
        const char* id;
    } cases[] = {
        {mirror_, "AB0101"},                              // not a location ID
        {mirror_, "..\\..\\x"},    {mirror_, "AB01099"},  // not in the data folder
        {Dir(), "AB01012"},                               // the data folder itself
        {Dir() + "\\", "AB01012"}, {"", "AB01012"},
    };
    for (const Case& c : cases) {
        RecordingJob(c.target.c_str(), c.id).Run();
        EXPECT_EQ(Listing(MirrorZone()), "") << c.target << " " << c.id;
        EXPECT_EQ(MirrorRecord("loggerdb", c.id, 12476), "");
    }
    EXPECT_EQ(Listing(SourceFolder()), "A.DAT");
    EXPECT_EQ(Listing(PathOf("RAB01___")), "RAB01012\\");
}

TEST_F(LocationTransfer, TheIdGivenIsTransferredWhateverTheKeyLengths) {
    // Key lengths whose sum is not the ID's length: an ID rebuilt from its zone part and its
    // last number digits would name another location.
    struct Case {
        int16_t zoneCodeLength;
        int16_t numberLength;
        const char* rebuiltId;
        const char* live;   // the mirror's location folder under these lengths
        const char* files;  // what it holds
    } cases[] = {
        {4, 2, "AB0112", "RAB01___\\RAB01012", "A.DAT"},
        {3, 3, "AB0012", "RAB0____\\RAB01012", ""},  // no data folder of that zone: nothing to copy
    };
    WriteSource();
    WriteSourceFiles({"A.DAT"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rebuiltId);
        testkit::RemoveTree(mirror_);
        ASSERT_FALSE(testkit::PathExists(mirror_));
        host_.SetKeyLengths(c.zoneCodeLength, c.numberLength);
        Run();
        EXPECT_TRUE(MirrorHoldsSourceRecord("AB01012"));
        EXPECT_EQ(MirrorRecord("loggerdb", c.rebuiltId, 12476), "");
        EXPECT_TRUE(IsFolder(mirror_ + "\\" + c.live));
        EXPECT_EQ(Listing(mirror_ + "\\" + c.live), c.files);
    }
}

TEST_F(LocationTransfer, DataFolderOnAnotherDriveIsReadWhereItLies) {
    const char* drive = std::getenv("DORVANE_SECOND_DRIVE");
    ASSERT_NE(drive, nullptr) << "run through CTest: its second_drive fixture maps a drive";
    data_ =
        std::string(drive) + "\\xfer-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    ASSERT_TRUE(MakeFolder(data_)) << data_ << " (drive mapped?)";
    SetText(HostSettings::kDataFolder, data_);
    WriteSource("First");
    WriteSourceFiles({"A.DAT"});
    Run();
    EXPECT_TRUE(MirrorHoldsSourceRecord("AB01012"));
    EXPECT_EQ(Listing(Live()), "A.DAT");

    // The record changes on the data folder's drive; the next run carries the new one at once.
    WriteSource("Second");
    Run();
    EXPECT_EQ(MirrorRecord("loggerdb", "AB01012", 12476).substr(9, 7), std::string("Second\0", 7));
    // No copy of the data folder's databases was made beside the current folder.
    EXPECT_FALSE(testkit::PathExists(PathOf(kLocalCopyFolder)));
}

TEST_F(LocationTransfer, SourceWithoutADatabaseMakesNoMirror) {
    Run();
    EXPECT_FALSE(testkit::PathExists(mirror_));
}

TEST_F(LocationTransfer, ActiveMirrorFolderFollowsTheSettings) {
    EXPECT_EQ(std::string(ActiveMirrorFolder()), mirror_);
    SetByte(HostSettings::kMirrorDatabase, 2);
    EXPECT_EQ(std::string(ActiveMirrorFolder()), "");
    EXPECT_EQ(std::string(SiblingFolder("C:\\m\\RAB01___\\RAB01012", 'T')), "C:\\m\\RAB01___\\TAB01012");
}

}  // namespace
