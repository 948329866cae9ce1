// Shared fixture of the tests that stop or cut a record database change and read what it left: a
// database of four records (K1 ends where K2's record header straddles the first page end of
// ".000"; K4 is a deleted record of K3's size), the changes of every kind made to it, and what the
// database gives in a folder (every key, the walk, the description of every live key in the name
// index) as the library reads it after an open.
#pragma once

#include <windows.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/storage/recdb/database_file_builder.h"
#include "tests/storage/recdb/record_database_test_support.h"

namespace dbtest {

// What the database gives: every key's record (or "<failed>"), the walk, and the description
// each live key has in the name index (read from the files' layout).
struct DatabaseState {
    std::map<std::string, std::string> keys;
    std::vector<std::string> walk;
    std::vector<std::string> names;
    bool operator==(const DatabaseState&) const = default;
};

// A change of the database, named.
struct DatabaseChange {
    const char* what;
    std::function<int(CRecordDatabase&)> change;
};

class DatabaseChangeTest : public RecordDatabaseTest {
protected:
    static constexpr int kCapacity = 13000;

    static DatabaseBuilder Before() {
        DatabaseBuilder built("testdb");
        built.Add("K1", "one", Record(3934, 1))
            .Add("K2", "two", Record(12476, 2))
            .Add("K3", "three", Record(1000, 3))
            .Add("K4", "four", Record(1000, 4), 1);
        return built;
    }

    // `record` with a date in its first page moved one digit up and one down, and a byte two pages
    // further on changed: a write of it cut between the two leaves bytes that sum (the record
    // checksum) as the old ones did.
    static std::string RedatedRecord(std::string record) {
        record[200] = static_cast<char>(record[200] + 1);
        record[203] = static_cast<char>(record[203] - 1);
        record[10000] = static_cast<char>(record[10000] + 1);
        return record;
    }

    static int Write(CRecordDatabase& db, const char* key, const std::string& record, bool replace,
                     const char* description) {
        return db.Write(record.data(), static_cast<int>(record.size()), key, description, replace, false);
    }

    // Every kind of change: an append, replacements of the same size (one whose first pages sum as
    // the old ones did), a smaller one, a larger one, a key's spelling and description, a delete, a
    // new key in a deleted record's place.
    static std::vector<DatabaseChange> Changes() {
        const std::string redated = RedatedRecord(Record(12476, 2));
        return {
            {"a new key appended",
             [](CRecordDatabase& db) { return Write(db, "K5", Record(12476, 5), false, "five"); }},
            {"a record replaced by one of its size whose first pages sum as the old ones",
             [redated](CRecordDatabase& db) { return Write(db, "K2", redated, true, "two"); }},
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
    }
    static DatabaseChange ChangeNamed(const std::string& what) {
        for (const DatabaseChange& c : Changes()) {
            if (what == c.what) return c;
        }
        ADD_FAILURE() << "no change " << what;
        return {};
    }

    // The database as before the change in `folder`, and nothing else there.
    static void Prepare(const std::string& folder) {
        CreateDirectoryA(folder.c_str(), nullptr);
        for (const auto& [name, bytes] : testkit::FilesIn(folder)) ::DeleteFileA((folder + "\\" + name).c_str());
        ASSERT_TRUE(Before().WriteTo(folder));
    }

    // "key=description" for every live index entry, in index order: the description of the name
    // entry its record header names, or "<no name>" where that entry is missing, deleted or not the
    // record's.
    static std::vector<std::string> NamesOf(const std::string& folder) {
        const std::string index = testkit::ReadFileBytes(folder + "\\testdb.idx");
        const std::string names = testkit::ReadFileBytes(folder + "\\testdb.nmx");
        const auto le32At = [](const std::string& bytes, size_t at) {
            return at + 4 <= bytes.size() ? ReadLe32(bytes, at) : 0xFFFFFFFFu;
        };
        std::vector<std::string> found;
        for (size_t at = 132; at + 24 <= index.size(); at += 24) {
            if (index[at + 22] != 0 || index[at] == 0) continue;
            const std::string key = index.substr(at, index.find('\0', at) - at).substr(0, 8);
            const int file = static_cast<uint8_t>(index[at + 12]) | static_cast<uint8_t>(index[at + 13]) << 8;
            const uint32_t header = le32At(index, at + 14);
            char dataName[32];
            std::snprintf(dataName, sizeof dataName, "\\testdb.%03d", file);
            const std::string data = testkit::ReadFileBytes(folder + dataName);
            const uint32_t nameAt = le32At(data, header + 12);
            std::string description = "<no name>";
            if (nameAt + 68 <= names.size() && names[nameAt + 66] == 0 && le32At(names, nameAt + 58) == header) {
                description = names.substr(nameAt, names.find('\0', nameAt) - nameAt);
            }
            found.push_back(key + "=" + description);
        }
        return found;
    }

    // Opens the database in `folder` as the library does (settling what a stopped change left),
    // then reads every key and walks it.
    static DatabaseState Read(const std::string& folder) {
        CRecordDatabase db(folder.c_str(), "testdb", false, false);
        DatabaseState state;
        std::vector<char> buffer(kCapacity + 2);
        for (const char* key : {"K1", "K2", "K3", "K4", "K5", "K6", "K9"}) {
            state.keys[key] =
                db.ReadAnyVersion(key, buffer.data(), kCapacity) == kDatabaseOk ? SizedRecord(buffer) : "<failed>";
        }
        for (int r = db.First(buffer.data(), kCapacity); r == kWalkRecord; r = db.Next(buffer.data(), kCapacity)) {
            state.walk.push_back(SizedRecord(buffer));
        }
        state.names = NamesOf(folder);
        return state;
    }

    // The files in `folder` besides the database's own.
    static std::vector<std::string> Strays(const std::string& folder) {
        std::vector<std::string> strays;
        for (const auto& [name, bytes] : testkit::FilesIn(folder)) {
            if (name.rfind("testdb.", 0) != 0) strays.push_back(name);
        }
        return strays;
    }

    // The next write every check makes after a stop: K9, a key no change touches.
    static bool WriteNext(const std::string& folder) {
        CRecordDatabase db(folder.c_str(), "testdb", false, false);
        const std::string k9 = Record(100, 9);
        return db.Write(k9.data(), static_cast<int>(k9.size()), "K9", "nine", true, false) == kDatabaseOk;
    }

    // What is wrong with `seen`, neither `before` nor `after`: the keys, the walk, the names.
    static std::string Neither(const DatabaseState& seen, const DatabaseState& before, const DatabaseState& after) {
        if (seen == before || seen == after) return "";
        std::string fault;
        for (const auto& [key, value] : seen.keys) {
            if (value != before.keys.at(key) && value != after.keys.at(key))
                fault += " " + key + " holds neither value;";
        }
        if (seen.walk != before.walk && seen.walk != after.walk) fault += " the walk is neither;";
        if (seen.names != before.names && seen.names != after.names) fault += " the names are neither;";
        return fault.empty() ? " the keys are part old and part new;" : fault;
    }
};

}  // namespace dbtest
