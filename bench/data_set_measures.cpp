/*
 * Takes the data-set table's measures in this process, on a site that has already been made. The
 * listing and properties measures run first; each run sits beside a fresh floor read, and
 * PairedRuns keeps the medians. The current word table and database are then cleared before the
 * data view is called through dorvane.dll with a scripted user, who expands the location while the
 * dialog waits. The expand counts are checked against the listing's count, and the process's peak
 * memory is read last.
 */
#include "bench/data_set_measures.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <memory>

#include "bench/data_set_floor.h"
#include "bench/data_set_site.h"
#include "bench/peak_memory.h"
#include "bench/site_for_measures.h"
#include "bench/stopwatch.h"
#include "host/export_caller.h"
#include "host/host_files.h"
#include "host/host_objects.h"
#include "host/host_window.h"
#include "host/sample_site.h"
#include "pick/tools/data_file_properties_input.h"
#include "resources/resource_ids.h"
#include "storage/datasets/data_set_listing.h"
#include "storage/hostside/word_table.h"
#include "testing/scripted_user.h"

namespace {

constexpr int32_t kDataSetsMode = 1792;  // zones, locations, data sets
// An unopened location carries a single child with this text, so finding it shows the location had
// not been filled yet.
constexpr char kPlaceholder[] = "**Dummy File Item**";

std::string ItemText(HWND tree, HTREEITEM item) {
    char text[512] = {};
    TVITEMA data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = sizeof text;
    // An item whose text cannot be read gives an empty string.
    return TreeView_GetItem(tree, &data) ? std::string(text) : std::string();
}

HTREEITEM ChildStartingWith(HWND tree, HTREEITEM parent, const std::string& head) {
    for (HTREEITEM child = TreeView_GetChild(tree, parent); child; child = TreeView_GetNextSibling(tree, child)) {
        // rfind from position 0 matches only at the start of the text, so "AB" matches "AB 12" but
        // not "XAB".
        if (ItemText(tree, child).rfind(head, 0) == 0) return child;
    }
    return nullptr;
}

int CountChildren(HWND tree, HTREEITEM parent) {
    int count = 0;
    for (HTREEITEM child = TreeView_GetChild(tree, parent); child; child = TreeView_GetNextSibling(tree, child)) {
        ++count;
    }
    return count;
}

// Runs of one measure, each taken beside a floor run.
struct PairedRuns {
    std::vector<double> ms;
    std::vector<double> floors;
    std::vector<double> ratios;
    void Add(double runMs, double floorMs) {
        ms.push_back(runMs);
        floors.push_back(floorMs);
        // A run whose floor is 0 ms gets a ratio of 0, and that 0 goes into the median of the
        // ratios.
        ratios.push_back(floorMs > 0 ? runMs / floorMs : 0);
    }
    // The medians of the floors, the runs and the ratios.
    void Into(double& floorMs, double& medianMs, double& medianRatio) const {
        // Each ratio is taken against its own run's floor before the median, so a run slowed along
        // with its floor keeps its ratio.
        floorMs = Median(floors);
        medianMs = Median(ms);
        medianRatio = Median(ratios);
    }
};

// One listing through the storage code; the sets it found (and with the check, those it marked
// damaged) go into the figures.
double TimeListing(const std::string& folder, bool check, DataSetFigures& figures) {
    Stopwatch watch;
    const DataSetList list = ListDataSets(folder.c_str(), DataSetReadOptions{check});
    const double ms = watch.Ms();
    // Only the run with the check off sets the count of sets; the run with the check on counts the
    // damaged sets instead.
    if (!check) {
        figures.sets = static_cast<int>(list.size());
        return ms;
    }
    figures.damagedSets = 0;
    for (const std::unique_ptr<DataSetEntry>& entry : list) {
        // Icons from kSecondsDamaged upward count as damaged.
        if (entry->icon >= data_set_icon::kSecondsDamaged) ++figures.damagedSets;
    }
    return ms;
}

struct ExpandRun {
    double ms = 0;
    double floorMs = 0;  // the floor read right before the expand
    int sets = 0;
    std::vector<std::string> problems;
};

// One call of the data view with the check switch as asked: as soon as the dialog waits for the
// user, the location's zone is expanded, the floor is read, then the location is expanded,
// timed; then Cancel.
ExpandRun RunExpand(HostObjects& host, FARPROC function, CWnd& parent, const std::string& folder, bool check) {
    // The check switch is set in the host settings before each call, so the off and on runs differ
    // only in that setting.
    host.Settings().Image()[HostSettings::kCountSamplesFromData] = check ? 1 : 0;
    const std::string location = kDataSetBenchLocation;
    // A space is appended so that only whole leading words match: zone "12 " does not match an
    // item "123 x".
    const std::string zoneCode = location.substr(0, kSampleZoneCodeLength) + " ";
    const std::string number = location.substr(kSampleZoneCodeLength) + " ";
    ExpandRun run;
    testkit::ScriptedUser user;
    user.ExpectFailures();
    user.Then("expand the location", [&](HWND active) {
        HWND tree = testkit::ScriptedUser::FindControl(active, IDC_PICK_TREE);
        if (!tree) return user.NotYet("the pick tree is not there");
        // The zones sit under the mode node, which is the first child of the root.
        HTREEITEM modeNode = TreeView_GetChild(tree, TreeView_GetRoot(tree));
        HTREEITEM zone = modeNode ? ChildStartingWith(tree, modeNode, zoneCode) : nullptr;
        if (!zone) return user.NotYet("the pick tree has no zone " + zoneCode);
        TreeView_Expand(tree, zone, TVE_EXPAND);
        HTREEITEM item = ChildStartingWith(tree, zone, number);
        if (!item) return user.NotYet("the zone has no location " + number);
        HTREEITEM first = TreeView_GetChild(tree, item);
        // If the first child is not the placeholder, the sets were already read, and the timed
        // expand would not show the cost of filling the location.
        if (!first || ItemText(tree, first) != kPlaceholder) run.problems.push_back("the location was filled before");
        // The floor is read right before the expand, inside the dialog, so both meet the same
        // moment's load.
        run.floorMs = ReadDataSetFloor(folder, check).ms;
        Stopwatch watch;
        TreeView_Expand(tree, item, TVE_EXPAND);
        run.ms = watch.Ms();
        run.sets = CountChildren(tree, item);
        return true;
    });
    user.CancelActive();
    const ExportInfo* info = FindExport("DorvaneDLLViewDataSelect");
    CallInput input;
    input.mode = kDataSetsMode;
    CallOutput output;
    CallExport(*info, function, host, &parent, input, output);
    for (const std::string& failure : user.Failures()) run.problems.push_back(failure);
    return run;
}

// The check off and on, `repeat` times each, alternating.
void MeasureExpands(HostObjects& host, const std::string& site, const std::string& folder, int repeat,
                    DataSetFigures& figures) {
    std::string error;
    DorvaneLibrary library;
    if (!library.Load(JoinPath(ProgramFolder(), "dorvane.dll"), error)) {
        figures.problems.push_back(error);
        return;
    }
    HostMainWindow window;
    if (!window.CreateMain("Dorvane benchmark - " + site)) {
        figures.problems.push_back("cannot create the main window");
        return;
    }
    FARPROC function = library.Find("DorvaneDLLViewDataSelect");
    PairedRuns off;
    PairedRuns on;
    for (int i = 0; i < repeat && function; ++i) {
        // Off and on alternate within each repeat, so a change in the machine's load spreads over
        // both.
        for (bool check : {false, true}) {
            ExpandRun run = RunExpand(host, function, window, folder, check);
            (check ? on : off).Add(run.ms, run.floorMs);
            (check ? figures.treeSetsOn : figures.treeSetsOff) = run.sets;
            for (std::string& problem : run.problems) figures.problems.push_back("data view: " + problem);
        }
    }
    off.Into(figures.expandOffFloorMs, figures.expandOffMs, figures.expandOffRatio);
    on.Into(figures.expandOnFloorMs, figures.expandOnMs, figures.expandOnRatio);
    window.DestroyWindow();
}

// What the properties action reads before its dialog shows: the set with its sample counts and
// damage check, whether it may be repaired, and the dialog's rows.
void ReadForProperties(const std::string& folder, const std::string& setId, std::vector<std::string>& problems) {
    // These calls take the folder with a closing backslash, while the floor functions take it
    // without one.
    const std::string withBackslash = folder + "\\";
    std::unique_ptr<DataSetEntry> entry = ReadDataSetForProperties(withBackslash.c_str(), setId.c_str());
    if (!entry) {
        problems.push_back("the properties found no set " + setId);
        return;
    }
    const bool repairable = IsRepairableDataSet(*entry, withBackslash.c_str());
    DataFilePropertiesInput input =
        MakeDataFilePropertiesInput(*entry, withBackslash.c_str(), kDataSetBenchLocation, repairable, nullptr);
    // A set whose properties show no channel is recorded as a problem, but its time still counts.
    if (input.properties.channels.empty()) problems.push_back("the properties show no channel of " + setId);
}

}  // namespace

