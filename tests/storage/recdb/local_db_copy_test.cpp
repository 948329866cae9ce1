// Local copies of a database that lies on another drive: R: of the test prefix, mapped to a
// folder of the build by the CTest fixture "second_drive" (tests/CMakeLists.txt), which passes
// the letter in DORVANE_SECOND_DRIVE.
#include "storage/recdb/local_db_copy.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "classlib/clock.h"
#include "storage/recdb/record_database.h"
#include "testing/fake_clock.h"
#include "testing/stop_everywhere.h"
#include "testing/temp_folder_test.h"
#include "tests/storage/recdb/database_file_builder.h"
#include "tests/storage/recdb/file_stamp.h"
#include "tests/storage/recdb/journal_builder.h"

namespace {

using dbtest::DatabaseBuilder;
using dbtest::Payload;

// Opens with FILE_WRITE_ATTRIBUTES only and passes nullptr for the creation and access times, so
// only the last-write time changes. Returns false when the file cannot be opened.
bool SetWriteTime(const std::string& path, const FILETIME& time) {
    const HANDLE h =
        CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = SetFileTime(h, nullptr, nullptr, &time) != 0;
    CloseHandle(h);
    return ok;
}

// The result of GetFileAttributesExA is not checked. For a missing file the zero-initialised data
// gives an all-zero FILETIME.
FILETIME WriteTimeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// Puts the source database in a fresh folder on the mapped second drive and expects local copies
// in Dir()\localdbs. A fake clock is installed for each test.
class LocalCopyTest : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // ASSERT in SetUp stops the test before any body runs when the variable is absent.
        const char* drive = std::getenv("DORVANE_SECOND_DRIVE");
        ASSERT_NE(drive, nullptr) << "run through CTest: its second_drive fixture maps a drive";
        // The process id and tick count keep runs that share the mapped drive from meeting in one
        // folder.
        source_ = std::string(drive) + "\\dbsrc-" + std::to_string(GetCurrentProcessId()) + "-" +
                  std::to_string(GetTickCount());
        ASSERT_TRUE(CreateDirectoryA(source_.c_str(), nullptr)) << source_ << " (drive mapped?)";
        local_ = Dir() + "\\localdbs";
        // Two records of 30 and 40 bytes: their headers lie at 132 and 182 and the data file is
        // 242 bytes long.
        built_.Add("K1", "one", Record(30, 1)).Add("K2", "two", Record(40, 2));
    }
    void TearDown() override {
        // The source lies outside the temporary folder, so it is removed here itself.
        testkit::RemoveTree(source_);
        TempFolderTest::TearDown();
    }

    static std::string Record(int size, int seed) { return Payload(size, seed); }
    std::string Source(const std::string& name) const { return source_ + "\\" + name; }
    std::string Local(const std::string& name) const { return local_ + "\\" + name; }

    testkit::FakeClock clock_;
    // Members are built in declaration order, so `clock_` exists before `scoped_` takes it. The
    // fake clock stays installed until the fixture is destroyed.
    ScopedClock scoped_{clock_};
    DatabaseBuilder built_{"testdb"};
    std::string source_;
    std::string local_;
};

// On the same drive MakeLocalCopy gives 0xFF, hands back the folder itself and creates no local
// folder. Opening with the local-copy flag set then also works where the files are.
TEST_F(LocalCopyTest, ADatabaseOnTheSameDriveIsUsedWhereItIs) {
    const std::string folder = Dir() + "\\data";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(built_.WriteTo(folder));
    CString working;
    EXPECT_EQ(MakeLocalCopy(folder.c_str(), "testdb", working, false), 0xFF);
    EXPECT_STREQ(working, folder.c_str());
    EXPECT_FALSE(testkit::PathExists(local_));

    CRecordDatabase db(folder.c_str(), "testdb", true, false);
    EXPECT_STREQ(db.WorkingFolder(), folder.c_str());
    EXPECT_STREQ(db.SourceFolder(), folder.c_str());
}

// The last argument true makes a copy even on the same drive: it returns 0 and the working folder
// is the local one.
TEST_F(LocalCopyTest, ForcedCopyOnTheSameDrive) {
    const std::string folder = Dir() + "\\data";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(built_.WriteTo(folder));
    CString working;
    EXPECT_EQ(MakeLocalCopy(folder.c_str(), "testdb", working, true), 0);
    EXPECT_STREQ(working, local_.c_str());
    EXPECT_EQ(testkit::ReadFileBytes(Local("testdb.idx")), built_.Index());
}

