// A record database change stopped at every point, and the database's folder then copied whole by
// the system (CopyFileA of every file, as a backup or a user's copy makes it) before anything opens
// it: the copy reads as the original does (every key, the walk, the names, after the open that
// settles each), and its next write settles it as the original's does, leaving nothing beside it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "testing/watchdog.h"
#include "testing/write_cut.h"
#include "tests/storage/recdb/database_change_fixture.h"

namespace dbtest {

class DatabaseCopyTest : public DatabaseChangeTest {
protected:
    std::string Original() const { return PathOf("db"); }
    std::string Copy() const { return PathOf("copy"); }

    // Every file of `from` copied by the system into `to`, emptied first.
    static void CopyFolder(const std::string& from, const std::string& to) {
        CreateDirectoryA(to.c_str(), nullptr);
        for (const auto& [name, bytes] : testkit::FilesIn(to)) ::DeleteFileA((to + "\\" + name).c_str());
        for (const auto& [name, bytes] : testkit::FilesIn(from)) {
            ASSERT_TRUE(CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), TRUE)) << name;
        }
    }

    // The stops of `change` (this part's share) whose copy reads or writes otherwise than the
    // original; `stops` is the number of stops of every part together.
    size_t FailingCopies(const DatabaseChange& change, size_t& stops, std::string& first) {
        using testkit::ScopedWriteCut;
        Prepare(Original());
        std::vector<testkit::FileChange> changes;
        {
            CRecordDatabase db(Original().c_str(), "testdb", false, false);
            ScopedWriteCut record;
            EXPECT_EQ(change.change(db), kDatabaseOk);
            changes = testkit::WriteCut::Recorded();
        }
        const std::vector<testkit::StopPoint> points = testkit::StopPoints(changes, 300, 997);
        stops = points.size();
        size_t failed = 0;
        for (const testkit::StopPoint& point : testkit::ThisPartOf(points)) {
            Prepare(Original());
            {
                CRecordDatabase db(Original().c_str(), "testdb", false, false);
                ScopedWriteCut stop(point.whole, point.bytes);
                change.change(db);
            }
            CopyFolder(Original(), Copy());
            std::string fault;
            const DatabaseState original = Read(Original());
            if (Read(Copy()) != original) fault += " the copy reads otherwise;";
            if (Strays(Copy()) != Strays(Original())) fault += " the copy's journal went otherwise;";
            if (WriteNext(Original()) != WriteNext(Copy())) fault += " the next write goes otherwise;";
            if (Read(Copy()) != Read(Original())) fault += " the copy reads otherwise after the next write;";
            if (!Strays(Copy()).empty()) fault += " " + Strays(Copy()).front() + " is left beside the copy;";
            testkit::Watchdog::Progress();
            if (fault.empty()) continue;
            if (failed++ == 0) first = testkit::Describe(point, changes) + ":" + fault;
        }
        return failed;
    }

    void ExpectEveryCopyReadsAsTheOriginal(const char* what) {
        const DatabaseChange change = ChangeNamed(what);
        size_t stops = 0;
        std::string first;
        const size_t failed = FailingCopies(change, stops, first);
        EXPECT_GT(stops, 3u);
        EXPECT_EQ(failed, 0u) << failed << " copies of this part's share of " << stops
                              << " stops fail; the first: " << first;
    }
};

}  // namespace dbtest
