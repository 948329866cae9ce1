// The pick dialog's main list as CPickDlg drives it: its two column sets (locations and data
// sets), applied only when the headers are not already the set's, and bringing the row of a
// newly made item into view by its ID.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "pick/dialog/view_mode.h"
#include "tests/pick/pick_dlg_test_support.h"

namespace {

using namespace view_mode;
using picktest::LocationRow;
using picktest::SpyPickDlg;
using testkit::ScriptedUser;
using Texts = std::vector<std::string>;

// Whether a row lies wholly inside the list's page.
bool FullyVisible(const CListCtrl& list, int row) {
    const int top = list.GetTopIndex();
    return row >= top && row < top + list.GetCountPerPage();
}

class PickDlgList : public picktest::PickDlgFixture {};

TEST_F(PickDlgList, EachColumnSetReplacesTheColumnsOnlyWhenItIsNotShownAlready) {
    BuildSite(picktest::kSiteZones, picktest::kSiteLocations);
    SpyPickDlg dialog(kZonesThenLocations, images_.get());
    Texts dataSetHeaders, locationHeaders;
    int unit = 0, dataSetFirst = 0, dataSetSecond = 0, keptWidth = 0, locationFirst = 0;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("switch the column sets", Check([&] {
                      unit = dialog.m_List.GetClientRect().Width() / 12;
                      // A third column of the frame's own goes when another set is applied.
                      dialog.m_List.InsertColumn(2, "Extra", LVCFMT_LEFT, 40);
                      dialog.SetDataSetColumns();
                      dataSetHeaders = picktest::ListHeaders(dialog.m_List);
                      dataSetFirst = dialog.m_List.GetColumnWidth(0);
                      dataSetSecond = dialog.m_List.GetColumnWidth(1);
                      // The set already shown is left as it is, widths the user changed included.
                      dialog.m_List.SetColumnWidth(0, 33);
                      dialog.SetDataSetColumns();
                      keptWidth = dialog.m_List.GetColumnWidth(0);
                      dialog.SetLocationColumns();
                      locationHeaders = picktest::ListHeaders(dialog.m_List);
                      locationFirst = dialog.m_List.GetColumnWidth(0);
                  }));
    });
    ASSERT_GT(unit, 10);
    EXPECT_EQ(dataSetHeaders, (Texts{"Data Set", "Comment"}));
    EXPECT_EQ(dataSetFirst, static_cast<int>(unit * 7.5));
    EXPECT_EQ(dataSetSecond, unit * 10);
    EXPECT_EQ(keptWidth, 33);
    EXPECT_EQ(locationHeaders, (Texts{"ID", "Name"}));
    EXPECT_EQ(locationFirst, unit * 5);
}

TEST_F(PickDlgList, AnItemsRowIsBroughtWhollyIntoViewByItsId) {
    // One zone with more locations than the list shows at once.
    std::vector<std::string> ids;
    for (int number = 1; number <= 80; ++number) {
        char id[8] = {};
        wsprintfA(id, "NRTH%03d", number);
        ids.push_back(id);
    }
    std::vector<LocationRow> locations;
    for (const std::string& id : ids) locations.push_back({id.c_str(), "Somewhere", 1, 0});
    BuildSite({{"NRTH", "North"}}, locations);
    SpyPickDlg dialog(kZonesThenLocations, images_.get());

    int rows = 0, perPage = 0, farRow = -1, nextRow = -1, secondRow = -1;
    bool farBefore = true, farAfter = false, nextAfter = false, secondAfter = false;
    int topAfterPrefix = -1, topBeforePrefix = -2, topAfterNone = -1, topBeforeNone = -2;
    auto rowOf = [&](const char* id) {
        for (int row = 0; row < dialog.m_List.GetItemCount(); ++row) {
            if (dialog.m_List.GetItemText(row, 0) == id) return row;
        }
        return -1;
    };
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("choose the zone", Check([&] { dialog.ChooseBelow({"Zones and Locations", "NRTH  :  North"}); }));
        user.Then("show rows", Check([&] {
                      rows = dialog.m_List.GetItemCount();
                      perPage = dialog.m_List.GetCountPerPage();
                      dialog.m_List.EnsureVisible(0, FALSE);
                      farRow = rowOf("070");
                      farBefore = FullyVisible(dialog.m_List, farRow);
                      dialog.ShowListRowOf("070");
                      farAfter = FullyVisible(dialog.m_List, farRow);

                      // The row just below the page (at most partly shown) is brought wholly in.
                      dialog.m_List.EnsureVisible(0, FALSE);
                      nextRow = dialog.m_List.GetTopIndex() + perPage;
                      dialog.ShowListRowOf(dialog.m_List.GetItemText(nextRow, 0));
                      nextAfter = FullyVisible(dialog.m_List, nextRow);

                      // The second text is looked for as well; the first need not match.
                      dialog.m_List.EnsureVisible(0, FALSE);
                      secondRow = rowOf("055");
                      dialog.ShowListRowOf("999", "055");
                      secondAfter = FullyVisible(dialog.m_List, secondRow);

                      // Only a whole ID matches: a prefix or an unknown ID moves nothing.
                      dialog.m_List.EnsureVisible(0, FALSE);
                      topBeforePrefix = dialog.m_List.GetTopIndex();
                      dialog.ShowListRowOf("07");
                      topAfterPrefix = dialog.m_List.GetTopIndex();
                      topBeforeNone = dialog.m_List.GetTopIndex();
                      dialog.ShowListRowOf("999", "998");
                      topAfterNone = dialog.m_List.GetTopIndex();
                  }));
    });
    ASSERT_EQ(rows, 80);
    ASSERT_GT(perPage, 0);
    ASSERT_LT(perPage, 60);
    ASSERT_GE(farRow, 0);
    EXPECT_FALSE(farBefore);
    EXPECT_TRUE(farAfter);
    EXPECT_TRUE(nextAfter);
    ASSERT_GE(secondRow, 0);
    EXPECT_TRUE(secondAfter);
    EXPECT_EQ(topAfterPrefix, topBeforePrefix);
    EXPECT_EQ(topAfterNone, topBeforeNone);
}

}  // namespace
