// The item actions end to end through the stand-in sibling libraries: one table of commands
// chosen from the menus, each with the stand-in's configuration, the call it logged (head and
// arguments) and what the dialog shows afterwards; then the paths that must make no call.
#include <gtest/gtest.h>

#include <functional>

#include "pick/dialog/pick_messages.h"
#include "pick/entry/dorvane_app.h"
#include "storage/recdb/local_db_copy.h"
#include "tests/pick/actions/action_test_support.h"

namespace picktest {
namespace {

using Lines = std::vector<std::string>;

struct Setting {
    const char* function;
    const char* key;
    const char* value;
};

// One row of the end-to-end table. The test opens an ActionPickDlg in `mode`, opens `node`,
// chooses `command` from the menu of `row`, then checks the single logged line and runs `after`. A
// mode of 768 also switches function groups on before the dialog opens.
struct ActionCase {
    const char* name;
    int32_t mode;
    const char* node;  // chosen in the tree, below the root
    int row;           // the list row right-clicked (-1: the Tools button with no row chosen)
    UINT command;
    std::vector<Setting> settings;
    Lines logged;  // parts of the one line the stand-ins logged (empty: no call)
    // Runs inside the dialog after the action, with the dialog and the site folder (Dir()); null
    // skips the check.
    std::function<void(const ActionPickDlg&, const std::string& site)> after;
    // Run while the item's menu is open, after the right-click has settled the CurrentPick.
    std::function<void()> whileMenuOpen = nullptr;
    // Only the case that needs zones off sets this to false; the test then sets
    // HostSettings::kZonesNotInUse to 1 before the dialog opens.
    bool zonesInUse = true;
};

// Matches whole lines exactly, unlike Has, which matches a part of a line; tree lines must
// therefore include their leading indent.
bool Contains(const Lines& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Any attributes count, so a folder of that name also counts as existing.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Tree paths for OpenNode. Levels are split at '|', and each level's text must match the tree item
// exactly, including the two spaces on each side of the colon.
const char kZones[] = "Zones and Locations";
const char kNorth[] = "Zones and Locations|NRTH  :  North";

// Built once, on first use, as a function-local static. INSTANTIATE_TEST_SUITE_P reads its size
// and names, and each test reads its row by index, so every index always means the same case. The
// names become test names, so they must stay unique and use only letters, digits and underscores.
const std::vector<ActionCase>& Cases() {
    static const std::vector<ActionCase> cases = {
        {"edit_zone",
         1280,
         kZones,
         1,
         pick_cmd::kEditZone,
         {{"KestrinDLLEditZone", "result", "1"}, {"KestrinDLLEditZone", "name", "Renamed"}},
         {"KestrinDLLEditZone |", " | code=\"NRTH\" zone=/\"\"/#", " | out zone=NRTH/\"Renamed\"/#", " | result=1"},
         [](const ActionPickDlg& dialog, const std::string&) {
             EXPECT_EQ(dialog.ListColumn(1)[1], "Renamed");
             EXPECT_TRUE(Contains(TreeLines(dialog.m_Tree, false), "    NRTH  :  Renamed"));
         }},
        {"edit_zone_refused",
         1280,
         kZones,
         1,
         pick_cmd::kEditZone,
         {{"KestrinDLLEditZone", "result", "0"}, {"KestrinDLLEditZone", "name", "Renamed"}},
         {"KestrinDLLEditZone |", " | result=0"},
         [](const ActionPickDlg& dialog, const std::string&) { EXPECT_EQ(dialog.ListColumn(1)[1], "North"); }},
        {"delete_zone",
         1280,
         kZones,
         2,
         pick_cmd::kDeleteZone,
         {{"KestrinDLLDeleteZone", "result", "1"}, {"KestrinDLLDeleteZone", "apply", "1"}},
         {"KestrinDLLDeleteZone |", " | code=\"SOUT\" | result=1"},
         [](const ActionPickDlg& dialog, const std::string&) {
             for (const std::string& line : TreeLines(dialog.m_Tree, false))
                 EXPECT_EQ(line.find("SOUT"), std::string::npos);
         }},
        {"new_zone",
         1280,
         kZones,
         1,
         pick_cmd::kNewZone,
         {{"KestrinDLLCreateNewZone", "result", "1"},
          {"KestrinDLLCreateNewZone", "text", "CTRL"},
          {"KestrinDLLCreateNewZone", "name", "Central"},
          {"KestrinDLLCreateNewZone", "apply", "1"}},
         {"KestrinDLLCreateNewZone |", " | code-buffer=object | out code=\"CTRL\" | result=1"},
         [](const ActionPickDlg& dialog, const std::string& site) {
             // Creating a zone removes the local copy of the zone database made by MakeLocalCopies
             // and keeps the logger database copy.
             EXPECT_TRUE(Contains(TreeLines(dialog.m_Tree, false), "    CTRL  :  Central"));
             EXPECT_FALSE(FileExists(site + "\\localdbs\\ZONEDB.IDX"));
             EXPECT_TRUE(FileExists(site + "\\localdbs\\LOGGERDB.IDX"));
         }},
        {"new_location",
         1280,
         kNorth,
         0,
         pick_cmd::kNewLocationInGroup,
         {{"KestrinDLLCreateNewLocation", "result", "1"},
          {"KestrinDLLCreateNewLocation", "number", "009"},
          {"KestrinDLLCreateNewLocation", "name", "India"},
          {"KestrinDLLCreateNewLocation", "logger-type", "3"},
          {"KestrinDLLCreateNewLocation", "apply", "1"}},
         {"KestrinDLLCreateNewLocation |", " | images=object zone=NRTH/\"North\"/#", " location=0:/\"\"/#",
          " | out location=3:NRTH009/\"India\"/#", " | result=1"},
         [](const ActionPickDlg& dialog, const std::string& site) {
             // A location line sits at the third level, so it is indented six spaces. Here the
             // logger database copy is the one removed, and the zone copy stays.
             EXPECT_TRUE(Contains(TreeLines(dialog.m_Tree, false), "      009  :  India"));
             EXPECT_FALSE(FileExists(site + "\\localdbs\\LOGGERDB.IDX"));
             EXPECT_TRUE(FileExists(site + "\\localdbs\\ZONEDB.IDX"));
         }},
        {"edit_location_keeping_its_type",
         1280,
         kNorth,
         0,
         pick_cmd::kEditLocation,
         {{"KestrinDLLEditLocation", "result", "1"}, {"KestrinDLLEditLocation", "name", "Alpha two"}},
         {"KestrinDLLEditLocation |", " | images=object zone=NRTH/\"North\"/#", " location=56:NRTH001/\"Alpha\"/#",
          " | out location=56:NRTH001/\"Alpha two\"/#"},
         [](const ActionPickDlg& dialog, const std::string& site) {
             // There is no "apply" setting here, yet the row still shows the new name. The logger
             // type stays 56, as the logged out-location shows.
             EXPECT_EQ(dialog.ListColumn(1)[0], "Alpha two");
             EXPECT_TRUE(FileExists(site + "\\localdbs\\LOGGERDB.IDX"));  // no rebuild, nothing dropped
         }},
        {"edit_location_changing_its_type",
         1280,
         kNorth,
         0,
         pick_cmd::kEditLocation,
         {{"KestrinDLLEditLocation", "result", "1"},
          {"KestrinDLLEditLocation", "logger-type", "1"},
          {"KestrinDLLEditLocation", "name", "Alpha moved"},
          {"KestrinDLLEditLocation", "apply", "1"}},
         {"KestrinDLLEditLocation |", " | out location=1:NRTH001/\"Alpha moved\"/#"},
         [](const ActionPickDlg& dialog, const std::string& site) {
             // The type changes from 56 to 1 with "apply" set. The tree then shows the renamed
             // location, and the local logger database copy is gone.
             EXPECT_TRUE(Contains(TreeLines(dialog.m_Tree, false), "      001  :  Alpha moved"));
             EXPECT_FALSE(FileExists(site + "\\localdbs\\LOGGERDB.IDX"));
         }},
        {"delete_location",
         1280,
         kNorth,
         0,
         pick_cmd::kDeleteLocation,
         {{"KestrinDLLDeleteLocation", "result", "1"}, {"KestrinDLLDeleteLocation", "apply", "1"}},
         {"KestrinDLLDeleteLocation |", " | id=\"NRTH001\" images=object | result=1"},
         [](const ActionPickDlg& dialog, const std::string&) {
             // With Alpha gone, the CurrentPick still names zone NRTH at its first level, so later
             // actions stay in that zone.
             for (const std::string& line : TreeLines(dialog.m_Tree, false))
                 EXPECT_EQ(line.find("Alpha"), std::string::npos);
             EXPECT_STREQ(CurrentPick().levels[0], "NRTH");
         }},
        {"global_location_update",
         1280,
         kNorth,
         0,
         pick_cmd::kGlobalLocationUpdate,
         {},
         {"KestrinDLLGlobalLocationUpdate |", " zone=NRTH/\"North\"/#", " location=56:NRTH001/\"Alpha\"/#",
          " whole-zone=0 | result=0"},
         nullptr},
        {"search_functions",
         1280,
         kNorth,
         0,
         pick_cmd::kSearchFunctionsForLocation,
         {},
         {"KestrinDLLSearchFunctionsForLocation |", " | id=\"NRTH001\" images=object | result=0"},
         nullptr},
        {"power_windows",
         1280,
         kNorth,
         1,
         pick_cmd::kLocationPowerWindows,
         {},
         {"KestrinDLLLocationPowerWindows |", " | images=object id=\"NRTH002\" a=0 b=0 c=0 | result=0"},
         nullptr},
        {"last_known_parameters",
         1280,
         kNorth,
         0,
         pick_cmd::kDisplayLastKnownParams,
         {},
         {"WelvorDisplayLastKnownParams |", " | images=object id=\"NRTH001\" | result=0"},
         nullptr},
        {"download_wizard",
         1280,
         kNorth,
         0,
         pick_cmd::kLocationWizardDownload,
         {},
         {"WelvorWizardDownload |", " | images=object reserved=0 id=\"NRTH001\" | result=0"},
         nullptr},
        {"upload_wizard",
         1280,
         kNorth,
         0,
         pick_cmd::kLocationWizardUpload,
         {},
         {"WelvorWizardUpload |", " id=\"NRTH001\" | result=0"},
         nullptr},
        {"advanced_download",
         1280,
         kNorth,
         0,
         pick_cmd::kLocationAdvancedDownload,
         {},
         {"WelvorAdvancedDownload |", " id=\"NRTH001\" advanced=0 | result=0"},
         nullptr},
        {"download_wizard_without_location",
         1536,
         "Locations",
         -1,
         pick_cmd::kWizardDownload,
         {},
         {"WelvorWizardDownload |", " reserved=0 id=null | result=0"},
         nullptr},
        {"advanced_download_without_location",
         1536,
         "Locations",
         -1,
         pick_cmd::kAdvancedDownload,
         {},
         {"WelvorAdvancedDownload |", " id=null advanced=0 | result=0"},
         nullptr},
        {"edit_function",
         512,
         "Functions",
         0,
         pick_cmd::kEditFunction,
         {{"KestrinDLLEditFunction", "result", "1"}, {"KestrinDLLEditFunction", "text", "Daily flow, revised"}},
         {"KestrinDLLEditFunction |", " | group=null function=\"1001\" description-buffer=object images=object",
          " | out description=\"Daily flow, revised\" | result=1"},
         [](const ActionPickDlg& dialog, const std::string&) {
             EXPECT_EQ(dialog.ListColumn(1)[0], "Daily flow, revised");
         }},
        {"delete_function",
         512,
         "Functions",
         1,
         pick_cmd::kDeleteFunction,
         {{"KestrinDLLDeleteFunction", "result", "1"}},
         {"KestrinDLLDeleteFunction |", " | group=null function=\"1002\" name=\"Night flow\" | result=1"},
         [](const ActionPickDlg& dialog, const std::string&) {
             // Deleting row 1 (1002) leaves only 1001 in the list and removes its tree line.
             EXPECT_EQ(dialog.ListColumn(0), (Lines{"1001"}));
             EXPECT_FALSE(Contains(TreeLines(dialog.m_Tree, false), "    1002  :  Night flow"));
         }},
        {"new_function",
         512,
         "Functions",
         0,
         pick_cmd::kNewFunctionInGroup,
         {},
         {"KestrinDLLCreateNewFunction |", " | group=null text=\"\" images=object | result=0"},
         nullptr},
        {"global_function_update",
         512,
         "Functions",
         0,
         pick_cmd::kGlobalFunctionUpdate,
         {},
         {"KestrinDLLGlobalFunctionUpdate |", " | group=null function=\"1001\" images=object all=0 | result=0"},
         nullptr},
        {"global_update_of_all_functions",
         512,
         "Functions",
         -1,
         pick_cmd::kGlobalFunctionUpdateAll,
         {},
         {"KestrinDLLGlobalFunctionUpdate |", " | group=null function=null images=object all=1 | result=0"},
         nullptr},
        // The CurrentPick names another group than the current-level bar: with zones in use
        // the bar's group is taken, without them the pick's.
        {"new_function_in_group",
         768,
         "Groups/Functions|PUMPING  :  Pumping",
         0,
         pick_cmd::kNewFunctionInGroup,
         {},
         {"KestrinDLLCreateNewFunction |", " | group=\"PUMPING\" text=\"\" images=object"},
         nullptr,
         [] { SetPickLevel(0, "QUALITY"); }},
        {"new_function_in_the_picked_group_without_zones",
         768,
         "Groups/Functions|PUMPING  :  Pumping",
         0,
         pick_cmd::kNewFunctionInGroup,
         {},
         {"KestrinDLLCreateNewFunction |", " | group=\"QUALITY\" text=\"\" images=object"},
         nullptr,
         [] { SetPickLevel(0, "QUALITY"); },
         false},
        {"edit_function_in_group",
         768,
         "Groups/Functions|PUMPING  :  Pumping",
         0,
         pick_cmd::kEditFunction,
         {},
         {"KestrinDLLEditFunction |", " | group=\"PUMPING\" function=\"2001\""},
         nullptr},
        {"edit_function_group",
         2304,
         "Function Groups",
         0,
         pick_cmd::kEditFunctionGroup,
         {{"KestrinDLLEditFunctionGroup", "result", "1"}, {"KestrinDLLEditFunctionGroup", "name", "Pumps"}},
         {"KestrinDLLEditFunctionGroup |", " | code=\"PUMPING\" group=/\"\"/#", " | out group=PUMPING/\"Pumps\"/#"},
         [](const ActionPickDlg& dialog, const std::string&) { EXPECT_EQ(dialog.ListColumn(1)[0], "Pumps"); }},
        {"delete_function_group",
         2304,
         "Function Groups",
         0,
         pick_cmd::kDeleteFunctionGroup,
         {{"KestrinDLLDeleteFunctionGroup", "result", "1"}},
         {"KestrinDLLDeleteFunctionGroup |", " | code=\"PUMPING\" | result=1"},
         [](const ActionPickDlg& dialog, const std::string&) { EXPECT_EQ(dialog.ListColumn(0), (Lines{"QUALITY"})); }},
        {"new_function_group",
         2304,
         "Function Groups",
         0,
         pick_cmd::kNewFunctionGroup,
         {{"KestrinDLLCreateNewFunctionGroup", "result", "1"}},
         {"KestrinDLLCreateNewFunctionGroup |", " | code-buffer=object | out code=\"\" | result=1"},
         nullptr},
        {"edit_lookup_table",
         256,
         "Lookup Tables",
         1,
         pick_cmd::kEditLookupTable,
         {{"KestrinDLLEditLookupTable", "result", "1"}, {"KestrinDLLEditLookupTable", "text", "Weir flow (V-notch)"}},
         {"KestrinDLLEditLookupTable |", " | table=\"0002\" images=object description-buffer=object",
          " | out description=\"Weir flow (V-notch)\""},
         [](const ActionPickDlg& dialog, const std::string&) {
             // Row 1 is table 0002; only that row's description changes.
             EXPECT_EQ(dialog.ListColumn(1)[1], "Weir flow (V-notch)");
         }},
        {"delete_lookup_table",
         256,
         "Lookup Tables",
         0,
         pick_cmd::kDeleteLookupTable,
         {{"KestrinDLLDeleteLookupTable", "result", "1"}},
         {"KestrinDLLDeleteLookupTable |", " | table=\"0001\" images=object | result=1"},
         [](const ActionPickDlg& dialog, const std::string&) { EXPECT_EQ(dialog.ListColumn(0), (Lines{"0002"})); }},
        {"new_lookup_table",
         256,
         "Lookup Tables",
         0,
         pick_cmd::kNewLookupTable,
         {},
         {"KestrinDLLCreateNewLookupTable |", " | images=object | result=0"},
         nullptr},
    };
    return cases;
}

// The test site, a host window as the call's parent and a host context.
class ActionRun : public ActionFixture {
protected:
    // Builds the full site. It then makes a hidden popup STATIC window to act as the export call's
    // parent, and sets a host context whose five numbers show up in every logged head as
    // "context=11,22,33,44,55".
    void SetUp() override {
        ActionFixture::SetUp();
        BuildWholeSite();
        parentWindow_ = CreateWindowA("STATIC", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parentWindow_, nullptr);
        // The CWnd wrapper lets the tests pass the window to ScopedExportCall; the log then
        // records its handle as "window=".
        parent_.Attach(parentWindow_);
        const HostContext context{{11, 22, 33, 44, 55}};
        SetHostContext(&context);
    }
    // parent_ is detached before the window is destroyed, so the wrapper never holds the handle of
    // a destroyed window.
    void TearDown() override {
        parent_.Detach();
        DestroyWindow(parentWindow_);
        ActionFixture::TearDown();
    }
    // Local copies of both databases, as a site on another drive has them.
    void MakeLocalCopies() {
        // CREATE_NEW fails if a file already exists, so each test starts from two fresh, empty
        // copies. Only whether each copy exists is checked later, to see which database an action
        // drops.
        ASSERT_TRUE(CreateDirectoryA((Dir() + "\\localdbs").c_str(), nullptr));
        for (const char* name : {"ZONEDB.IDX", "LOGGERDB.IDX"}) {
            HANDLE file = CreateFileA((Dir() + "\\localdbs\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            CloseHandle(file);
        }
    }
    // Runs the dialog on a node: opens it as the tree does, takes the steps, then Cancel;
    // every step must have run.
    void RunOnNode(ActionPickDlg& dialog, const char* node, const std::function<void(testkit::ScriptedUser&)>& steps) {
        // ScriptedUser queues every step before DoModal and then runs them while the modal loop
        // runs. CancelActive is queued last so the dialog closes, and the message boxes are read
        // only after DoModal returns.
        testkit::ScriptedUser user;
        user.Then("open the node", Check([&] { dialog.OpenNode(node); }));
        steps(user);
        user.CancelActive();
        dialog.DoModal();
        ExpectNoFailures(user);
        EXPECT_TRUE(user.Done());
        boxes_ = user.MessageBoxes();
    }
    // Chooses the command from the menu of a row (or the Tools menu, row -1); `then` runs on
    // the dialog after the action.
    void RunCommand(ActionPickDlg& dialog, const char* node, int row, UINT command, const std::function<void()>& then,
                    const std::function<void()>& whileMenuOpen = nullptr) {
        RunOnNode(dialog, node, [&](testkit::ScriptedUser& user) {
            // A row of -1 opens the Tools menu instead of a row's menu, for commands that need no
            // chosen item.
            if (row >= 0) {
                user.RightClickListRow(row, IDC_PICK_LIST);
            } else {
                user.Click(IDC_PICK_TOOLS);
            }
            if (whileMenuOpen) {
                // This step reports itself not done until the active window is the menu, so the
                // hook runs only while the menu is up, after the right-click has set the
                // CurrentPick.
                user.Then("act while the menu is open", [&](HWND active) {
                    if (!testkit::ScriptedUser::IsMenu(active)) return false;
                    whileMenuOpen();
                    return true;
                });
            }
            user.ChooseMenuEntry(command);
            // Queued after the menu choice, so `then` sees the dialog only after the command has
            // run.
            user.Then("check the dialog after the action", Check(then));
        });
    }

    HWND parentWindow_ = nullptr;
    CWnd parent_;
};

// The parameter is an index into Cases().
class ItemActions : public ActionRun, public ::testing::WithParamInterface<size_t> {};

TEST_P(ItemActions, CallTheSiblingAndShowTheChange) {
    const ActionCase& test = Cases()[GetParam()];
    // Function groups are switched on only for the mode-768 cases, whose nodes lie under
    // "Groups/Functions".
    SetByte(HostSettings::kFunctionGroupsInUse, test.mode == 768 ? 1 : 0);
    SetByte(HostSettings::kZonesNotInUse, test.zonesInUse ? 0 : 1);
    // Both local database copies exist before every case, so the after-checks can see which copy
    // the action removed.
    MakeLocalCopies();
    for (const Setting& setting : test.settings) Configure(setting.function, setting.key, setting.value);
    // Nothing is denied, so no rights table is passed and the head logs "denied=none". Passing
    // parent_ puts its handle into the head.
    ScopedExportCall call({}, words_, &parent_);
    ActionPickDlg dialog(test.mode, images_.get(), 1, pick_view::kDetails);
    RunCommand(
        dialog, test.node, test.row, test.command,
        [&] {
            if (test.after) test.after(dialog, Dir());
        },
        test.whileMenuOpen);
    const Lines calls = Calls();
    // Every case makes exactly one sibling call, so the log must hold exactly one line.
    ASSERT_EQ(calls.size(), 1u) << test.name;
    // Formats the handle the way the log does, as 0x followed by uppercase hex with no padding; a
    // handle of 0x1a2b becomes "0x1A2B".
    char window[32];
    std::snprintf(window, sizeof window, "0x%lX",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parentWindow_)));
    // The head: the call's parent window, the host context, the rights copy (nothing denied),
    // the data folder.
    EXPECT_TRUE(
        Has(calls[0], std::string(" | parent=object window=") + window + " context=11,22,33,44,55 denied=none data=\""))
        << calls[0];
    // The head also logs "dialogs=disabled" for every call.
    EXPECT_TRUE(Has(calls[0], " | dialogs=disabled")) << calls[0];
    // Each logged part is matched as a substring of the one line, so the parts need not be
    // contiguous but must appear verbatim.
    for (const std::string& part : test.logged) EXPECT_TRUE(Has(calls[0], part)) << part << "\n" << calls[0];
    // A successful action shows no message box.
    EXPECT_TRUE(boxes_.empty());
}

// Generates one test per row, named after the row instead of its index.
INSTANTIATE_TEST_SUITE_P(Cases, ItemActions, ::testing::Range<size_t>(0, Cases().size()),
                         [](const auto& info) { return std::string(Cases()[info.param].name); });

class ActionPaths : public ActionRun {};

TEST_F(ActionPaths, AnActionAfterARebuildWithNothingChosenMakesNoCall) {
    Configure("KestrinDLLCreateNewZone", "result", "1");
    Configure("KestrinDLLCreateNewZone", "text", "CTRL");
    ScopedExportCall call({}, words_);
    ActionPickDlg dialog(1280, images_.get(), 1, pick_view::kDetails);
    RunOnNode(dialog, kZones, [&](testkit::ScriptedUser& user) {
        // Creating a zone rebuilds the list, which clears the chosen item before the next step
        // runs.
        user.RightClickListRow(1, IDC_PICK_LIST).ChooseMenuEntry(pick_cmd::kNewZone);
        user.Then("act on the chosen item after the rebuild", Check([&] {
                      // Calls the handlers directly with no chosen item; none of them may reach a
                      // sibling, so only the create call is logged.
                      EXPECT_EQ(dialog.m_hChosenItem, nullptr);
                      dialog.EditZone();
                      dialog.DeleteZone();
                      dialog.EditFunction();
                      dialog.DeleteLookupTable();
                  }));
    });
    const Lines calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(Has(calls[0], "KestrinDLLCreateNewZone |"));
}

TEST_F(ActionPaths, RenamingFindsTheChosenRowByItsItemAfterTheListIsSorted) {
    Configure("KestrinDLLEditZone", "result", "1");
    Configure("KestrinDLLEditZone", "name", "Renamed");
    ScopedExportCall call({}, words_);
    ActionPickDlg dialog(1280, images_.get(), 1, pick_view::kDetails);
    RunOnNode(dialog, kZones, [&](testkit::ScriptedUser& user) {
        // NRTH is row 1 when it is chosen; sorting by ID descending then moves it to row 2.
        user.RightClickListRow(1, IDC_PICK_LIST).CancelActive();
        user.Then("sort descending and edit the chosen zone", [&](HWND) {
            // Sorts by column 0 with the order argument 2, which here gives descending IDs. The
            // posted command is handled only after this step returns, against the sorted list.
            dialog.SortList(0, 2);
            dialog.PostMessage(WM_COMMAND, pick_cmd::kEditZone, 0);
            return true;
        });
        user.Then("only NRTH is renamed", Check([&] {
                      // After sorting, NRTH is row 2. Only its name changes, so the handler found
                      // the row through the chosen item and not through the old row 1.
                      EXPECT_EQ(dialog.ListColumn(0), (Lines{"WEST", "SOUT", "NRTH", "EAST"}));
                      EXPECT_EQ(dialog.ListColumn(1), (Lines{"West", "South", "Renamed", "East"}));
                  }));
    });
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_TRUE(Has(Calls()[0], " | code=\"NRTH\" "));
}

TEST_F(ActionPaths, ADeniedRightStopsTheDeleteButton) {
    Configure("KestrinDLLDeleteLocation", "result", "1");
    // Group 1, item 3 is zeroed in the rights table, at index 1 * kItemsPerGroup + 3. With that
    // right withheld, the Delete button makes no call and the list keeps both locations.
    ScopedExportCall call({{1, 3}}, words_);
    ActionPickDlg dialog(1280, images_.get(), 1, pick_view::kDetails);
    RunOnNode(dialog, kNorth, [&](testkit::ScriptedUser& user) {
        user.ChooseListRow(0, IDC_PICK_LIST).Click(IDC_PICK_DELETE);
        user.Then("the location is still there", Check([&] {
                      EXPECT_EQ(dialog.ListColumn(0), (Lines{"001", "002"}));
                  }));
    });
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ActionPaths, TheDeleteButtonCallsWhenTheRightIsGiven) {
    // Only group 1, item 2 is denied. The delete still calls the sibling, and the rights copy
    // passed along logs "denied=1/2".
    ScopedExportCall call({{1, 2}}, words_);  // the delete right alone decides
    ActionPickDlg dialog(1280, images_.get(), 1, pick_view::kDetails);
    RunOnNode(dialog, kNorth,
              [&](testkit::ScriptedUser& user) { user.ChooseListRow(0, IDC_PICK_LIST).Click(IDC_PICK_DELETE); });
    const Lines calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(Has(calls[0], "KestrinDLLDeleteLocation |")) << calls[0];
    EXPECT_TRUE(Has(calls[0], " denied=1/2 ")) << calls[0];
}

TEST_F(ActionPaths, AMissingLibraryShowsOneBoxAndMakesNoCall) {
    // Only a folder that does not exist is searched, so kestrin.dll cannot be found.
    ScopedSiblingFolders nowhere({Dir() + "\\no-such-folder"});
    ScopedExportCall call({}, words_);
    ActionPickDlg dialog(1280, images_.get(), 1, pick_view::kDetails);
    RunOnNode(dialog, kNorth, [&](testkit::ScriptedUser& user) {
        user.RightClickListRow(0, IDC_PICK_LIST).ChooseMenuEntry(pick_cmd::kEditLocation);
        // The one error box is answered with OK. The location then keeps its name, and no call is
        // logged.
        user.AnswerMessageBox(IDOK);
        user.Then("the location keeps its name", Check([&] { EXPECT_EQ(dialog.ListColumn(1)[0], "Alpha"); }));
    });
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "kestrin.dll could not be loaded, so KestrinDLLEditLocation cannot be called.");
    EXPECT_EQ(boxes_[0].caption, "Error");
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ActionPaths, AMissingFunctionShowsOneBoxNamingItAndTheLibrary) {
    // A "kestrin.dll" that is really the logger-parameter stand-in has none of the functions.
    const std::string folder = Dir() + "\\impostor";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    // The copy carries the library name but none of its exports, so loading works and the function
    // lookup fails.
    ASSERT_TRUE(CopyFileA((SiblingsDir() + "\\welvor.dll").c_str(), (folder + "\\kestrin.dll").c_str(), FALSE));
    ScopedSiblingFolders impostor({folder});
    ScopedExportCall call({}, words_);
    ActionPickDlg dialog(1280, images_.get(), 1, pick_view::kDetails);
    RunOnNode(dialog, kZones, [&](testkit::ScriptedUser& user) {
        // The error box for the missing export is answered, and the zone keeps its name.
        user.RightClickListRow(1, IDC_PICK_LIST).ChooseMenuEntry(pick_cmd::kEditZone).AnswerMessageBox(IDOK);
        user.Then("the zone keeps its name", Check([&] { EXPECT_EQ(dialog.ListColumn(1)[1], "North"); }));
    });
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "kestrin.dll has no function KestrinDLLEditZone.");
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ActionPaths, ALibraryPlantedInTheCurrentFolderIsNotLoaded) {
    // The current folder (the site) holds a copy of the stand-in; the search folders (this
    // program's folder) hold none, so the library is missing.
    ASSERT_TRUE(CopyFileA((SiblingsDir() + "\\kestrin.dll").c_str(), (Dir() + "\\kestrin.dll").c_str(), FALSE));
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    // Checks that the current directory really is the site that holds the planted copy, compared
    // without regard to case.
    ASSERT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, current, -1, Dir().c_str(), -1), CSTR_EQUAL);
    // The default search folders are used, and none of them may be the site folder.
    ScopedSiblingFolders defaults(DefaultSiblingSearchFolders());
    ASSERT_FALSE(SiblingSearchFolders().empty());
    for (const std::string& folder : SiblingSearchFolders()) EXPECT_NE(folder, Dir());
    testkit::ScriptedUser user;
    // The answer is queued before the direct lookup, so the box it shows is dismissed, and exactly
    // one box is counted.
    user.AnswerMessageBox(IDOK);
    // The lookup fails, no module named kestrin.dll is loaded in the process, and no loaded path
    // is recorded.
    EXPECT_EQ(KestrinLibrary().Function("KestrinDLLEditZone", nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA("kestrin.dll"), nullptr);
    EXPECT_TRUE(KestrinLibrary().LoadedPath().empty());
    ExpectNoFailures(user);
    EXPECT_EQ(user.MessageBoxes().size(), 1u);
}

