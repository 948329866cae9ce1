// Copying data sets into another database folder. The data folder written five other ways
// (trailing separator, relative, other case, short name, drive alias) is refused with word 1189
// and nothing anywhere changes; a new folder gets both databases with the host's key lengths,
// the zone and location records and the sets' files (upper-case names, decoys left behind);
// a target with another zone-code length, an older one and a newer one are refused, the newer
// one when its write is refused, each with its message. Onto a set of the same ID in the target
// the source's files go over the target's files of the same names, and the target's other parts
// and channels stay as they were and are never renamed; a copy that fails part-way leaves the set
// as it was or names what it could not put back; files a copy that did not end left in the target
// refuse the set and are named, and so are read-only files there that the copy would overwrite,
// with nothing written and every file as it was, while a read-only file it leaves alone refuses
// nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "storage/datasets/data_set_copy.h"
#include "storage/datasets/data_set_files.h"
#include "storage/datasets/folder_identity.h"
#include "storage/locations/location_database.h"
#include "storage/locations/zone_database.h"
#include "tests/storage/locations/save_test_support.h"
#include "tests/storage/recdb/database_file_builder.h"
#include "testing/temp_folder.h"

namespace {

using dbtest::DatabaseBuilder;
using savetest::IsFolder;
using savetest::Listing;
using savetest::MakeFolder;

// Every file below a folder with its bytes, by path relative to it.
void Snapshot(const std::string& folder, const std::string& prefix, std::map<std::string, std::string>& out) {
    WIN32_FIND_DATAA found;
    const HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out[prefix + name + "\\"] = "";
            Snapshot(folder + "\\" + name, prefix + name + "\\", out);
        } else {
            out[prefix + name] = testkit::ReadFileBytes(folder + "\\" + name);
        }
    } while (FindNextFileA(h, &found));
    FindClose(h);
}

std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> out;
    Snapshot(folder, "", out);
    return out;
}

bool ReadOnly(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool SetReadOnly(const std::string& path, bool on) {
    return SetFileAttributesA(path.c_str(), on ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL) != 0;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The files PutOldSet writes that the source's set does not have: channel 3 of part 001 and a
// part 003.
const std::vector<std::string> kOldSetExtras = {"A0001001.03D", "A0001001.03H", "A0001003.01H"};
// The source's files of the set, by their upper-case names.
const std::set<std::string> kSourceSet = {"A0001001.01D", "A0001001.01H", "A0001001.02S", "A0001002.02H"};

// The names among a folder's files of the set that the source's set has too.
std::vector<std::string> SharedWithSource(const std::string& folder) {
    std::vector<std::string> names;
    for (const CString& name : ListDataSetFiles(folder.c_str(), "A0001", DataSetFileScope::kAllFiles)) {
        if (kSourceSet.count(name.GetString())) names.emplace_back(name.GetString());
    }
    return names;
}

// A set of the same ID in the target: what the target had of it before, with its own parts and
// channels (kOldSetExtras), as the files' names and bytes.
void PutOldSet(const std::string& folder) {
    for (const char* name : {"A0001001.01D", "A0001001.01H", "A0001001.03D", "A0001001.03H", "A0001003.01H"}) {
        ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\" + name, std::string("old ") + name));
    }
    // Other sets and names a wildcard would catch are no part of it.
    for (const char* name : {"A0002001.01H", "M0002001.01H", "A0001001.01D.BAK", "A0001.01D"}) {
        ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\" + name, std::string("keep ") + name));
    }
}

class DataSetCopy : public savetest::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        words_.With({{1185, "Folder name bad"},
                     {1186, "Drive bad"},
                     {1187, "Folder not made"},
                     {1188, "Zone-code length differs"},
                     {1189, "Not into the data folder"},
                     {1190, "Copy failed"},
                     {1846, "Target too old"}});
        // A data folder whose name has a short form.
        data_ = PathOf("Data Folder Of The Site");
        ASSERT_TRUE(MakeFolder(data_));
        SetText(HostSettings::kDataFolder, data_);
        ASSERT_TRUE(DatabaseBuilder("zonedb").Add("NORT", "North", ZoneBytes("NORT", "North")).WriteTo(data_));
        location_ = savetest::RecordBuilder("NORT001", "Pump House").Byte(0, 49).Get();
        const std::string locationBytes(reinterpret_cast<const char*>(location_.data()), LocationRecord::kSize);
        ASSERT_TRUE(DatabaseBuilder("loggerdb").Add("NORT001", "Pump House", locationBytes).WriteTo(data_));
        source_ = data_ + "\\RNORT___\\RNORT001";
        ASSERT_TRUE(MakeFolder(data_ + "\\RNORT___") && MakeFolder(source_));
        for (const char* name : {"A0001001.01D", "A0001001.01H", "A0001002.02H", "a0001001.02s", "M0002001.01H"}) {
            ASSERT_TRUE(testkit::WriteFileBytes(source_ + "\\" + name, std::string("bytes of ") + name));
        }
        for (const char* name : {"A0001.01D", "A0001001", "A0001001.01D.BAK", "A0001LONGNAME.TXT", "A0002001.01H"}) {
            ASSERT_TRUE(testkit::WriteFileBytes(source_ + "\\" + name, "decoy"));
        }
    }

    static std::string ZoneBytes(const std::string& code, const std::string& name) {
        return dbtest::Field(code, 8) + dbtest::Field(name, 41);
    }

    // The databases, the records and a first copy of the set in the target folder, then
    // PutOldSet's set over it in the location folder; that folder.
    std::string PutOldSetIn(const std::string& target) {
        host_.SetKeyLengths(4, 3);
        const std::string location = target + "\\RNORT___\\RNORT001";
        EXPECT_TRUE(Copy(target));
        EXPECT_TRUE(IsFolder(location));
        PutOldSet(location);
        return location;
    }

    bool Copy(const std::string& target, std::vector<CString> sets = {"A0001"}) {
        DataSetCopyRequest request{target.c_str(), "NORT", "001", std::move(sets)};
        return CopyDataSetsToFolder(request, [this](const CString& text) { shown_.emplace_back(text.GetString()); });
    }

    std::string data_;
    std::string source_;
    LocationRecord location_;
    std::vector<std::string> shown_;
};

