// A record database change cut by a power cut at any moment (testing/crash_states.h): every state
// the disk can be left in is laid out in the database's folder, opened as the library opens it,
// every key read and the walk made; the records must be old or new (or absent where they had none),
// nothing may be left beside the database, and a next write (K9) must be taken and change nothing
// else.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "testing/crash_states.h"
#include "tests/storage/recdb/database_change_fixture.h"

namespace dbtest {

class DatabaseCrashTest : public DatabaseChangeTest {
protected:
    std::string Folder() const { return PathOf("db"); }

    // What is wrong with the state the folder holds now (`judge` says what is wrong with what the
    // database reads), after the open that settles it and after the next write.
    std::string CheckState(const std::function<std::string(const DatabaseState&)>& judge) const {
        const DatabaseState seen = Read(Folder());
        std::string fault = judge(seen);
        if (!Strays(Folder()).empty()) fault += " " + Strays(Folder()).front() + " is left beside the database;";
        if (!WriteNext(Folder())) return fault + " the next write fails;";
        DatabaseState expected = seen;
        expected.keys["K9"] = Record(100, 9);
        expected.walk.push_back(Record(100, 9));
        expected.names.push_back("K9=nine");
        if (Read(Folder()) != expected) fault += " the next write changes more than its record;";
        return fault;
    }

    // Cuts `operate` (on the database before the change) at every moment.
    testkit::CrashReport CrashEverywhere(const std::function<void(CRecordDatabase&)>& operate,
                                         const std::function<std::string(const DatabaseState&)>& judge) {
        testkit::CrashRun run;
        run.folder = Folder();
        run.prepare = [this] { Prepare(Folder()); };
        run.operate = [this, operate] {
            CRecordDatabase db(Folder().c_str(), "testdb", false, false);
            operate(db);
        };
        run.check = [this, judge] { return CheckState(judge); };
        return testkit::CrashEverywhere(run);
    }

    // The database read before and after `change` runs whole.
    void BeforeAndAfter(const std::function<void(CRecordDatabase&)>& operate, DatabaseState& before,
                        DatabaseState& after) {
        Prepare(Folder());
        before = Read(Folder());
        {
            CRecordDatabase db(Folder().c_str(), "testdb", false, false);
            operate(db);
        }
        after = Read(Folder());
        EXPECT_NE(before, after) << "the change changes nothing";
    }

    // One change: the database reads all as before it or all as after it.
    testkit::CrashReport CrashChange(const char* what) {
        const DatabaseChange change = ChangeNamed(what);
        const auto operate = [change](CRecordDatabase& db) { EXPECT_EQ(change.change(db), kDatabaseOk); };
        DatabaseState before, after;
        BeforeAndAfter(operate, before, after);
        return CrashEverywhere(operate,
                               [before, after](const DatabaseState& seen) { return Neither(seen, before, after); });
    }

    // Says how many states were tried (with the flushes the change makes) and expects none to fail.
    static void ExpectNoneFails(const testkit::CrashReport& report, size_t fewestStates) {
        std::printf("%s\n", testkit::Describe(report).c_str());
        EXPECT_GE(report.states, fewestStates);
        EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
    }

    // One change, cut at every moment: none of its states fails.
    void ExpectEveryCrashStateOldOrNew(const char* what, size_t fewestStates) {
        ExpectNoneFails(CrashChange(what), fewestStates);
    }

    // Several changes one after another: every key reads its value of before them or of after them,
    // and the walk gives the live keys' records, each once.
    testkit::CrashReport CrashBatch(const std::function<void(CRecordDatabase&)>& operate) {
        DatabaseState before, after;
        BeforeAndAfter(operate, before, after);
        return CrashEverywhere(operate, [before, after](const DatabaseState& seen) {
            std::string fault;
            std::vector<std::string> live;
            for (const auto& [key, value] : seen.keys) {
                if (value != before.keys.at(key) && value != after.keys.at(key)) fault += " " + key + " holds neither;";
                if (value != "<failed>") live.push_back(value);
            }
            std::vector<std::string> walked = seen.walk;
            std::sort(live.begin(), live.end());
            std::sort(walked.begin(), walked.end());
            if (walked != live) fault += " the walk is not the live keys' records;";
            return fault;
        });
    }
};

}  // namespace dbtest