TEST_F(ActionPaths, AnUnterminatedOutBufferGivesABoundedText) {
    Configure("KestrinDLLEditLookupTable", "result", "1");
    Configure("KestrinDLLEditLookupTable", "text", "0123456789");
    Configure("KestrinDLLEditLookupTable", "terminate", "0");
    ScopedExportCall call({}, words_);
    ActionPickDlg dialog(256, images_.get(), 1, pick_view::kDetails);
    std::string name;
    RunCommand(dialog, "Lookup Tables", 0, pick_cmd::kEditLookupTable, [&] { name = dialog.ListColumn(1)[0]; });
    // The stand-in filled all 32 bytes; the dialog reads 31 of them.
    EXPECT_EQ(name, "0123456789012345678901234567890");
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_TRUE(Has(Calls()[0], " | out description=\"01234567890123456789012345678901\" | "));
}

TEST_F(ActionPaths, ShowOnMapCentresTheMapOnTheLocationAndTurnsToTheMap) {
    // The state is shared through a shared_ptr, so the test can still read the fake map's calls
    // after the dialog and its container are gone. A marker count of 1 gives the map something to
    // centre on.
    auto map = std::make_shared<FakeMapContainer::Shared>();
    map->markerCount = 1;
    ScopedPickMapContainerFactory factory(
        [map](const PickMapContainerArgs&) { return std::make_unique<FakeMapContainer>(map); });
    ScopedExportCall call({}, words_, &parent_);
    ActionPickDlg dialog(1280, images_.get(), 1, pick_view::kDetails);
    // After the command runs, the dialog has switched its view to the map.
    RunCommand(dialog, kNorth, 0, pick_cmd::kShowLocationOnMap, [&] { EXPECT_EQ(dialog.m_nView, pick_view::kMap); });
    EXPECT_TRUE(std::find(map->calls.begin(), map->calls.end(), "CentreOnPlace NRTH001") != map->calls.end());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ActionPaths, ShowOnMapWithoutAMapSaysTheLocationIsNotPlaced) {
    ScopedExportCall call({}, words_, &parent_);
    ActionPickDlg dialog(1280, images_.get(), 1, pick_view::kDetails);
    RunOnNode(dialog, kNorth, [&](testkit::ScriptedUser& user) {
        user.ChooseListRow(0, IDC_PICK_LIST);
        // The command is posted directly instead of being chosen from a menu, with the location
        // picked first. With no map factory in place, the dialog shows the not-placed box instead.
        user.Then("show the location on the map", [&](HWND) {
            dialog.PostMessage(WM_COMMAND, pick_cmd::kShowLocationOnMap, 0);
            return true;
        });
        user.AnswerMessageBox(IDOK);
    });
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Location NRTH001 is not placed on any map.");
    EXPECT_EQ(boxes_[0].caption, "Show on Map");
    // The box is owned by the export call's parent window, not by the dialog.
    EXPECT_EQ(boxes_[0].owner, parentWindow_);
}

}  // namespace
}  // namespace picktest