// Opening with the third argument true copies the three files, keeping their write times, and then
// reads and writes only the copy. The source index keeps its bytes, while the local index grows by
// the new entry.
TEST_F(LocalCopyTest, ADatabaseOnAnotherDriveIsReadAndWrittenInTheCopy) {
    ASSERT_TRUE(built_.WriteTo(source_));
    CRecordDatabase db(source_.c_str(), "testdb", true, false);
    EXPECT_STREQ(db.WorkingFolder(), local_.c_str());
    EXPECT_STREQ(db.SourceFolder(), source_.c_str());
    EXPECT_EQ(testkit::ReadFileBytes(Local("testdb.idx")), built_.Index());
    EXPECT_EQ(testkit::ReadFileBytes(Local("testdb.nmx")), built_.Names());
    EXPECT_EQ(testkit::ReadFileBytes(Local("testdb.000")), built_.Data());
    for (const char* name : {"testdb.idx", "testdb.nmx", "testdb.000"}) {
        const FILETIME a = WriteTimeOf(Source(name)), b = WriteTimeOf(Local(name));
        EXPECT_EQ(CompareFileTime(&a, &b), 0) << name << ": the copy keeps the time";
    }

    char buffer[64];
    ASSERT_EQ(db.ReadAnyVersion("K2", buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer, 40), Record(40, 2));
    const std::string record = Record(30, 3);
    ASSERT_EQ(db.Write(record.data(), 30, "K3", "three", true, true), 0);
    EXPECT_EQ(testkit::ReadFileBytes(Source("testdb.idx")), built_.Index()) << "source unchanged";
    EXPECT_GT(testkit::ReadFileBytes(Local("testdb.idx")).size(), built_.Index().size());
}

// A local file is replaced only when its size or write time differs from the source's; its bytes
// are not compared. Each of the three files below takes one of these cases.
TEST_F(LocalCopyTest, OnlyFilesWhoseSizeOrTimeDiffersAreCopiedAgain) {
    ASSERT_TRUE(built_.WriteTo(source_));
    CString working;
    ASSERT_EQ(MakeLocalCopy(source_.c_str(), "testdb", working, false), 0);

    // A local name index changed in place, same size and time: it counts as current.
    std::string names = built_.Names();
    // Byte 140 lies in the first name entry's description, which spans 132 to 183.
    names[140] ^= 0x55;
    const FILETIME nmxTime = WriteTimeOf(Local("testdb.nmx"));
    ASSERT_TRUE(testkit::WriteFileBytes(Local("testdb.nmx"), names));
    ASSERT_TRUE(SetWriteTime(Local("testdb.nmx"), nmxTime));
    // The source index grows; the source data file only gets a new time.
    const std::string index = built_.Index() + dbtest::IndexEntry("K9", 1, 0, 132, 1, 1);
    ASSERT_TRUE(testkit::WriteFileBytes(Source("testdb.idx"), index));
    std::string data = built_.Data();
    FILETIME later = WriteTimeOf(Source("testdb.000"));
    // Adding 1 to the high word adds 2^32 ticks of 100 ns, about 429 seconds.
    later.dwHighDateTime += 1;
    ASSERT_TRUE(SetWriteTime(Source("testdb.000"), later));
    std::string localData = data;
    // Byte 150 is 132 + 18, the low checksum byte of the first record header. The local file keeps
    // its old time, yet the source's new time alone must bring the source's bytes back.
    localData[150] ^= 0x55;
    const FILETIME dataTime = WriteTimeOf(Local("testdb.000"));
    ASSERT_TRUE(testkit::WriteFileBytes(Local("testdb.000"), localData));
    ASSERT_TRUE(SetWriteTime(Local("testdb.000"), dataTime));

    ASSERT_EQ(MakeLocalCopy(source_.c_str(), "testdb", working, false), 0);
    EXPECT_STREQ(working, local_.c_str());
    EXPECT_EQ(testkit::ReadFileBytes(Local("testdb.idx")), index);
    EXPECT_EQ(testkit::ReadFileBytes(Local("testdb.000")), data) << "a new time copies again";
    EXPECT_EQ(testkit::ReadFileBytes(Local("testdb.nmx")), names) << "unchanged: not copied";
}