TEST_F(DataSetCopy, TheDataFolderWrittenAnotherWayIsRefusedAndNothingIsWritten) {
    char shortName[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameA(data_.c_str(), shortName, MAX_PATH), 0u);
    ASSERT_NE(Upper(data_), Upper(shortName)) << "the data folder needs a short form";
    const char* prefix = std::getenv("WINEPREFIX");
    ASSERT_TRUE(prefix && *prefix);
    // The same folder through drive Z:, which Wine maps to the Linux root.
    char drivePath[MAX_PATH] = {};
    ASSERT_TRUE(GetFullPathNameA(data_.c_str(), MAX_PATH, drivePath, nullptr));
    ASSERT_EQ('C', std::toupper(drivePath[0]));
    std::string alias = std::string("Z:") + prefix + "\\drive_c" + (drivePath + 2);
    for (char& c : alias) c = c == '/' ? '\\' : c;
    ASSERT_TRUE(IsFolder(alias + "\\RNORT___"));

    const std::map<std::string, std::string> before = Snapshot(Dir());
    const struct {
        const char* way;
        std::string target;
    } ways[] = {
        {"trailing separator", data_ + "\\"},
        {"relative", ".\\Data Folder Of The Site"},
        {"other case", Upper(data_)},
        {"short name", shortName},
        {"drive alias", alias},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        shown_.clear();
        EXPECT_TRUE(SameFolder(way.target.c_str(), data_.c_str()));
        EXPECT_FALSE(Copy(way.target));
        EXPECT_EQ(std::vector<std::string>{"Not into the data folder"}, shown_);
        EXPECT_EQ(before, Snapshot(Dir()));
    }
}

TEST_F(DataSetCopy, ANewFolderGetsTheDatabasesTheRecordsAndTheSetsFiles) {
    host_.SetKeyLengths(4, 3);
    const std::string target = PathOf("copies\\deeper");
    ASSERT_TRUE(Copy(target, {"A0001", "M0002"}));
    EXPECT_TRUE(shown_.empty());

    for (const char* name : {"loggerdb", "zonedb"}) {
        SCOPED_TRACE(name);
        CRecordDatabase database(target.c_str(), name, false, false);
        int stored = 0, current = 0, zoneLength = 0, numberLength = 0;
        ASSERT_TRUE(database.ReadHeader(stored, current, zoneLength, numberLength));
        EXPECT_EQ(310, stored);
        EXPECT_EQ(4, zoneLength);
        EXPECT_EQ(3, numberLength);
    }
    ZoneDatabase zones;
    zones.OpenPlain(target.c_str(), kZoneDatabaseName);
    ZoneRecord zone;
    ASSERT_EQ(0, zones.ReadZone("NORT", zone));
    EXPECT_EQ(CString("North"), zone.Name());
    zones.Close();
    LocationDatabase locations;
    locations.OpenPlain(target.c_str(), kLocationDatabaseName);
    LocationRecord location;
    ASSERT_EQ(0, locations.ReadLocation("NORT001", location));
    EXPECT_EQ(CString("Pump House"), location.Name());
    EXPECT_EQ(49, location.Byte(0));
    locations.Close();

    const std::string copied = target + "\\RNORT___\\RNORT001";
    EXPECT_EQ("A0001001.01D A0001001.01H A0001001.02S A0001002.02H M0002001.01H", Listing(copied));
    EXPECT_EQ("bytes of a0001001.02s", testkit::ReadFileBytes(copied + "\\A0001001.02S"));
    EXPECT_EQ("bytes of A0001002.02H", testkit::ReadFileBytes(copied + "\\A0001002.02H"));
}

