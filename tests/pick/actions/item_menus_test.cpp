// The item menus as a person sees them: one table of sites, chosen items, switches and denied
// rights against the entries the scripted user recorded, with their command ids, texts, and
// grey states, submenus indented.
#include <gtest/gtest.h>

#include "pick/dialog/pick_messages.h"
#include "tests/pick/actions/action_test_support.h"

namespace picktest {
namespace {

using Lines = std::vector<std::string>;

// The entries of a recorded menu: "id text", " (grey)" when greyed, "-" for a separator, a
// submenu as "text >" followed by its entries indented by two blanks.
void AddMenuLines(const std::vector<testkit::ShownMenuEntry>& entries, const std::string& indent, Lines& lines) {
    // Each entry becomes one or more lines in menu order, and submenus recurse, so nesting of any
    // depth comes out as a single flat list that one EXPECT_EQ can compare.
    for (const testkit::ShownMenuEntry& entry : entries) {
        if (entry.separator) {
            lines.push_back(indent + "-");
        } else if (!entry.submenu.empty() || entry.id == 0) {
            lines.push_back(indent + entry.text + " >");
            AddMenuLines(entry.submenu, indent + "  ", lines);
        } else {
            // For example, id 5002 with text "Delete Zone NRTH" and grayed set gives "5002 Delete
            // Zone NRTH (grey)".
            lines.push_back(indent + std::to_string(entry.id) + " " + entry.text + (entry.grayed ? " (grey)" : ""));
        }
    }
}

// The top level starts with no indent. The whole menu becomes one vector, so a failed comparison
// shows each differing line.
Lines MenuLines(const testkit::ShownMenu& menu) {
    Lines lines;
    AddMenuLines(menu.entries, "", lines);
    return lines;
}

// ListRow opens a node and right-clicks a row of the details list. ToolsButton opens a node and
// clicks the tools button. TreeRoot opens no node and right-clicks the item at Dir() in the tree
// view.
enum class Open { ListRow, ToolsButton, TreeRoot };

// One row of the table. The name becomes the test's name, mode and editing go to the dialog's
// constructor, readOnly is assigned to the dialog, and denied is passed to ScopedExportCall.
struct MenuCase {
    const char* name;
    int32_t mode;
    const char* node;  // the tree node chosen first, below the root
    Open open;
    int row;  // the list row right-clicked (Open::ListRow)
    int editing;
    int readOnly;
    // The pairs are handed, with words_, to ScopedExportCall for the whole run. Comparing "zone"
    // with "zone_rights_denied" shows what the table expects of {1, 0} and {1, 1}: Edit becomes
    // View, and Delete and New turn grey.
    std::vector<std::pair<int, int>> denied;
    Lines expected;  // empty: no menu opens
};

// Used only by the "location" case. The other location cases list their own entries, because
// read-only and denied rights change the texts and drop entries. In the read-only case this leaves
// "  -" and "-" next to each other.
const Lines kLocationMenu = {
    "5045 Last Known Parameters of NRTH001...",
    "5054 Power Windows of NRTH001...",
    "-",
    "Setup >",
    "  5003 Edit Location NRTH001...",
    "  5016 Search Functions for NRTH001...",
    "  5005 Delete Location NRTH001",
    "  -",
    "  5004 New Location...",
    "  5015 Save Location NRTH001 As...",
    "  -",
    "  5012 Global Location Update...",
    "  5014 Save NRTH001 as the Default Location",
    "-",
    "Logger >",
    "  5022 Download NRTH001...",
    "  5023 Upload NRTH001...",
    "  -",
    "  5024 Advanced Download NRTH001...",
};

// A row of -1 means no list row is clicked. "function_read_only_unaffected" expects the full
// editing menu despite readOnly 1, unlike the zone and location read-only cases.
const MenuCase kCases[] = {
    {"zone",
     1280,
     "Zones and Locations",
     Open::ListRow,
     1,
     1,
     0,
     {},
     {"5000 Edit Zone NRTH...", "5002 Delete Zone NRTH", "-", "5001 New Zone..."}},
    {"zone_without_editing", 1280, "Zones and Locations", Open::ListRow, 1, 0, 0, {}, {}},
    {"zone_read_only", 1280, "Zones and Locations", Open::ListRow, 1, 1, 1, {}, {"5000 View Zone NRTH..."}},
    {"zone_rights_denied",
     1280,
     "Zones and Locations",
     Open::ListRow,
     1,
     1,
     0,
     {{1, 0}, {1, 1}},
     {"5000 View Zone NRTH...", "5002 Delete Zone NRTH (grey)", "-", "5001 New Zone... (grey)"}},
    {"location", 1280, "Zones and Locations|NRTH  :  North", Open::ListRow, 0, 1, 0, {}, kLocationMenu},
    {"location_without_editing",
     1280,
     "Zones and Locations|NRTH  :  North",
     Open::ListRow,
     0,
     0,
     0,
     {},
     {"5045 Last Known Parameters of NRTH001...", "5054 Power Windows of NRTH001..."}},
    {"location_read_only",
     1280,
     "Zones and Locations|NRTH  :  North",
     Open::ListRow,
     0,
     1,
     1,
     {},
     {"5045 Last Known Parameters of NRTH001...", "5054 Power Windows of NRTH001...", "-", "Setup >",
      "  5003 View Location NRTH001...", "  5016 Search Functions for NRTH001...", "  -", "-", "Logger >",
      "  5022 Download NRTH001...", "  5023 Upload NRTH001...", "  -", "  5024 Advanced Download NRTH001..."}},
    {"location_rights_denied",
     1280,
     "Zones and Locations|NRTH  :  North",
     Open::ListRow,
     0,
     1,
     0,
     {{1, 3}, {2, 0}, {2, 2}},
     {"5045 Last Known Parameters of NRTH001...", "5054 Power Windows of NRTH001...", "-", "Setup >",
      "  5003 Edit Location NRTH001...", "  5016 Search Functions for NRTH001...",
      "  5005 Delete Location NRTH001 (grey)", "  -", "  5004 New Location...", "  5015 Save Location NRTH001 As...",
      "  -", "  5012 Global Location Update...", "  5014 Save NRTH001 as the Default Location", "-", "Logger >",
      "  5022 Download NRTH001... (grey)", "  5023 Upload NRTH001...", "  -", "  5024 Advanced Download NRTH001..."}},
    {"location_no_location_rights",
     1280,
     "Zones and Locations|NRTH  :  North",
     Open::ListRow,
     0,
     1,
     0,
     {{1, 2}, {2, 2}, {2, 11}},
     {"5045 Last Known Parameters of NRTH001...", "5054 Power Windows of NRTH001...", "-", "Setup >",
      "  5003 View Location NRTH001...", "  5016 Search Functions for NRTH001...", "  -",
      "  5004 New Location... (grey)", "  5015 Save Location NRTH001 As... (grey)", "  -",
      "  5012 Global Location Update... (grey)", "  5014 Save NRTH001 as the Default Location (grey)", "-", "Logger >",
      "  5022 Download NRTH001...", "  5023 Upload NRTH001...", "  -", "  5024 Advanced Download NRTH001... (grey)"}},
    {"locations_tools_without_item",
     1536,
     "Locations",
     Open::ToolsButton,
     -1,
     1,
     0,
     {},
     {"Setup >", "  5004 New Location...", "-", "Logger >", "  5025 Download...", "  5026 Upload...", "  -",
      "  5027 Advanced Download..."}},
    {"function",
     512,
     "Functions",
     Open::ListRow,
     0,
     1,
     0,
     {},
     {"5006 Edit Function 1001...", "5008 Delete Function 1001", "-", "5007 New Function...", "-",
      "5028 Global Function Update..."}},
    {"function_rights_denied",
     512,
     "Functions",
     Open::ListRow,
     0,
     1,
     0,
     {{1, 7}},
     {"5006 View Function 1001...", "5008 Delete Function 1001", "-", "5007 New Function... (grey)", "-",
      "5028 Global Function Update... (grey)"}},
    {"function_read_only_unaffected",
     512,
     "Functions",
     Open::ListRow,
     0,
     1,
     1,
     {},
     {"5006 Edit Function 1001...", "5008 Delete Function 1001", "-", "5007 New Function...", "-",
      "5028 Global Function Update..."}},
    {"functions_tools_without_item",
     512,
     "Functions",
     Open::ToolsButton,
     -1,
     1,
     0,
     {},
     {"5007 New Function...", "-", "5029 Global Function Update..."}},
    {"function_group",
     2304,
     "Function Groups",
     Open::ListRow,
     0,
     1,
     0,
     {{1, 8}},
     {"5009 Edit Function Group PUMPING...", "5011 Delete Function Group PUMPING (grey)", "-",
      "5010 New Function Group..."}},
    {"lookup_table",
     256,
     "Lookup Tables",
     Open::ListRow,
     0,
     1,
     0,
     {},
     {"5017 Edit Lookup Table 0001...", "5019 Delete Lookup Table 0001", "-", "5018 New Lookup Table..."}},
    {"lookup_table_rights_denied",
     256,
     "Lookup Tables",
     Open::ListRow,
     0,
     1,
     0,
     {{1, 5}, {1, 6}},
     {"5017 View Lookup Table 0001...", "5019 Delete Lookup Table 0001 (grey)", "-",
      "5018 New Lookup Table... (grey)"}},
    {"lookup_table_without_editing", 256, "Lookup Tables", Open::ListRow, 0, 0, 0, {}, {}},
    {"tree_view_mode_menu", 1280, "", Open::TreeRoot, -1, 1, 0, {}, {"5046 Refresh", "-", "5001 New Zone..."}},
    {"tree_view_mode_menu_without_editing", 1280, "", Open::TreeRoot, -1, 0, 0, {}, {"5046 Refresh"}},
};

// ActionFixture supplies BuildWholeSite, SetByte, images_, words_ and Dir(); WithParamInterface
// supplies one MenuCase per run.
class ItemMenus : public ActionFixture, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(ItemMenus, ShowTheEntriesOfTheChosenItem) {
    const MenuCase& test = GetParam();
    BuildWholeSite();
    // This is set before the dialog is built, so every case starts with the same setting.
    SetByte(HostSettings::kFunctionGroupsInUse, 0);
    // The object lives until the end of the test, so the denied pairs still apply while DoModal
    // runs. Cases with no denied pairs pass an empty list.
    ScopedExportCall call(test.denied, words_);
    // The details view shows the chosen node's children; the tree view its own menu.
    const bool tree = test.open == Open::TreeRoot;
    // The view is the tree for TreeRoot and details otherwise, matching how the case opens its
    // menu.
    ActionPickDlg dialog(test.mode, images_.get(), test.editing, tree ? pick_view::kTree : pick_view::kDetails);
    dialog.readOnly = test.readOnly;
    // The steps queued below do not run here; they run in order once DoModal starts the dialog, so
    // the order of the calls is the order of the user's actions.
    testkit::ScriptedUser user;
    if (tree) {
        user.RightClickTreeItem(Dir(), IDC_PICK_TREE);
    } else {
        // The node text names nested nodes joined by "|", as in "Zones and Locations|NRTH  :
        // North".
        user.Then("open the node", Check([&] { dialog.OpenNode(test.node); }));
        if (test.open == Open::ListRow) {
            user.RightClickListRow(test.row, IDC_PICK_LIST);
        } else {
            user.Click(IDC_PICK_TOOLS);
        }
    }
    // When a menu is expected, the first cancel closes the menu and the second closes the dialog.
    // When none is expected, only one cancel is queued and it ends the dialog.
    if (!test.expected.empty()) user.CancelActive();  // closes the menu
    user.CancelActive();
    // DoModal returns only once the scripted cancels have closed the dialog.
    dialog.DoModal();
    ExpectNoFailures(user);
    // Done() is true only if every queued step ran.
    EXPECT_TRUE(user.Done());
    // Menus() holds every menu that opened during the run, in order.
    const std::vector<testkit::ShownMenu>& menus = user.Menus();
    if (test.expected.empty()) {
        EXPECT_TRUE(menus.empty()) << MenuLines(menus.front()).front();
        return;
    }
    // ASSERT rather than EXPECT, so that menus[0] below always exists; each case opens exactly one
    // menu.
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(MenuLines(menus[0]), test.expected);
}

// Each name becomes the test's suffix, so names must be unique and made only of letters, digits
// and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Cases, ItemMenus, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace picktest
