/*
 * Runs an operation once while recording its writes, then reruns it cut at each stop point derived
 * from those writes, checking the outcome after every run and tallying faults into one report.
 */
#include "testing/stop_everywhere.h"

#include "testing/watchdog.h"

namespace testkit {

StopReport StopEverywhere(const StopRun& run) {
    StopReport report;
    auto tally = [&report](const std::string& where, const std::string& fault) {
        ++report.tried;
        if (fault.empty()) return;
        // Only the first fault's text is kept; later faults just raise the count.
        if (report.failed++ == 0) report.first = where + ": " + fault;
    };
    run.prepare();
    {
        ScopedWriteCut record;
        run.operate();
        report.changes = WriteCut::Recorded();
    }
    tally("not stopped", run.check());
    const std::vector<StopPoint> points = StopPoints(report.changes, run.everyByteUpTo, run.stride);
    // Counts every point plus the uncut run, while tried counts only the points ThisPartOf yields.
    report.stops = points.size() + 1;
    for (const StopPoint& point : ThisPartOf(points)) {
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
    if (report.failed == 0) return std::to_string(report.tried) + " stops tried, none fails";
    return std::to_string(report.failed) + " of " + std::to_string(report.tried) +
           " stops tried fail; the first: " + report.first;
}

}  // namespace testkit