TEST_F(DataSetCopy, TargetsThatCannotTakeTheCopyAreRefusedWithTheirMessage) {
    const struct {
        const char* what;
        uint8_t zoneLength;
        std::string version;
        std::string message;
    } cases[] = {
        {"zone-code length differs", 3, dbtest::kVersion310, "Zone-code length differs"},
        {"older version", 4, dbtest::FloatBytes(3.0f), "Target too old"},
        {"newer version, its write refused", 4, dbtest::FloatBytes(4.0f), "Database version 400 is not supported"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown_.clear();
        const std::string target = PathOf("target" + std::to_string(n++));
        ASSERT_TRUE(MakeFolder(target));
        ASSERT_TRUE(DatabaseBuilder("zonedb", c.zoneLength, 3, c.version).WriteTo(target));
        ASSERT_TRUE(DatabaseBuilder("loggerdb", c.zoneLength, 3, c.version).WriteTo(target));
        const std::map<std::string, std::string> before = Snapshot(target);
        EXPECT_FALSE(Copy(target));
        EXPECT_EQ(std::vector<std::string>{c.message}, shown_);
        EXPECT_EQ(before, Snapshot(target));
    }
}

TEST_F(DataSetCopy, ACopyOfTheSetsFilesThatFailsAnywhereLeavesTheTargetAsItWas) {
    const std::string target = PathOf("plain");
    ASSERT_TRUE(MakeFolder(target));
    EXPECT_EQ(0, CopyDataSetFiles(source_.c_str(), target.c_str(), "A0001"));
    EXPECT_EQ("A0001001.01D A0001001.01H A0001001.02S A0001002.02H", Listing(target));
    EXPECT_NE(0, CopyDataSetFiles(source_.c_str(), PathOf("missing").c_str(), "A0001"));

    // A folder in the target under one of the set's names stops that file's copy from taking its
    // place. Blocked in turn, wherever the name stands in the search, each makes the copy fail
    // with the target exactly as it was: its own part of the set kept, no file of the new set
    // (copied before the failure or after it) and no staging copy left.
    const std::vector<std::string> names = {"A0001001.01D", "A0001001.01H", "A0001001.02S", "A0001002.02H"};
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const std::string blocked = PathOf("blocked" + std::to_string(i));
        ASSERT_TRUE(MakeFolder(blocked) && MakeFolder(blocked + "\\" + names[i]));
        ASSERT_TRUE(testkit::WriteFileBytes(blocked + "\\A0001009.09H", "the target's own part"));
        const std::map<std::string, std::string> before = Snapshot(blocked);
        EXPECT_NE(0, CopyDataSetFiles(source_.c_str(), blocked.c_str(), "A0001"));
        EXPECT_EQ(before, Snapshot(blocked));
    }
}

// The source's files go over the target's files of the same names; the target's files of the
// set that the source does not have (an extra channel, an extra part, one in lower case, a hidden
// one) keep their names, bytes, attributes and times, and so does every other file there.
TEST_F(DataSetCopy, TheSourcesFilesGoOverTheTargetsAndItsOtherFilesOfTheSetStay) {
    const std::string target = PathOf("plain");
    ASSERT_TRUE(MakeFolder(target));
    PutOldSet(target);
    ASSERT_TRUE(testkit::WriteFileBytes(target + "\\a0001004.02d", "old a0001004.02d"));
    ASSERT_TRUE(SetFileAttributesA((target + "\\A0001001.03H").c_str(), FILE_ATTRIBUTE_HIDDEN));
    // A read-only file of another set stays as it is.
    ASSERT_TRUE(SetReadOnly(target + "\\A0002001.01H", true));
    std::map<std::string, std::string> before = testkit::EntryStates(target);
    EXPECT_EQ(0, CopyDataSetFiles(source_.c_str(), target.c_str(), "A0001"));
    EXPECT_EQ(
        "A0001.01D A0001001.01D A0001001.01D.BAK A0001001.01H A0001001.02S A0001001.03D A0001001.03H "
        "A0001002.02H A0001003.01H A0002001.01H M0002001.01H a0001004.02d",
        Listing(target));
    for (const char* name : {"A0001001.01D", "A0001001.01H", "A0001002.02H"}) {
        EXPECT_EQ(std::string("bytes of ") + name, testkit::ReadFileBytes(target + "\\" + name)) << name;
    }
    EXPECT_EQ("bytes of a0001001.02s", testkit::ReadFileBytes(target + "\\A0001001.02S"));
    std::map<std::string, std::string> after = testkit::EntryStates(target);
    for (const std::string& name : kSourceSet) {
        before.erase(name);
        after.erase(name);
    }
    EXPECT_EQ(before, after);
    EXPECT_EQ(8u, after.size());
    EXPECT_EQ("old A0001003.01H", testkit::ReadFileBytes(target + "\\A0001003.01H"));
    EXPECT_TRUE(ReadOnly(target + "\\A0002001.01H"));
}

