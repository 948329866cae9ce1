/*
 * Runs an operation once while recording its changes with their bytes, then checks the uncut
 * result. It then lays out each modelled crash state in the folder and checks that, tallying
 * failures and keeping the first. The folder is snapshotted after prepare and before recording
 * starts, so the model replays from exactly what the operation found.
 */
#include "testing/crash_states.h"

#include "testing/watchdog.h"

namespace testkit {

CrashReport CrashEverywhere(const CrashRun& run) {
    CrashReport report;
    run.prepare();
    const FolderSnapshot before = TakeSnapshot(run.folder);
    std::vector<FileOpen> opens;
    WriteCut::RecordWithData();
    run.operate();
    opens = WriteCut::Opens();
    report.changes = WriteCut::Off();
    for (const FileChange& change : report.changes) report.flushes += change.kind == FileChange::Kind::kFlush;
    auto tally = [&report](const std::string& where, const std::string& fault) {
        ++report.checked;
        if (fault.empty()) return;
        // failed++ yields the old count, so only the first fault sets `first`.
        if (report.failed++ == 0) report.first = where + ": " + fault;
    };
    tally("not cut", run.check());
    report.states = 1;
    size_t index = 0;  // of the states the model gives
    const CrashModel model(run.folder, before, report.changes, opens);
    model.ForEachState(run.limits, [&](const CrashState& state) {
        ++report.states;
        // `index` counts every state the model gives, so each part skips the same ones and
        // `report.states` totals all parts.
        if (!InThisPart(index++)) return true;
        // A state that cannot be laid out counts as a failure rather than being skipped.
        if (!PutSnapshot(run.folder, state.files)) {
            tally(state.description, "the state could not be laid out in " + run.folder);
            return true;
        }
        tally(state.description, run.check());
        Watchdog::Progress();
        return true;
    });
    return report;
}

std::string Describe(const CrashReport& report) {
    const std::string changes =
        " (" + std::to_string(report.changes.size()) + " changes, " + std::to_string(report.flushes) + " flushes)";
    if (report.failed == 0) return std::to_string(report.checked) + " crash states checked, none fails" + changes;
    return std::to_string(report.failed) + " of " + std::to_string(report.checked) + " crash states checked fail" +
           changes + "; the first: " + report.first;
}

}  // namespace testkit
