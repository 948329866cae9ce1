// A record database change stopped at any moment, as a kill stops it: before any of its file
// changes, or inside any of its writes (every byte of the small ones; the first 300 bytes, every
// 997th, the last 8 and every page end of the large ones), nothing after reaching the disk. Then
// the database is opened as the library opens it, every key is read and the walk made: the records
// are all as before the change or all as after it, and no journal is set aside or left; a write
// after that is taken. The records are placed so that a record header straddles a page of the data
// file, and in one same-size replacement the bytes of the first pages sum as the old ones did, so
// that the record cut short there reads under its old header.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "testing/watchdog.h"
#include "testing/write_cut.h"
#include "tests/storage/recdb/database_file_builder.h"
#include "tests/storage/recdb/record_database_test_support.h"

namespace dbtest {
namespace {

using testkit::FileChange;
using testkit::ScopedWriteCut;
using testkit::StopPoint;
using testkit::WriteCut;

const char* const kKeys[] = {"K1", "K2", "K3", "K4", "K5", "K6", "K9"};
constexpr int kCapacity = 13000;

// What the database gives: every key's record (or "<failed>"), the walk, and the description
// each live key has in the name index (read from the files' layout).
struct State {
    std::map<std::string, std::string> keys;
    std::vector<std::string> walk;
    std::vector<std::string> names;
    bool operator==(const State&) const = default;
};

uint32_t Le32At(const std::string& bytes, size_t at) {
    return at + 4 <= bytes.size() ? ReadLe32(bytes, at) : 0xFFFFFFFFu;
}

// "key=description" for every live index entry, in index order: the description of the name entry
// its record header names, or "<no name>" where that entry is missing, deleted or not the record's.
std::vector<std::string> NamesOf(const std::string& folder) {
    const std::string index = testkit::ReadFileBytes(folder + "\\testdb.idx");
    const std::string names = testkit::ReadFileBytes(folder + "\\testdb.nmx");
    std::vector<std::string> found;
    for (size_t at = 132; at + 24 <= index.size(); at += 24) {
        if (index[at + 22] != 0) continue;
        const std::string key = index.substr(at, index.find('\0', at) - at).substr(0, 8);
        const int file = static_cast<uint8_t>(index[at + 12]) | static_cast<uint8_t>(index[at + 13]) << 8;
        const uint32_t header = Le32At(index, at + 14);
        char dataName[32];
        std::snprintf(dataName, sizeof dataName, "\\testdb.%03d", file);
        const std::string data = testkit::ReadFileBytes(folder + dataName);
        const uint32_t nameAt = Le32At(data, header + 12);
        std::string description = "<no name>";
        if (nameAt + 68 <= names.size() && names[nameAt + 66] == 0 && Le32At(names, nameAt + 58) == header) {
            description = names.substr(nameAt, names.find('\0', nameAt) - nameAt);
        }
        found.push_back(key + "=" + description);
    }
    return found;
}

// `record` with a date in its first page moved one digit up and one down, and a byte two pages
// further on changed: a write of it cut between the two leaves bytes that sum (the record
// checksum) as the old ones did.
std::string RedatedRecord(std::string record) {
    record[200] = static_cast<char>(record[200] + 1);
    record[203] = static_cast<char>(record[203] - 1);
    record[10000] = static_cast<char>(record[10000] + 1);
    return record;
}

class RecordDatabaseStopTest : public RecordDatabaseTest {
protected:
    // K1 ends where K2's record header straddles the first page end of ".000" (at 4086); K4 is a
    // deleted record of K3's size.
    DatabaseBuilder Before() const {
        DatabaseBuilder built("testdb");
        built.Add("K1", "one", Record(3934, 1))
            .Add("K2", "two", Record(12476, 2))
            .Add("K3", "three", Record(1000, 3))
            .Add("K4", "four", Record(1000, 4), 1);
        return built;
    }

    // The database as before the change, and nothing else in the folder.
    void Prepare() {
        for (const auto& [name, bytes] : testkit::FilesIn(Dir())) ::DeleteFileA(PathOf(name).c_str());
        ASSERT_TRUE(Before().WriteTo(Dir()));
    }

    State Read() {
        CRecordDatabase db(Dir().c_str(), "testdb", false, false);
        State state;
        std::vector<char> buffer(kCapacity + 2);
        for (const char* key : kKeys) {
            state.keys[key] =
                db.ReadAnyVersion(key, buffer.data(), kCapacity) == kDatabaseOk ? SizedRecord(buffer) : "<failed>";
        }
        for (int r = db.First(buffer.data(), kCapacity); r == kWalkRecord; r = db.Next(buffer.data(), kCapacity)) {
            state.walk.push_back(SizedRecord(buffer));
        }
        state.names = NamesOf(Dir());
        return state;
    }

