// The fixture of the tests that cut a record-file write by a power cut at any moment
// (testing/crash_states.h): each state the disk can be left in is read as readers read it, which
// must give the records of before or those of after (none where the file was not there), then
// written once more, which must take the file and leave those records with its own. The same for
// the next write into a file whose write was stopped before its new trailer went in (the mark set,
// every changed byte written), which first puts the old bytes back.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "testing/crash_states.h"
#include "tests/storage/recdb/record_stop_fixture.h"

namespace recordfile {

class RecordCrashTest : public RecordStopTest {
protected:
    // Cuts the case's write everywhere; the report.
    testkit::CrashReport CrashEverywhere(const WriteCase& c, bool exists, testkit::CrashLimits limits = {}) {
        std::vector<std::pair<int, int>> keys = KeysOf(c.before);
        for (const auto& key : KeysOf(c.after)) keys.push_back(key);
        keys.emplace_back(kNextWriteTag, 1);
        const auto [before, beforeNext] = ViewsOf(c.before, exists, keys);
        const auto [after, afterNext] = ViewsOf(c.after, true, keys);
        testkit::CrashRun run;
        run.folder = Dir();
        run.limits = limits;
        run.prepare = [&] { Prepare(c.before, exists); };
        run.operate = [&] { WriteItems(name_.c_str(), c.items, c.replace); };
        run.check = [&, before = before, after = after, beforeNext = beforeNext,
                     afterNext = afterNext]() -> std::string {
            const View seen = ReadView(name_.c_str(), keys);
            if (seen != before && seen != after) {
                return "readers get neither the records of before nor those of after: " + Describe(seen) +
                       " (before: " + Describe(before) + ", after: " + Describe(after) + ")";
            }
            if (WriteNext(name_.c_str()) != 1) return "the next write was refused";
            const View next = ReadView(name_.c_str(), keys);
            if (next != beforeNext && next != afterNext) return "after the next write readers get " + Describe(next);
            return {};
        };
        return testkit::CrashEverywhere(run);
    }

    // Stops the case's write before its new trailer fields, then cuts the next write (its settle and
    // its own record) everywhere; the report.
    testkit::CrashReport CrashEverywhereInTheSettle(const WriteCase& c, testkit::CrashLimits limits = {}) {
        std::vector<std::pair<int, int>> keys = KeysOf(c.before);
        for (const auto& key : KeysOf(c.after)) keys.push_back(key);
        keys.emplace_back(kNextWriteTag, 1);
        const View before = ViewsOf(c.before, true, keys).first;
        Prepare(c.before, true);
        size_t changes = 0;
        {
            testkit::ScopedWriteCut record;
            WriteItems(name_.c_str(), c.items, c.replace);
            for (const testkit::FileChange& change : testkit::WriteCut::Recorded()) {
                changes += change.kind != testkit::FileChange::Kind::kFlush;
            }
        }
        testkit::CrashRun run;
        run.folder = Dir();
        run.limits = limits;
        run.prepare = [&] {
            Prepare(c.before, true);
            testkit::ScopedWriteCut stop(changes - 2, 0);  // the trailer fields and the cut left out
            WriteItems(name_.c_str(), c.items, c.replace);
        };
        run.operate = [&] { WriteNext(name_.c_str()); };
        run.check = [&, before = before]() -> std::string {
            const View seen = ReadView(name_.c_str(), keys);
            if (seen != before && seen != WithNextWrite(before)) {
                return "readers get " + Describe(seen) + " (before: " + Describe(before) + ")";
            }
            if (WriteNext(name_.c_str()) != 1) return "the write after it was refused";
            const View next = ReadView(name_.c_str(), keys);
            if (next != WithNextWrite(seen)) return "after the write after it readers get " + Describe(next);
            return {};
        };
        return testkit::CrashEverywhere(run);
    }
};

}  // namespace recordfile