// A rename that fails at any step of the copy (a target file stepping aside, a copy taking its
// name) leaves the target exactly as it was, its other parts and channels included, and no rename
// at any step names a file the source does not have: the copy never moves them, not even for a
// while.
TEST_F(DataSetCopy, ARenameFailingAtAnyStepLeavesTheTargetAsItWasAndItsOtherFilesAreNeverMoved) {
    // Two target files step aside and four copies take their names: six renames.
    constexpr int kRenames = 6;
    for (int failing = 1; failing <= kRenames + 1; ++failing) {
        SCOPED_TRACE(failing);
        const std::string target = PathOf("failing" + std::to_string(failing));
        ASSERT_TRUE(MakeFolder(target));
        PutOldSet(target);
        const std::map<std::string, std::string> before = testkit::EntryStates(target);
        int forward = 0;
        std::vector<std::string> moved;  // every name a rename gave or took, without its prefix
        const FileRenamer renamer = [&](const char* from, const char* to) {
            const std::string a = std::string(from).substr(target.size() + 1);
            const std::string b = std::string(to).substr(target.size() + 1);
            for (const std::string& name : {a, b}) moved.push_back(name[0] == '~' ? name.substr(5) : name);
            // Stepping aside or taking a name; the undo's renames go the other way.
            const bool isForward = b.rfind("~old~", 0) == 0 || a.rfind("~new~", 0) == 0;
            if (isForward && ++forward == failing) return false;
            return MoveFileA(from, to) != 0;
        };
        const DataSetReplaceOutcome outcome = ReplaceDataSetFiles(source_.c_str(), target.c_str(), "A0001", renamer);
        for (const std::string& name : moved) EXPECT_EQ(1u, kSourceSet.count(name)) << name;
        if (failing > kRenames) {
            EXPECT_EQ(0, outcome.result);
            EXPECT_EQ(kRenames, forward);
            continue;
        }
        EXPECT_EQ(kReplaceRenameFailed, outcome.result);
        EXPECT_EQ(failing, forward);
        EXPECT_TRUE(outcome.notRestored.empty());
        EXPECT_EQ(before, testkit::EntryStates(target));
    }
}

// The text that refuses a copy onto read-only files of the location folder.
std::string ReadOnlyRefusal(const std::string& folder, const std::string& names, const std::string& notCopied) {
    return "The folder\n\n" + folder + "\n\nholds read-only files that the copy would replace:" + names +
           "\n\nA read-only file is kept as it is. To copy over it, clear its read-only attribute first.\n\n" +
           notCopied;
}

