#include "testing/stop_everywhere.h"

#include "testing/watchdog.h"

namespace testkit {

StopReport StopEverywhere(const StopRun& run) {
    StopReport report;
    auto tally = [&report](const std::string& where, const std::string& fault) {
        ++report.stops;
        if (fault.empty()) return;
        if (report.failed++ == 0) report.first = where + ": " + fault;
    };
    run.prepare();
    {
        ScopedWriteCut record;
        run.operate();
        report.changes = WriteCut::Recorded();
    }
    tally("not stopped", run.check());
    for (const StopPoint& point : ThisPartOf(StopPoints(report.changes, run.everyByteUpTo, run.stride))) {
        run.prepare();
        {
            ScopedWriteCut stop(point.whole, point.bytes);
            run.operate();
        }
        tally(Describe(point, report.changes), run.check());
        Watchdog::Progress();
    }
    return report;
}

std::string Describe(const StopReport& report) {
    if (report.failed == 0) return std::to_string(report.stops) + " stops, none fails";
    return std::to_string(report.failed) + " of " + std::to_string(report.stops) +
           " stops fail; the first: " + report.first;
}

}  // namespace testkit