DataSetFigures MeasureDataSets(const std::string& site, int repeat) {
    DataSetFigures figures;
    CWordTable words(site.c_str());
    // When the site cannot be opened, the reasons are already in figures.problems and the figures
    // are returned with every measure at zero.
    std::unique_ptr<HostObjects> host = OpenSiteForMeasures(site, words, figures.problems);
    if (!host) return figures;
    host->Database().SetKeyLengths(kSampleZoneCodeLength, kSampleLocationNumberLength);
    const std::string folder = DataSetBenchFolder();

    // Every file read once untimed, so that no timed run meets colder files than another; then
    // each run next to its floor, so that the machine's load of the moment weighs on both alike.
    ReadDataSetFloor(folder, true);
    const std::string lastSet = HighestSetId(folder, kDataSetBenchSource[0]);
    PairedRuns listsOff;
    PairedRuns listsOn;
    PairedRuns properties;
    for (int i = 0; i < repeat; ++i) {
        const double floorOff = ReadDataSetFloor(folder, false).ms;
        listsOff.Add(TimeListing(folder, false, figures), floorOff);
        const FloorRead floorOn = ReadDataSetFloor(folder, true);
        // The file and byte counts come from the floor that includes the samples, and the last
        // run's values are kept.
        figures.floorFiles = floorOn.files;
        figures.floorBytes = floorOn.bytes;
        listsOn.Add(TimeListing(folder, true, figures), floorOn.ms);
        const double floorOneSet = ReadOneSetFloor(folder, lastSet).ms;
        Stopwatch watch;
        ReadForProperties(folder, lastSet, figures.problems);
        // The properties time covers ReadForProperties only and is set against the floor of
        // reading that one set's files.
        properties.Add(watch.Ms(), floorOneSet);
    }
    listsOff.Into(figures.listOffFloorMs, figures.listOffMs, figures.listOffRatio);
    listsOn.Into(figures.listOnFloorMs, figures.listOnMs, figures.listOnRatio);
    properties.Into(figures.propertiesFloorMs, figures.propertiesMs, figures.propertiesRatio);
    SetCurrentWordTable(nullptr);
    SetCurrentDatabase(nullptr);

    MeasureExpands(*host, site, folder, repeat, figures);
    // Both expand counts must equal the set count from the listing with the check off. A mismatch
    // is recorded as a problem, and the figures are still returned.
    if (figures.treeSetsOff != figures.sets || figures.treeSetsOn != figures.sets) {
        figures.problems.push_back("the data view listed another number of sets than the listing");
    }
    // Peak memory is read last, so the peak covers the listings, the properties reads and every
    // data view call.
    const PeakMemory peak = ProcessPeakMemory();
    figures.peakWorkingSet = peak.workingSet;
    figures.peakPrivate = peak.privateBytes;
    return figures;
}
