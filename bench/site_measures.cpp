/*
 * Takes a site's figures in the running process: storage-code timings first, then timed calls of
 * the library's location pick, a bare tree fill of the same size and the peak memory. Each timing
 * repeats and keeps its median. The pick is timed by a CBT hook that marks the dialog's first
 * activation and the start of its destruction, while a scripted user waits for the tree, clicks
 * the last location and presses OK.
 */
#include "bench/site_measures.h"

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "bench/floor_measures.h"
#include "bench/peak_memory.h"
#include "bench/site_for_measures.h"
#include "bench/stopwatch.h"
#include "host/export_caller.h"
#include "host/host_files.h"
#include "host/host_objects.h"
#include "host/host_window.h"
#include "host/sample_site.h"
#include "resources/resource_ids.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/location_database.h"
#include "storage/locations/location_saver.h"
#include "testing/scripted_user.h"

namespace {

// Returns the median of `repeat` runs; an even count takes the upper middle, so 4, 2, 3, 1 sorts
// to 1, 2, 3, 4 and gives 3, and zero runs give 0.
double Repeat(int repeat, const std::function<double()>& measure) {
    std::vector<double> values;
    for (int i = 0; i < repeat; ++i) values.push_back(measure());
    return Median(values);
}

// When the pick dialog was first activated: right after its initialisation (which fills the
// tree) returned and it was shown. A CBT hook is called only for such events; a hook on every
// message would slow each message the dialog handles and distort every figure.
LARGE_INTEGER g_shown{};
bool g_shownSeen = false;
// When the pick dialog's window began to be destroyed: the accept is done, the closing starts.
LARGE_INTEGER g_closing{};
bool g_closingSeen = false;

// Dialog boxes have the system class "#32770"; the name is read cut to 15 characters.
bool IsDialogWindow(WPARAM window) {
    char className[16] = {};
    GetClassNameA(reinterpret_cast<HWND>(window), className, sizeof className);
    return std::string(className) == "#32770";
}

// Takes the first dialog activation, then the first dialog destruction after it; later events move
// neither mark, and every event is passed on.
LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && !g_shownSeen && IsDialogWindow(wParam)) {
        g_shown = Stopwatch::Now();
        g_shownSeen = true;
    }
    if (code == HCBT_DESTROYWND && g_shownSeen && !g_closingSeen && IsDialogWindow(wParam)) {
        g_closing = Stopwatch::Now();
        g_closingSeen = true;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

HTREEITEM LastChild(HWND tree, HTREEITEM parent) {
    HTREEITEM last = nullptr;
    for (HTREEITEM child = TreeView_GetChild(tree, parent); child; child = TreeView_GetNextSibling(tree, child)) {
        last = child;
    }
    return last;
}

// Counts only the level below the zone nodes; the zones themselves are not counted.
int CountLocationItems(HWND tree, HTREEITEM modeNode) {
    int count = 0;
    for (HTREEITEM zone = TreeView_GetChild(tree, modeNode); zone; zone = TreeView_GetNextSibling(tree, zone)) {
        for (HTREEITEM item = TreeView_GetChild(tree, zone); item; item = TreeView_GetNextSibling(tree, item)) ++count;
    }
    return count;
}

struct PickRun {
    double openMs = 0;
    double acceptMs = 0;
    double closeMs = 0;
    int treeItems = 0;
    std::string acceptedId;
    std::vector<std::string> problems;
};

// The zone node whose text begins with the zone code.
HTREEITEM FindZone(HWND tree, HTREEITEM modeNode, const std::string& code) {
    // The node text is read cut to 255 characters and matched by prefix from position 0.
    char text[256];
    for (HTREEITEM zone = TreeView_GetChild(tree, modeNode); zone; zone = TreeView_GetNextSibling(tree, zone)) {
        TVITEMA item{};
        item.mask = TVIF_TEXT;
        item.hItem = zone;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        if (TreeView_GetItem(tree, &item) && std::string(text).rfind(code, 0) == 0) return zone;
    }
    return nullptr;
}

// One call of the location pick: as soon as the dialog waits for the user, the scripted user
// clicks the last location of the zone of the database's last location and presses OK.
PickRun RunPick(HostObjects& host, FARPROC function, CWnd& parent, const std::string& lastZone) {
    PickRun run;
    LARGE_INTEGER clicked{};
    testkit::ScriptedUser user;
    user.ExpectFailures();
    // The step returns NotYet until the zone's last location is in the tree, so the user retries;
    // then the count and the click happen in one pass.
    user.Then("click the last location of the last zone, then OK", [&](HWND active) {
        HWND tree = testkit::ScriptedUser::FindControl(active, IDC_PICK_TREE);
        if (!tree) return user.NotYet("the pick tree is not there");
        HTREEITEM modeNode = TreeView_GetChild(tree, TreeView_GetRoot(tree));
        HTREEITEM zone = FindZone(tree, modeNode, lastZone);
        HTREEITEM location = zone ? LastChild(tree, zone) : nullptr;
        if (!location) return user.NotYet("the pick tree has no location");
        run.treeItems = CountLocationItems(tree, modeNode);
        TreeView_EnsureVisible(tree, location);
        RECT rect{};
        // TRUE gives the rectangle of the item's text only; its centre is where the click lands.
        TreeView_GetItemRect(tree, location, &rect, TRUE);
        // Stamped just before the posts, so acceptMs starts at the click rather than at its
        // handling.
        clicked = Stopwatch::Now();
        testkit::ScriptedUser::PostClick(tree, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        // Posted, not sent, so the dialog handles the click and then OK in order from its own
        // message loop.
        PostMessageA(GetDlgItem(active, IDOK), BM_CLICK, 0, 0);
        return true;
    });
    const ExportInfo* info = FindExport("DorvaneDLLViewLocationSelect");
    CallInput input;
    input.mode = -1;
    CallOutput output;
    // Cleared before each call, so a run never reuses an earlier call's marks.
    g_shownSeen = false;
    g_closingSeen = false;
    // Hooked on this thread only, where the export runs its dialog.
    HHOOK hook = SetWindowsHookExA(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
    const LARGE_INTEGER start = Stopwatch::Now();
    CallExport(*info, function, host, &parent, input, output);
    const LARGE_INTEGER end = Stopwatch::Now();
    UnhookWindowsHookEx(hook);
    // From the call's start to the first activation: 2,500,000 counts on a 10 MHz counter give 250
    // ms.
    run.openMs = g_shownSeen ? Stopwatch::Between(start, g_shown) : 0;
    // Accept and close stay 0 unless the click was stamped and the destruction seen; close runs
    // from the destruction to the call's return.
    if (clicked.QuadPart && g_closingSeen) {
        run.acceptMs = Stopwatch::Between(clicked, g_closing);
        run.closeMs = Stopwatch::Between(g_closing, end);
    }
    run.problems = user.Failures();
    if (!g_shownSeen) run.problems.push_back("the pick dialog never opened");
    if (output.result != 1) run.problems.push_back("the pick did not end with a location");
    // Texts 0 and 2 are the zone code and the location number, which together form the accepted
    // ID.
    run.acceptedId = std::string(host.Texts()[0].GetString()) + std::string(host.Texts()[2].GetString());
    return run;
}

}  // namespace

SiteFigures MeasureSite(const std::string& site, const std::string& lastId, int perZone, int repeat) {
    SiteFigures figures;
    std::string error;
    CWordTable words(site.c_str());
    std::unique_ptr<HostObjects> host = OpenSiteForMeasures(site, words, figures.problems);
    if (!host) return figures;
    const std::string dataFolder = host->Database().DataFolder().str();

    RawRead raw;
    figures.rawReadMs = Repeat(repeat, [&] {
        raw = ReadDatabaseFiles(dataFolder, kLocationDatabaseName);
        return raw.ms;
    });
    figures.databaseBytes = raw.bytes;
    figures.databaseFiles = raw.files;

    figures.walkMs = Repeat(repeat, [&] {
        Stopwatch watch;
        LocationDatabase database;
        database.Open(dataFolder.c_str(), true);
        LocationRecord record;
        int count = 0;
        // The walk goes on while the database returns 1; the last run's count is kept.
        for (int more = database.FirstLocation(record); more == 1; more = database.NextLocation(record)) ++count;
        database.Close();
        figures.locations = count;
        return watch.Ms();
    });

    figures.keyedReadMs = Repeat(repeat, [&] {
        Stopwatch watch;
        LocationDatabase database;
        database.Open(dataFolder.c_str(), true);
        LocationRecord record;
        // Each failing run adds its own problem line.
        if (database.ReadLocation(lastId.c_str(), record) != kDatabaseOk) {
            figures.problems.push_back("the keyed read of " + lastId + " failed");
        }
        database.Close();
        return watch.Ms();
    });

    figures.saveMs = Repeat(repeat, [&] {
        LocationRecord record;
        {
            LocationDatabase database;
            database.Open(dataFolder.c_str(), false);
            database.ReadLocation(lastId.c_str(), record);
        }
        testkit::ScriptedUser user;  // closes any message box the save shows, and records it
        user.ExpectFailures();
        CLocationSaver saver(nullptr);
        Stopwatch watch;
        const int saved = saver.SaveLocation(record, 1);
        const double ms = watch.Ms();
        if (saved != 1) figures.problems.push_back("the save of " + lastId + " did not go through cleanly");
        for (const std::string& failure : user.Failures()) figures.problems.push_back("save: " + failure);
        return ms;
    });
    // The storage measures end here; the current word table and database set when the site was
    // opened are cleared before the library is loaded.
    SetCurrentWordTable(nullptr);
    SetCurrentDatabase(nullptr);

    DorvaneLibrary library;
    // A failed load or window returns the storage figures already taken, with the pick and later
    // figures left 0.
    if (!library.Load(JoinPath(ProgramFolder(), "dorvane.dll"), error)) {
        figures.problems.push_back(error);
        return figures;
    }
    HostMainWindow window;
    if (!window.CreateMain("Dorvane benchmark - " + site)) {
        figures.problems.push_back("cannot create the main window");
        return figures;
    }
    FARPROC function = library.Find("DorvaneDLLViewLocationSelect");
    std::vector<double> opens;
    std::vector<double> accepts;
    std::vector<double> closes;
    // With no export found no pick runs and its medians come out 0; tree items and the accepted ID
    // keep the last run's values.
    for (int i = 0; i < repeat && function; ++i) {
        PickRun run = RunPick(*host, function, window, lastId.substr(0, kSampleZoneCodeLength));
        opens.push_back(run.openMs);
        accepts.push_back(run.acceptMs);
        closes.push_back(run.closeMs);
        figures.treeItems = run.treeItems;
        figures.acceptedId = run.acceptedId;
        for (std::string& problem : run.problems) figures.problems.push_back("pick: " + problem);
    }
    figures.pickOpenMs = Median(opens);
    if (!opens.empty()) figures.pickFirstOpenMs = opens.front();
    figures.pickAcceptMs = Median(accepts);
    figures.pickCloseMs = Median(closes);
    window.DestroyWindow();

    // Rounds up: 250 items at 100 per zone give (250 + 99) / 100 = 3 zones; std::max keeps the
    // divisor at least 1.
    const int zones = (figures.treeItems + perZone - 1) / std::max(perZone, 1);
    figures.bareTreeMs = Repeat(repeat, [&] { return FillBareTree(zones, perZone); });

    // Read last, so the peaks include every measure before, the pick's dialogs among them.
    const PeakMemory peak = ProcessPeakMemory();
    figures.peakWorkingSet = peak.workingSet;
    figures.peakPrivate = peak.privateBytes;
    return figures;
}