// A directory with the name index's name blocks that copy. The call then gives 0xFF with the
// source as the working folder, and an opened database works there too.
TEST_F(LocalCopyTest, AFailedCopyFallsBackToTheSource) {
    ASSERT_TRUE(built_.WriteTo(source_));
    ASSERT_TRUE(CreateDirectoryA(local_.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(Local("testdb.nmx").c_str(), nullptr));  // in the copy's way
    CString working;
    EXPECT_EQ(MakeLocalCopy(source_.c_str(), "testdb", working, false), 0xFF);
    EXPECT_STREQ(working, source_.c_str());
    CRecordDatabase db(source_.c_str(), "testdb", true, false);
    EXPECT_STREQ(db.WorkingFolder(), source_.c_str());
}

// Once the source holds no database, the call must fall back to the source folder and not use the
// copy made before.
TEST_F(LocalCopyTest, NoDatabaseAtTheSourceNeverLeavesStaleCopiesInUse) {
    ASSERT_TRUE(built_.WriteTo(source_));
    CString working;
    ASSERT_EQ(MakeLocalCopy(source_.c_str(), "testdb", working, false), 0);
    for (const char* name : {"testdb.idx", "testdb.nmx", "testdb.000"}) {
        ASSERT_TRUE(DeleteFileA(Source(name).c_str()));
    }
    EXPECT_EQ(MakeLocalCopy(source_.c_str(), "testdb", working, false), 0xFF);
    EXPECT_STREQ(working, source_.c_str());
}

// A data file that the source drops must also leave the copy, while the others stay.
TEST_F(LocalCopyTest, FilesTheSourceNoLongerHasAreRemovedFromTheCopy) {
    ASSERT_TRUE(built_.WriteTo(source_));
    ASSERT_TRUE(testkit::WriteFileBytes(Source("testdb.001"), "second data file"));
    CString working;
    ASSERT_EQ(MakeLocalCopy(source_.c_str(), "testdb", working, false), 0);
    ASSERT_TRUE(testkit::PathExists(Local("testdb.001")));
    ASSERT_TRUE(DeleteFileA(Source("testdb.001").c_str()));
    ASSERT_EQ(MakeLocalCopy(source_.c_str(), "testdb", working, false), 0);
    EXPECT_FALSE(testkit::PathExists(Local("testdb.001")));
    EXPECT_TRUE(testkit::PathExists(Local("testdb.000")));
}

TEST_F(LocalCopyTest, DropLocalCopiesDeletesOnlyThatDatabase) {
    // Returns 1 even when no copies exist at all.
    EXPECT_EQ(DropLocalCopies("testdb"), 1) << "no copies at all";
    ASSERT_TRUE(built_.WriteTo(source_));
    DatabaseBuilder other("otherdb");
    other.Add("X", "x", Record(5, 5));
    ASSERT_TRUE(other.WriteTo(source_));
    CString working;
    ASSERT_EQ(MakeLocalCopy(source_.c_str(), "testdb", working, false), 0);
    ASSERT_EQ(MakeLocalCopy(source_.c_str(), "otherdb", working, false), 0);
    // A read-only local file must still be deleted with the rest of its database.
    ASSERT_TRUE(SetFileAttributesA(Local("testdb.idx").c_str(), FILE_ATTRIBUTE_READONLY));

    EXPECT_EQ(DropLocalCopies("testdb"), 1);
    EXPECT_FALSE(testkit::PathExists(Local("testdb.idx")));
    EXPECT_FALSE(testkit::PathExists(Local("testdb.000")));
    EXPECT_TRUE(testkit::PathExists(Local("otherdb.idx")));
    EXPECT_TRUE(testkit::PathExists(Source("testdb.idx")));
}

// A journal in the copy belongs to the local files it was written over. It stays while those files
// stay, and it goes when they are copied afresh or dropped.
TEST_F(LocalCopyTest, TheCopysJournalGoesWithTheFilesItWasWrittenOver) {
    ASSERT_TRUE(built_.WriteTo(source_));
    CString working;
    ASSERT_EQ(MakeLocalCopy(source_.c_str(), "testdb", working, false), 0);
    const std::string journal = Local("testdb-journal");
    ASSERT_TRUE(testkit::WriteFileBytes(journal, "a journal"));
    ASSERT_EQ(MakeLocalCopy(source_.c_str(), "testdb", working, false), 0);
    EXPECT_TRUE(testkit::PathExists(journal)) << "the copy's files stay, and so does their journal";

    DatabaseBuilder changed("testdb");
    // The added K3 changes every file's size, so all of them are copied again.
    changed.Add("K1", "one", Record(30, 1)).Add("K2", "two", Record(40, 2)).Add("K3", "three", Record(20, 3));
    ASSERT_TRUE(changed.WriteTo(source_));
    ASSERT_EQ(MakeLocalCopy(source_.c_str(), "testdb", working, false), 0);
    EXPECT_FALSE(testkit::PathExists(journal)) << "copied afresh";

    ASSERT_TRUE(testkit::WriteFileBytes(journal, "a journal"));
    EXPECT_EQ(DropLocalCopies("testdb"), 1);
    EXPECT_FALSE(testkit::PathExists(journal));
}

// A version 4 journal, the JournalParts default, for an in-place rewrite of K2 that only changes
// bytes, so the new entries equal the old. Opening must roll the source back and remove its
// journal before copying, leaving both data files as built.
TEST_F(LocalCopyTest, AnInterruptedRewriteAtTheSourceIsRolledBackBeforeTheCopy) {
    // A writer at the source was killed while it rewrote K2 in place: half its bytes written.
    ASSERT_TRUE(built_.WriteTo(source_));
    dbtest::JournalParts parts;
    parts.headerOffset = built_.RecordOffset(1);
    parts.indexOffset = DatabaseBuilder::IndexOffset(1);
    parts.nameOffset = DatabaseBuilder::NameOffset(1);
    parts.oldIndex = dbtest::IndexEntry("K2", 40, 0, parts.headerOffset, 40, 0);
    parts.newIndex = parts.oldIndex;
    parts.oldName = dbtest::NameEntry("two", 40, 0, parts.headerOffset, 40, 0);
    parts.newName = parts.oldName;
    parts.oldPlace =
        dbtest::RecordHeader(40, 40, parts.indexOffset, parts.nameOffset, 0, dbtest::Checksum(Record(40, 2))) +
        Record(40, 2);
    std::string data = built_.Data();
    // K2's payload starts at 182 + 20 = 202, and its first 20 bytes are overwritten with the first
    // half of the new record.
    data.replace(static_cast<size_t>(parts.headerOffset) + 20, 20, Record(20, 9));
    ASSERT_TRUE(testkit::WriteFileBytes(Source("testdb.000"), data));
    // The 40 bytes the rewrite writes; their first 20 match what is already on disk.
    parts.newRecord = Record(20, 9) + Record(20, 7);
    parts.newHeader =
        dbtest::RecordHeader(40, 40, parts.indexOffset, parts.nameOffset, 0, dbtest::Checksum(parts.newRecord));
    // Version 4 stores only the data file's length, taken here from the bytes written.
    parts.dataFile.length = static_cast<int64_t>(data.size());
    ASSERT_TRUE(testkit::WriteFileBytes(Source("testdb-journal"), dbtest::Journal(parts)));

    CRecordDatabase db(source_.c_str(), "testdb", true, false);
    EXPECT_STREQ(db.WorkingFolder(), local_.c_str());
    EXPECT_FALSE(testkit::PathExists(Source("testdb-journal")));
    EXPECT_EQ(testkit::ReadFileBytes(Source("testdb.000")), built_.Data());
    EXPECT_EQ(testkit::ReadFileBytes(Local("testdb.000")), built_.Data());
    char buffer[64];
    ASSERT_EQ(db.ReadAnyVersion("K2", buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer, 40), Record(40, 2));
}

TEST_F(LocalCopyTest, ListDatabaseFilesGivesUpperCaseNamesAndSizes) {
    ASSERT_TRUE(built_.WriteTo(source_));
    // A directory with a database-like name must not be listed, which leaves three files.
    ASSERT_TRUE(CreateDirectoryA(Source("testdb.dir").c_str(), nullptr));
    const auto files = ListDatabaseFiles(source_.c_str(), "testdb");
    ASSERT_EQ(files.size(), 3u);
    for (const DatabaseFileInfo& file : files) {
        // Nothing has been copied yet, so each file needs a copy.
        EXPECT_TRUE(file.copyNeeded);
        const std::string name = file.name.GetString();
        if (name == "TESTDB.IDX") {
            EXPECT_EQ(file.size, built_.Index().size());
        } else if (name == "TESTDB.NMX") {
            EXPECT_EQ(file.size, built_.Names().size());
        } else {
            EXPECT_EQ(name, "TESTDB.000");
            EXPECT_EQ(file.size, built_.Data().size());
        }
    }
}

// Drive letters come back upper-cased and a share path as upper-cased \\SERVER\SHARE. An empty
// path gives an empty result, and a relative path gets the volume of the current directory.
TEST(VolumeOfPath, DrivesAndShares) {
    EXPECT_STREQ(VolumeOfPath("C:\\data\\x"), "C:");
    EXPECT_STREQ(VolumeOfPath("r:\\a"), "R:");
    EXPECT_STREQ(VolumeOfPath("\\\\server\\share\\folder"), "\\\\SERVER\\SHARE");
    EXPECT_STREQ(VolumeOfPath(""), "");
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    EXPECT_EQ(std::string(VolumeOfPath("relative\\folder")), std::string(VolumeOfPath(current)));
}

}  // namespace