    // The files besides the database's own.
    std::vector<std::string> Strays() {
        std::vector<std::string> strays;
        for (const auto& [name, bytes] : testkit::FilesIn(Dir())) {
            if (name.rfind("testdb.", 0) != 0) strays.push_back(name);
        }
        return strays;
    }

    // Stops `change` at every point (this part's share of them); the number of points of all parts,
    // with every failing stop counted.
    size_t StopEverywhere(const std::function<int(CRecordDatabase&)>& change) {
        Prepare();
        const State before = Read();
        std::vector<FileChange> changes;
        {
            CRecordDatabase db(Dir().c_str(), "testdb", false, false);
            ScopedWriteCut record;
            EXPECT_EQ(change(db), kDatabaseOk);
            changes = WriteCut::Recorded();
        }
        const State after = Read();
        EXPECT_NE(before, after) << "the change changes nothing";
        EXPECT_EQ(before.names, (std::vector<std::string>{"K1=one", "K2=two", "K3=three"}));
        EXPECT_TRUE(Strays().empty()) << "the change left " << (Strays().empty() ? "" : Strays().front());

        const std::vector<StopPoint> points = testkit::StopPoints(changes, 300, 997);
        size_t failed = 0;
        std::string first;
        const std::vector<StopPoint> tried = testkit::ThisPartOf(points);
        for (const StopPoint& point : tried) {
            Prepare();
            const std::string where = testkit::Describe(point, changes);
            {
                CRecordDatabase db(Dir().c_str(), "testdb", false, false);
                ScopedWriteCut stop(point.whole, point.bytes);
                change(db);
            }
            std::string fault;
            const State seen = Read();
            if (seen != before && seen != after) {
                for (const char* key : kKeys) {
                    if (seen.keys.at(key) != before.keys.at(key) && seen.keys.at(key) != after.keys.at(key)) {
                        fault += std::string(" ") + key + " holds neither value;";
                    }
                }
                if (seen.walk != before.walk && seen.walk != after.walk) fault += " the walk is neither;";
                if (seen.names != before.names && seen.names != after.names) fault += " the names are neither;";
                if (fault.empty()) fault = " the keys are part old and part new;";
            }
            const std::vector<std::string> strays = Strays();
            if (!strays.empty()) fault += " " + strays.front() + " is left beside the database;";
            CRecordDatabase db(Dir().c_str(), "testdb", false, false);
            const std::string k9 = Record(100, 9);
            if (db.Write(k9.data(), static_cast<int>(k9.size()), "K9", "nine", true, false) != kDatabaseOk) {
                fault += " the next write fails;";
            }
            testkit::Watchdog::Progress();
            if (fault.empty()) continue;
            if (failed++ == 0) first = where + ":" + fault;
        }
        EXPECT_EQ(failed, 0u) << failed << " of " << tried.size() << " stops fail; the first: " << first;
        return points.size();
    }

    static int Write(CRecordDatabase& db, const char* key, const std::string& record, bool replace,
                     const char* description) {
        return db.Write(record.data(), static_cast<int>(record.size()), key, description, replace, false);
    }
};

TEST_F(RecordDatabaseStopTest, AChangeStoppedAnywhereLeavesEveryRecordOldOrNew) {
    const std::string redated = RedatedRecord(Record(12476, 2));
    ASSERT_EQ(Checksum(redated.substr(0, 10000)), Checksum(Record(12476, 2).substr(0, 10000)));
    const struct {
        const char* what;
        std::function<int(CRecordDatabase&)> change;
    } cases[] = {
        {"a new key appended", [](CRecordDatabase& db) { return Write(db, "K5", Record(12476, 5), false, "five"); }},
        {"a record replaced by one of its size whose first pages sum as the old ones",
         [&redated](CRecordDatabase& db) { return Write(db, "K2", redated, true, "two"); }},
        {"a record replaced by a smaller one",
         [](CRecordDatabase& db) { return Write(db, "K2", Record(12000, 8), true, "two"); }},
        {"a record replaced by a larger one",
         [](CRecordDatabase& db) { return Write(db, "K3", Record(2000, 9), true, "three"); }},
        {"a key's spelling and description changed",
         [](CRecordDatabase& db) { return Write(db, "k3", Record(1000, 3), true, "three, renamed"); }},
        {"a key deleted", [](CRecordDatabase& db) { return db.Delete("K1"); }},
        {"a new key in a deleted record's place",
         [](CRecordDatabase& db) { return Write(db, "K6", Record(1000, 6), true, "six"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_GT(StopEverywhere(c.change), 3u);
    }
}

}  // namespace
}  // namespace dbtest