// A read-only file that the copy would overwrite in the target is the user's protection: the
// copy is refused before anything is written (no record, no database in a new target, no file of
// any set), the message names each such file (and no read-only file the copy would leave alone),
// and every file keeps its bytes, attributes and time.
TEST_F(DataSetCopy, ReadOnlyFilesTheCopyWouldOverwriteRefuseTheCopyAndAreNamed) {
    host_.SetKeyLengths(4, 3);
    const struct {
        const char* what;
        bool databases;  // the target already holds the databases and records
        std::vector<std::string> readOnly;
        std::vector<std::string> named;  // the message's list
    } cases[] = {
        {"a file the copy would replace", true, {"A0001001.01D"}, {"A0001001.01D"}},
        {"one file of each chosen set", true, {"M0002001.01H", "A0001001.01H"}, {"A0001001.01H", "M0002001.01H"}},
        {"beside a read-only part only the target has", true, {"A0001003.01H", "A0001001.01D"}, {"A0001001.01D"}},
        {"a folder without databases", false, {"A0001001.01H"}, {"A0001001.01H"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown_.clear();
        const std::string target = PathOf("readonly" + std::to_string(n++));
        const std::string location = target + "\\RNORT___\\RNORT001";
        if (c.databases) {
            ASSERT_TRUE(Copy(target));
        } else {
            ASSERT_TRUE(MakeFolder(target) && MakeFolder(target + "\\RNORT___") && MakeFolder(location));
        }
        PutOldSet(location);
        for (const std::string& name : c.readOnly) ASSERT_TRUE(SetReadOnly(location + "\\" + name, true));
        const std::map<std::string, std::string> bytes = Snapshot(target);
        const std::map<std::string, std::string> states = testkit::EntryStates(location);

        EXPECT_FALSE(Copy(target, {"A0001", "M0002"}));
        std::string listed;
        for (const std::string& name : c.named) listed += "\n" + name;
        EXPECT_EQ(std::vector<std::string>{"Copy failed\n\n" + ReadOnlyRefusal(location, listed, "NOTHING WAS COPIED")},
                  shown_);
        EXPECT_EQ(bytes, Snapshot(target));
        EXPECT_EQ(states, testkit::EntryStates(location));

        // The set alone, as the copy of one set's files is asked for.
        const DataSetReplaceOutcome outcome = ReplaceDataSetFiles(source_.c_str(), location.c_str(), "A0001");
        std::vector<std::string> ofSet;
        for (const std::string& name : c.named) {
            if (name.rfind("A0001", 0) == 0) ofSet.push_back(name);
        }
        std::vector<std::string> named;
        for (const CString& name : outcome.readOnly) named.emplace_back(name.GetString());
        EXPECT_EQ(ofSet, named);
        EXPECT_EQ(kReplaceTargetReadOnly, outcome.result);
        EXPECT_EQ(ReadOnlyRefusal(location, "\n" + ofSet.at(0), "THE DATA SET WAS NOT COPIED"),
                  outcome.message.GetString());
        EXPECT_EQ(bytes, Snapshot(target));
        EXPECT_EQ(states, testkit::EntryStates(location));

        // With the attribute cleared by the user the same copy replaces the sets.
        for (const std::string& name : c.readOnly) ASSERT_TRUE(SetReadOnly(location + "\\" + name, false));
        shown_.clear();
        EXPECT_TRUE(Copy(target, {"A0001", "M0002"}));
        EXPECT_TRUE(shown_.empty());
        EXPECT_EQ("bytes of A0001001.01D", testkit::ReadFileBytes(location + "\\A0001001.01D"));
        EXPECT_EQ("bytes of M0002001.01H", testkit::ReadFileBytes(location + "\\M0002001.01H"));
        EXPECT_EQ("old A0001003.01H", testkit::ReadFileBytes(location + "\\A0001003.01H"));
    }
}

// Read-only files of a chosen set that the source does not have (a part, a channel) are no part
// of the copy: it goes ahead, and they keep their bytes, attributes and times.
TEST_F(DataSetCopy, ReadOnlyFilesTheCopyLeavesAloneRefuseNothing) {
    const std::string target = PathOf("copies");
    const std::string location = PutOldSetIn(target);
    for (const std::string& name : kOldSetExtras) ASSERT_TRUE(SetReadOnly(location + "\\" + name, true));
    std::map<std::string, std::string> before = testkit::EntryStates(location);

    EXPECT_TRUE(Copy(target, {"A0001", "M0002"}));
    EXPECT_TRUE(shown_.empty());
    for (const char* name : {"A0001001.01D", "A0001001.01H", "A0001002.02H", "M0002001.01H"}) {
        EXPECT_EQ(std::string("bytes of ") + name, testkit::ReadFileBytes(location + "\\" + name)) << name;
    }
    std::map<std::string, std::string> after = testkit::EntryStates(location);
    for (const std::string& name : kOldSetExtras) {
        EXPECT_TRUE(ReadOnly(location + "\\" + name)) << name;
        EXPECT_EQ(before.at(name), after.at(name)) << name;
        ASSERT_TRUE(SetReadOnly(location + "\\" + name, false));
    }
}

// A file the copy would overwrite made read-only after the check, while the copies are made,
// refuses the set when its turn to step aside comes: the files that stepped aside before it take
// their names back, no copy is left, and the message names the file.
TEST_F(DataSetCopy, AFileMadeReadOnlyDuringTheCopyRefusesTheSetAndThePartDoneIsUndone) {
    const std::string target = PathOf("plain");
    ASSERT_TRUE(MakeFolder(target));
    PutOldSet(target);
    const std::vector<std::string> files = SharedWithSource(target);
    ASSERT_GE(files.size(), 2u);
    const std::string last = files.back();
    const std::map<std::string, std::string> bytes = Snapshot(target);
    std::map<std::string, std::string> states = testkit::EntryStates(target);
    int renames = 0;
    const FileRenamer renamer = [&](const char* from, const char* to) {
        // The first file steps aside; then another program marks the last one read-only.
        if (renames++ == 0) {
            EXPECT_TRUE(SetReadOnly(target + "\\" + last, true));
        }
        return MoveFileA(from, to) != 0;
    };
    const DataSetReplaceOutcome outcome = ReplaceDataSetFiles(source_.c_str(), target.c_str(), "A0001", renamer);
    EXPECT_EQ(kReplaceTargetReadOnly, outcome.result);
    ASSERT_EQ(1u, outcome.readOnly.size());
    EXPECT_EQ(last, outcome.readOnly[0].GetString());
    EXPECT_EQ(ReadOnlyRefusal(target, "\n" + last, "THE DATA SET WAS NOT COPIED"), outcome.message.GetString());
    EXPECT_TRUE(outcome.notRestored.empty());
    EXPECT_GE(renames, 2);  // stepped aside and back
    EXPECT_EQ(bytes, Snapshot(target));
    const std::map<std::string, std::string> after = testkit::EntryStates(target);
    EXPECT_TRUE(ReadOnly(target + "\\" + last));
    states.erase(last);
    std::map<std::string, std::string> others = after;
    others.erase(last);
    EXPECT_EQ(states, others);
    ASSERT_TRUE(SetReadOnly(target + "\\" + last, false));
}

// The copy of a read-only source file is writable, as every copy the set's replacement makes is:
// the read-only mark protects the source where the user set it, and a mark carried over would
// refuse the user's next copy of the same set onto it. The source keeps its mark.
TEST_F(DataSetCopy, TheCopyOfAReadOnlySourceFileIsWritableAndTheSourceKeepsItsMark) {
    const std::string source = source_ + "\\A0001001.01H";
    ASSERT_TRUE(SetReadOnly(source, true));
    const std::string target = PathOf("plain");
    ASSERT_TRUE(MakeFolder(target));
    for (int copy = 1; copy <= 2; ++copy) {
        SCOPED_TRACE(copy);
        EXPECT_EQ(0, CopyDataSetFiles(source_.c_str(), target.c_str(), "A0001"));
        EXPECT_EQ("bytes of A0001001.01H", testkit::ReadFileBytes(target + "\\A0001001.01H"));
        EXPECT_FALSE(ReadOnly(target + "\\A0001001.01H"));
        EXPECT_TRUE(ReadOnly(source));
    }
    ASSERT_TRUE(SetReadOnly(source, false));
}

// A copy that fails part-way, whether a source file cannot be read (after others were copied) or
// one of the target's files of the set cannot step aside (after others did), leaves the target's
// set as it was, with no copy of the new one beside it, and says that the copy failed.
TEST_F(DataSetCopy, AFailedCopyLeavesTheTargetsSetAsItWas) {
    const std::string target = PathOf("copies");
    const std::string location = PutOldSetIn(target);
    const struct {
        const char* what;
        std::string folder;  // of the file that is held, the last of the set there
    } cases[] = {
        {"a source file held by another program", source_},
        {"a target file held by another program", location},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The last there of the files the copy reads and overwrites.
        const std::vector<std::string> files = SharedWithSource(c.folder);
        ASSERT_GE(files.size(), 2u);
        const std::string held = c.folder + "\\" + files.back();
        const std::map<std::string, std::string> before = Snapshot(location);
        shown_.clear();
        const HANDLE handle = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, handle);
        const bool copied = Copy(target);
        CloseHandle(handle);
        EXPECT_FALSE(copied);
        EXPECT_EQ(std::vector<std::string>{"Copy failed"}, shown_);
        EXPECT_EQ(before, Snapshot(location));
    }
    // With nothing held the same copy goes over the set's files, and the target's others stay.
    ASSERT_TRUE(Copy(target));
    EXPECT_EQ(
        "A0001.01D A0001001.01D A0001001.01D.BAK A0001001.01H A0001001.02S A0001001.03D A0001001.03H A0001002.02H "
        "A0001003.01H A0002001.01H M0002001.01H",
        Listing(location));
}

// Files of a replacement of the set that did not end (a process killed part-way, a removal that
// failed) stand under names the next replacement needs: the copy is refused before anything is
// copied or renamed, the message names them, and the target stays byte for byte as it was.
TEST_F(DataSetCopy, LeftoversOfACopyThatDidNotEndRefuseTheSetAndAreNamed) {
    const std::string target = PathOf("copies");
    const std::string location = PutOldSetIn(target);
    ASSERT_TRUE(testkit::WriteFileBytes(location + "\\~old~A0001001.01D", "stale"));
    const std::map<std::string, std::string> before = Snapshot(location);

    EXPECT_FALSE(Copy(target));
    EXPECT_EQ(std::vector<std::string>{"Copy failed\n\nThe folder\n\n" + location +
                                       "\n\nstill holds files of a copy of data set A0001 that did not end:\n"
                                       "~old~A0001001.01D\n\nA name beginning \"~old~\" is a file the folder had "
                                       "before, \"~new~\" a copy that had not taken its name yet. Give them their "
                                       "names back or remove them, then copy again.\n\nTHE DATA SET WAS NOT COPIED"},
              shown_);
    EXPECT_EQ(before, Snapshot(location));
    ASSERT_TRUE(DeleteFileA((location + "\\~old~A0001001.01D").c_str()));

    // Staged copies, folders and either prefix in any case are leftovers too, each named.
    const struct {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> folders;
    } cases[] = {
        {"a staged copy in lower case", {"~new~a0001002.02h"}, {}},
        {"a folder under a set-aside name beside a staged copy", {"~NEW~A0001001.02S"}, {"~Old~A0001003.01H"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : c.files) ASSERT_TRUE(testkit::WriteFileBytes(location + "\\" + name, "stale"));
        for (const std::string& name : c.folders) ASSERT_TRUE(MakeFolder(location + "\\" + name));
        const std::map<std::string, std::string> held = Snapshot(location);
        const DataSetReplaceOutcome outcome = ReplaceDataSetFiles(source_.c_str(), location.c_str(), "A0001");
        EXPECT_EQ(kReplaceLeftoversFound, outcome.result);
        std::set<std::string> named;
        for (const CString& name : outcome.leftovers) {
            named.insert(name.GetString());
            EXPECT_NE(-1, outcome.message.Find("\n" + name + "\n")) << name.GetString();
        }
        std::set<std::string> expected(c.files.begin(), c.files.end());
        expected.insert(c.folders.begin(), c.folders.end());
        EXPECT_EQ(expected, named);
        EXPECT_EQ(held, Snapshot(location));
        for (const std::string& name : c.files) ASSERT_TRUE(DeleteFileA((location + "\\" + name).c_str()));
        for (const std::string& name : c.folders) ASSERT_TRUE(RemoveDirectoryA((location + "\\" + name).c_str()));
    }

    // A message lists twelve leftovers and counts the others.
    std::vector<std::string> many;
    for (int part = 1; part <= 14; ++part) {
        char name[32];
        std::snprintf(name, sizeof name, "~new~A0001%03d.01D", part);
        many.push_back(name);
        ASSERT_TRUE(testkit::WriteFileBytes(location + "\\" + name, "stale"));
    }
    const DataSetReplaceOutcome crowded = ReplaceDataSetFiles(source_.c_str(), location.c_str(), "A0001");
    EXPECT_EQ(kReplaceLeftoversFound, crowded.result);
    EXPECT_EQ(many.size(), crowded.leftovers.size());
    const std::string text = crowded.message.GetString();
    size_t listed = 0;
    for (size_t at = text.find("\n~new~"); at != std::string::npos; at = text.find("\n~new~", at + 1)) ++listed;
    EXPECT_EQ(12u, listed);
    EXPECT_NE(std::string::npos, text.find("\n... and 2 more\n\n")) << text;
    for (const std::string& name : many) ASSERT_TRUE(DeleteFileA((location + "\\" + name).c_str()));

    // Names no replacement of this set uses are no leftovers: the copy goes ahead.
    const std::vector<std::string> others = {"~old~A0002001.01H", "~new~A0001001.01D.BAK", "~old~A0001.01D",
                                             "~A0001001.01D", "~old~~old~A0001001.01D"};
    for (const std::string& name : others) ASSERT_TRUE(testkit::WriteFileBytes(location + "\\" + name, name));
    shown_.clear();
    EXPECT_TRUE(Copy(target));
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ("bytes of A0001002.02H", testkit::ReadFileBytes(location + "\\A0001002.02H"));
    EXPECT_EQ("old A0001003.01H", testkit::ReadFileBytes(location + "\\A0001003.01H"));
    for (const std::string& name : others) EXPECT_EQ(name, testkit::ReadFileBytes(location + "\\" + name));
}

// A failed replacement whose undo cannot give every file its name back names each such file
// instead of claiming the target is as it was; a file left under a set-aside name then makes the
// next copy of the set refuse.
TEST_F(DataSetCopy, WhatAFailedCopyCannotPutBackIsNamed) {
    // The old set PutOldSet writes, and the bytes of the source's copies by upper-case name.
    const std::set<std::string> oldSet = {"A0001001.01D", "A0001001.01H", "A0001001.03D", "A0001001.03H",
                                          "A0001003.01H"};
    const std::map<std::string, std::string> copies = {{"A0001001.01D", "bytes of A0001001.01D"},
                                                       {"A0001001.01H", "bytes of A0001001.01H"},
                                                       {"A0001002.02H", "bytes of A0001002.02H"},
                                                       {"A0001001.02S", "bytes of a0001001.02s"}};
    const struct {
        const char* what;
        bool (*refuse)(const std::string& from, const std::string& to);  // names in the target
    } cases[] = {
        {"an old file cannot step back",
         [](const std::string& from, const std::string& to) {
             return from == "~old~A0001001.01D" && to == "A0001001.01D";
         }},
        {"no copy in place can step back",
         [](const std::string&, const std::string& to) { return to.rfind("~new~", 0) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = PathOf(std::string("stranded ") + c.what);
        ASSERT_TRUE(MakeFolder(target));
        PutOldSet(target);
        // The last copy cannot take its name, so every rename done before it is undone.
        size_t toPlace = copies.size();
        std::vector<std::string> placed;
        const FileRenamer renamer = [&](const char* from, const char* to) {
            const std::string a = std::string(from).substr(target.size() + 1);
            const std::string b = std::string(to).substr(target.size() + 1);
            const bool placing = a.rfind("~new~", 0) == 0;
            if ((placing && --toPlace == 0) || c.refuse(a, b) || !MoveFileA(from, to)) return false;
            if (placing) placed.push_back(b);
            return true;
        };
        const DataSetReplaceOutcome outcome = ReplaceDataSetFiles(source_.c_str(), target.c_str(), "A0001", renamer);
        EXPECT_EQ(kReplaceRenameFailed, outcome.result);
        ASSERT_EQ(copies.size() - 1, placed.size());

        // What each line names and what the target holds: the old set, but for the files that
        // stayed under other names; no staged copy.
        std::map<std::string, std::string> expected;
        std::vector<std::string> lines;
        for (const std::string& name : oldSet) expected[name] = "old " + name;
        const auto stayedAside = [&](const std::string& name) {
            lines.push_back(name + " is now ~old~" + name);
            expected.erase(name);
            expected["~old~" + name] = "old " + name;
        };
        if (c.refuse("~old~A0001001.01D", "A0001001.01D")) {
            stayedAside("A0001001.01D");
        } else {
            for (const std::string& name : placed) {
                if (oldSet.count(name)) stayedAside(name);
                lines.push_back("~new~" + name + " is now " + name);
                expected[name] = copies.at(name);
            }
        }
        std::vector<std::string> named;
        for (const CString& line : outcome.notRestored) {
            named.push_back(line.GetString());
            EXPECT_NE(-1, outcome.message.Find("\n" + line + "\n")) << line.GetString();
        }
        std::sort(lines.begin(), lines.end());
        std::sort(named.begin(), named.end());
        EXPECT_EQ(lines, named);
        EXPECT_EQ(0, outcome.message.Find(("The files of data set A0001 in the folder\n\n" + target +
                                           "\n\ncould not all be put back as they were:\n")
                                              .c_str()));
        std::map<std::string, std::string> held = Snapshot(target);
        for (const char* other : {"A0002001.01H", "M0002001.01H", "A0001001.01D.BAK", "A0001.01D"}) held.erase(other);
        EXPECT_EQ(held.erase("~copy~A0001"), 1u) << "the copy's record went with files under other names";
        EXPECT_EQ(expected, held);

        // The next copy puts back what stayed aside by the record, then copies the set.
        EXPECT_EQ(0, ReplaceDataSetFiles(source_.c_str(), target.c_str(), "A0001").result);
        for (const auto& [name, bytes] : Snapshot(target)) {
            EXPECT_EQ(name.find('~'), std::string::npos) << name << " is left";
            if (copies.count(name)) {
                EXPECT_EQ(bytes, copies.at(name)) << name;
            }
        }
    }
}

TEST(FolderIdentity, FullPathsDropTrailingSeparatorsButKeepADriveRoot) {
    EXPECT_EQ(CString("C:\\"), FullFolderPath("C:\\"));
    EXPECT_EQ(CString("C:\\windows"), FullFolderPath("C:\\windows\\\\"));
    EXPECT_EQ(CString("C:\\a\\b"), FullFolderPath("C:/a/b/"));
    EXPECT_TRUE(FullFolderPath("").IsEmpty());
    EXPECT_FALSE(SameFolder("C:\\windows", "C:\\windows\\system32"));
    EXPECT_FALSE(SameFolder("", ""));
}

}  // namespace