namespace {

// A local copy brought up to date, stopped anywhere: every local file is the one of before or the
// source's, whole, and the next call gives either the source's files in the copy or the source
// itself, never a copy that is not the source's.
TEST_F(LocalCopyTest, ACopyStoppedAnywhereIsNeverTakenForTheSource) {
    ASSERT_TRUE(built_.WriteTo(source_));
    CString working;
    ASSERT_EQ(MakeLocalCopy(source_.c_str(), "testdb", working, false), 0);
    const testkit::FolderFiles before = testkit::FilesIn(local_);
    DatabaseBuilder grown("testdb");
    // The 5000-byte record makes the data file long, so stops can fall inside its copy.
    grown.Add("K1", "one", Record(30, 1)).Add("K2", "two", Record(40, 2)).Add("K3", "three", Record(5000, 3));
    ASSERT_TRUE(grown.WriteTo(source_));
    for (const char* name : {"testdb.idx", "testdb.nmx", "testdb.000"}) {
        FILETIME later = WriteTimeOf(Source(name));
        // Adding 2 to the high word gives all three source files a later time, so all three must
        // be copied.
        later.dwHighDateTime += 2;
        ASSERT_TRUE(SetWriteTime(Source(name), later));
    }
    // Taken once; the first step puts this state back before each stop, so every stop starts from
    // the same copy.
    const testkit::FolderSnapshot start = testkit::TakeSnapshot(local_);
    const testkit::StopReport report = testkit::StopEverywhere({
        [&] { ASSERT_TRUE(testkit::PutSnapshot(local_, start)); },
        [&] {
            CString ignored;
            MakeLocalCopy(source_.c_str(), "testdb", ignored, false);
        },
        [&]() -> std::string {
            for (const auto& [name, bytes] : testkit::FilesIn(local_)) {
                if (name.rfind("~cp~", 0) == 0) continue;  // no file of the database's
                const auto old = before.find(name);
                // A local file passes when it equals either its version of before or the source's
                // file, whole. A new file that differs from the source's fails.
                if ((old == before.end() || old->second != bytes) && testkit::ReadFileBytes(Source(name)) != bytes) {
                    return name + " is neither the copy of before nor the source's";
                }
            }
            CString next;
            const int made = MakeLocalCopy(source_.c_str(), "testdb", next, false);
            // A fallback must name the source itself.
            if (made == 0xFF) return std::string(next) == source_ ? "" : "the next call works on neither";
            // When the copy is used, every one of the three files must be the source's.
            for (const char* name : {"testdb.idx", "testdb.nmx", "testdb.000"}) {
                if (testkit::ReadFileBytes(Local(name)) != testkit::ReadFileBytes(Source(name))) {
                    return std::string("the next call uses a copy whose ") + name + " is not the source's";
                }
            }
            return {};
        },
    });
    // More than three stops shows that the cut reached several points inside the copy.
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
    EXPECT_GT(report.stops, 3u);
}

}  // namespace
