// The locations list: every location in database order with its logger type's icon and name,
// only one zone's when zones are in use, its columns and words, and the caller's image list
// still whole after the list has closed.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "pick/tools/locations_list_dlg.h"
#include "resources/resource_ids.h"
#include "storage/loggerdata/logger_types.h"
#include "tests/pick/tools/tool_dlg_test_support.h"
#include "testing/scripted_user.h"

namespace {

using testkit::ScriptedUser;

// Only the logger type, ID and name are set; each row of the list is read from these three.
LocationRecord Location(const char* id, const char* name, uint8_t type) {
    LocationRecord r;
    r.SetLoggerType(type);
    r.SetId(id);
    r.SetName(name);
    return r;
}

// One list row: the ID column's text, the name column's text and the image shown with the ID; the
// defaulted equality lets whole vectors of rows be compared.
struct Row {
    std::string id;
    std::string name;
    int image;
    bool operator==(const Row&) const = default;
};

// Prints a row as id|name|image, so a failed comparison shows which row differs.
std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.id << "|" << row.name << "|" << row.image;
}

class LocationsListTest : public tooltest::ToolDlgFixture {
protected:
    void SetUp() override {
        ToolDlgFixture::SetUp();
        // The records are written in this order, which is the database order the rows are expected
        // in; ab01004 is lower case to test that zone matching keeps case.
        WriteSite({{"AB01", "North"}, {"CD02", "West"}},
                  {Location("CD02001", "West one", 3), Location("AB01012", "North twelve", 56),
                   Location("AB01003", "North three", 49), Location("ab01004", "Lower case", 1)});
    }
    // Runs the list for a filter and reads its rows.
    std::vector<Row> Rows(const char* filter) {
        ScriptedUser user;
        std::vector<Row> rows;
        // The step runs while the list is the active dialog; the rows are copied out before
        // CancelActive closes it and the call below returns.
        user.Then("read the rows", [&](HWND dialog) {
            const HWND list = GetDlgItem(dialog, IDC_LOCATIONS_LIST);
            const std::vector<tooltest::ListRow> ids = tooltest::ListRows(list, 0);
            const std::vector<tooltest::ListRow> names = tooltest::ListRows(list, 1);
            // The two columns are read separately and paired by index, stopping at the shorter
            // one.
            for (size_t i = 0; i < ids.size() && i < names.size(); ++i) {
                rows.push_back({ids[i].text, names[i].text, ids[i].image});
            }
            return true;
        });
        user.CancelActive();
        // Returns once the scripted user has cancelled the list.
        RunLocationsListDialog(filter, images_.get(), nullptr);
        ExpectNoFailures(user);
        // Done confirms every scripted step ran, so an empty result means an empty list rather
        // than a step that never happened.
        EXPECT_TRUE(user.Done());
        return rows;
    }
    // The image a row of this logger type is expected to show.
    static int Icon(uint8_t type) { return LoggerTypeIcon(type, 1); }
};

TEST_F(LocationsListTest, WithZonesOnlyTheIdsThatBeginWithTheZoneCode) {
    UseZones(true);
    // In database order.
    EXPECT_EQ(Rows("AB01"),
              (std::vector<Row>{{"AB01012", "North twelve", Icon(56)}, {"AB01003", "North three", Icon(49)}}));
    EXPECT_EQ(Rows("CD02"), (std::vector<Row>{{"CD02001", "West one", Icon(3)}}));
    // Compared with case, and only over the zone-code length.
    EXPECT_EQ(Rows("ab01"), (std::vector<Row>{{"ab01004", "Lower case", Icon(1)}}));
    EXPECT_EQ(Rows("CD02XYZ"), (std::vector<Row>{{"CD02001", "West one", Icon(3)}}));
    // A zone with no locations gives an empty list.
    EXPECT_EQ(Rows("EF03"), std::vector<Row>{});
}

TEST_F(LocationsListTest, WithoutZonesEveryLocation) {
    UseZones(false);
    // Without zones the filter is ignored, and all four records come back, the lower-case one
    // included.
    EXPECT_EQ(Rows("AB01").size(), 4u);
}

TEST_F(LocationsListTest, ShowsItsWordsInTwoColumnsOfFourAndSevenTwelfths) {
    UseZones(true);
    ScriptedUser user;
    user.Then("read the dialog", [&](HWND dialog) {
        EXPECT_EQ(ScriptedUser::WindowText(dialog), "Existing Locations");
        EXPECT_EQ(ScriptedUser::WindowText(GetDlgItem(dialog, IDCANCEL)), "Abandon");
        // The list offers no OK button; Abandon is its only way out.
        EXPECT_EQ(GetDlgItem(dialog, IDOK), nullptr);
        const HWND list = GetDlgItem(dialog, IDC_LOCATIONS_LIST);
        RECT client{};
        GetClientRect(list, &client);
        // Widths are whole-number parts of the client width: for a client 300 wide, 300 * 4 / 12 =
        // 100 and 300 * 7 / 12 = 175.
        EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), client.right * 4 / 12);
        EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), client.right * 7 / 12);
        const HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
        std::vector<std::string> headings;
        for (int i = 0; i < 2; ++i) {
            char text[40] = {};
            HDITEMA item{};
            item.mask = HDI_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(header, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
            headings.push_back(text);
        }
        EXPECT_EQ(headings, (std::vector<std::string>{"ID", "Location name"}));
        EXPECT_TRUE(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_SUBITEMIMAGES);
        // The list shows the caller's image list itself, by handle, not a list of its own.
        EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)),
                  images_->GetSafeHandle());
        return true;
    });
    user.CancelActive();
    RunLocationsListDialog("AB01", images_.get(), nullptr);
    ExpectNoFailures(user);
    EXPECT_TRUE(user.Done());
}

TEST_F(LocationsListTest, TheCallersImageListIsStillWholeAfterTheListCloses) {
    UseZones(true);
    // The count before the list opens; it is compared after each close to show the list left the
    // caller's images as they were.
    const int count = images_->GetImageCount();
    ASSERT_GT(count, 0);
    EXPECT_EQ(Rows("AB01").size(), 2u);
    EXPECT_EQ(ImageList_GetImageCount(images_->GetSafeHandle()), count);
    IMAGEINFO info{};
    // Index 18 can still be read after the close.
    EXPECT_TRUE(ImageList_GetImageInfo(images_->GetSafeHandle(), 18, &info));
    // And a second list can use it again.
    EXPECT_EQ(Rows("AB01").size(), 2u);
    EXPECT_EQ(ImageList_GetImageCount(images_->GetSafeHandle()), count);
}

TEST_F(LocationsListTest, WithoutAnImageListTheRowsHaveNone) {
    UseZones(true);
    ScriptedUser user;
    // Starts non-null, so a null read from the list shows it really has no small image list.
    HIMAGELIST shown = reinterpret_cast<HIMAGELIST>(1);
    int rows = 0;
    user.Then("read the list", [&](HWND dialog) {
        const HWND list = GetDlgItem(dialog, IDC_LOCATIONS_LIST);
        shown = reinterpret_cast<HIMAGELIST>(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
        rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        return true;
    });
    user.CancelActive();
    RunLocationsListDialog("AB01", nullptr, nullptr);
    ExpectNoFailures(user);
    EXPECT_EQ(shown, nullptr);
    // Both AB01 locations are listed even without images.
    EXPECT_EQ(rows, 2);
}

}  // namespace
