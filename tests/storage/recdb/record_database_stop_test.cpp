// A record database change stopped at any moment, as a kill stops it: before any of its file
// changes, or inside any of its writes (every byte of the small ones; the first 300 bytes, every
// 997th, the last 8 and every page end of the large ones), nothing after reaching the disk. Then
// the database is opened as the library opens it, every key is read and the walk made: the records
// are all as before the change or all as after it, and no journal is set aside or left; a write
// after that is taken. The records are placed so that a record header straddles a page of the data
// file, and in one same-size replacement the bytes of the first pages sum as the old ones did, so
// that the record cut short there reads under its old header.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/watchdog.h"
#include "testing/write_cut.h"
#include "tests/storage/recdb/database_change_fixture.h"

namespace dbtest {
namespace {

using testkit::FileChange;
using testkit::ScopedWriteCut;
using testkit::StopPoint;
using testkit::WriteCut;

class RecordDatabaseStopTest : public DatabaseChangeTest {
protected:
    // Stops `change` at every point (this part's share of them); the number of points of all parts,
    // with every failing stop counted.
    size_t StopEverywhere(const std::function<int(CRecordDatabase&)>& change) {
        Prepare(Dir());
        const DatabaseState before = Read(Dir());
        std::vector<FileChange> changes;
        {
            CRecordDatabase db(Dir().c_str(), "testdb", false, false);
            ScopedWriteCut record;
            EXPECT_EQ(change(db), kDatabaseOk);
            changes = WriteCut::Recorded();
        }
        const DatabaseState after = Read(Dir());
        EXPECT_NE(before, after) << "the change changes nothing";
        EXPECT_EQ(before.names, (std::vector<std::string>{"K1=one", "K2=two", "K3=three"}));
        EXPECT_TRUE(Strays(Dir()).empty())
            << "the change left " << (Strays(Dir()).empty() ? "" : Strays(Dir()).front());

        const std::vector<StopPoint> points = testkit::StopPoints(changes, 300, 997);
        size_t failed = 0;
        std::string first;
        const std::vector<StopPoint> tried = testkit::ThisPartOf(points);
        for (const StopPoint& point : tried) {
            Prepare(Dir());
            const std::string where = testkit::Describe(point, changes);
            {
                CRecordDatabase db(Dir().c_str(), "testdb", false, false);
                ScopedWriteCut stop(point.whole, point.bytes);
                change(db);
            }
            std::string fault = Neither(Read(Dir()), before, after);
            const std::vector<std::string> strays = Strays(Dir());
            if (!strays.empty()) fault += " " + strays.front() + " is left beside the database;";
            if (!WriteNext(Dir())) fault += " the next write fails;";
            testkit::Watchdog::Progress();
            if (fault.empty()) continue;
            if (failed++ == 0) first = where + ":" + fault;
        }
        EXPECT_EQ(failed, 0u) << failed << " of " << tried.size() << " stops fail; the first: " << first;
        return points.size();
    }
};

TEST_F(RecordDatabaseStopTest, AChangeStoppedAnywhereLeavesEveryRecordOldOrNew) {
    const std::string redated = RedatedRecord(Record(12476, 2));
    ASSERT_EQ(Checksum(redated.substr(0, 10000)), Checksum(Record(12476, 2).substr(0, 10000)));
    for (const DatabaseChange& c : Changes()) {
        SCOPED_TRACE(c.what);
        EXPECT_GT(StopEverywhere(c.change), 3u);
    }
}

}  // namespace
}  // namespace dbtest
