// The data sets under a location item in the two data-set modes: labels, icons (damaged ones
// with the check switch on) and item data on a site built in a temporary folder; a location
// is filled once, also when it has no data set; and the list shows the data-set columns.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "pick/dialog/view_mode.h"
#include "resources/resource_ids.h"
#include "tests/pick/tools/data_period_test_support.h"
#include "tests/storage/datasets/data_set_test_support.h"

namespace {

using namespace view_mode;
using datasettest::Header;
using datasettest::HeaderFile;
using datasettest::Time;
using testkit::ScriptedUser;

// A pick dialog of the library's own data-set lists (no variant), with the check switch given.
class DataSetPickDlg : public CPickDlg {
public:
    // Forwards to CPickDlg with the tree view and no variant; countSamples, the check switch, is
    // the last argument.
    DataSetPickDlg(int32_t mode, CImageList* images, int countSamples)
        : CPickDlg(mode, pick_view::kTree, images, nullptr, 0, nullptr, 1, 0, countSamples) {}
    // Returns 1 whatever it is given and stores nothing, so a pick made during a test leaves no
    // trace elsewhere.
    int StoreResult(const char*, const char*, const char*, const char*, const char*, const char*, HTREEITEM,
                    int) override {
        return 1;
    }
};

class DataSetTree : public datatest::DataDialogFixture {
protected:
    void SetUp() override {
        DataDialogFixture::SetUp();
        // The date style is set before any dialog is built; the expected labels below use this
        // style.
        SetByte(HostSettings::kDateStyle, 3);
        // All the header and sample files go into the folder of location NRTH/001. The two A0001
        // headers share a comment but differ in count, and the M0002 header uses a 16-bit interval
        // and a start time instead of an interval in seconds.
        const std::string folder = LocationFolder("NRTH", "001");
        Header alarm;
        alarm.comment = "Alarm capture";
        PutFile(folder, "A0001001.01H", HeaderFile(alarm));
        Header longer = alarm;
        longer.count = 100;  // a channel whose count differs: damaged when checked
        PutFile(folder, "A0001001.02H", HeaderFile(longer));
        Header milli;
        milli.intervalSeconds.reset();
        milli.interval16 = 100;
        milli.start = Time{5, 30, 10, 4, 3, 24};
        milli.count = 600;
        milli.comment = "Surge";
        PutFile(folder, "M0002001.01H", HeaderFile(milli));
        PutFile(folder, "M0002001.01D", datasettest::SampleFile(4, 600, 2));
        PutFile(folder, "A0001001.00H", HeaderFile(alarm));  // no channel: skipped
    }

    // The children of a location item as "label [image data]" once the item is filled.
    std::vector<std::string> Fill(int32_t mode, int countSamples, const std::vector<std::string>& path) {
        // A new dialog is built for each call, so no filled items carry over between calls.
        DataSetPickDlg dialog(mode, images_.get(), countSamples);
        std::vector<std::string> lines;
        Run(dialog, [&](ScriptedUser& user) {
            user.Then("fill the location", [&](HWND) {
                HTREEITEM item = dialog.m_Tree.GetRootItem();
                // Each path text is looked for among the children of the item reached so far, by
                // exact label. ExpandNode fills that item, which the next step needs before it can
                // see the item's children.
                for (const std::string& text : path) {
                    item = dialog.m_Tree.GetChildItem(item);
                    while (item && dialog.m_Tree.GetItemText(item).str() != text)
                        item = dialog.m_Tree.GetNextSiblingItem(item);
                    // A missing item is recorded as a failure and the walk stops with lines still
                    // empty, so the caller's comparison fails as well.
                    if (!item) {
                        ADD_FAILURE() << "no item " << text;
                        return true;
                    }
                    dialog.ExpandNode(item);
                }
                for (HTREEITEM child = dialog.m_Tree.GetChildItem(item); child;
                     child = dialog.m_Tree.GetNextSiblingItem(child)) {
                    int image = 0, selected = 0;
                    dialog.m_Tree.GetItemImage(child, image, selected);
                    lines.push_back(dialog.m_Tree.GetItemText(child).str() + " [" + std::to_string(image) + " " +
                                    std::to_string(dialog.m_Tree.GetItemData(child)) + "]");
                }
                // Reads the header of list column 0 into a 64-byte buffer to show that the list
                // now has data-set columns.
                char header[64] = {};
                LVCOLUMNA column{};
                column.mask = LVCF_TEXT;
                column.pszText = header;
                column.cchTextMax = sizeof header;
                EXPECT_TRUE(dialog.m_List.GetColumn(0, &column));
                EXPECT_STREQ(header, "Data Set");
                return true;
            });
        });
        return lines;
    }
};

TEST_F(DataSetTree, LabelsIconsAndDataInBothModes) {
    struct Case {
        int32_t mode;
        std::vector<std::string> path;
        int data;
    };
    const Case cases[] = {
        {kZonesLocationsDataSets, {"Zones, Locations and Data Sets", "NRTH  :  North", "001  :  Alpha"}, 1795},
        {kLocationsDataSets, {"Locations and Data Sets", "NRTH001  :  Alpha"}, 2050},
    };
    for (const Case& c : cases) {
        // The zones case runs first, while the setting is still off. Once set, the setting stays
        // on for the rest of the test, so the order of the cases matters.
        if (c.mode == kLocationsDataSets) SetByte(HostSettings::kZonesNotInUse, 1);
        const std::string data = " " + std::to_string(c.data) + "]";
        EXPECT_EQ(
            Fill(c.mode, 0, c.path),
            (std::vector<std::string>{"M0002  02/03/2024     {04/03/2024-10:30:05}  :  Surge [21" + data,
                                      "A0001  02/03/2024     {01/03/2024-02/03/2024}  :  Alarm capture [20" + data}))
            << c.mode;
    }
}

// With the check switch on, the A0001 set, whose second channel has a different count, gets image
// 114 instead of 20, while M0002 keeps image 21.
TEST_F(DataSetTree, TheCheckSwitchMarksDamagedSets) {
    const std::vector<std::string> lines =
        Fill(kZonesLocationsDataSets, 1, {"Zones, Locations and Data Sets", "NRTH  :  North", "001  :  Alpha"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("[21 1795]"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("[114 1795]"), std::string::npos) << lines[1];
}

// Bravo's folder has no data set when it is first chosen. The file written afterwards must not
// appear after the selection moves to Alpha and back, because Bravo is not filled a second time.
TEST_F(DataSetTree, ALocationWithoutDataSetsIsFilledOnce) {
    DataSetPickDlg dialog(kZonesLocationsDataSets, images_.get(), 0);
    Run(dialog, [&](ScriptedUser& user) {
        user.ChooseTreeItem(Dir() + "/Zones, Locations and Data Sets/NRTH  :  North/002  :  Bravo", IDC_PICK_TREE);
        user.Then("no data sets; one appears on disk", [&](HWND) {
            HTREEITEM bravo = dialog.m_Tree.GetSelectedItem();
            EXPECT_EQ(dialog.m_Tree.GetChildItem(bravo), nullptr);
            PutFile(LocationFolder("NRTH", "002"), "A0009001.01H", HeaderFile(Header{}));
            return true;
        });
        user.ChooseTreeItem(Dir() + "/Zones, Locations and Data Sets/NRTH  :  North/001  :  Alpha", IDC_PICK_TREE);
        user.ChooseTreeItem(Dir() + "/Zones, Locations and Data Sets/NRTH  :  North/002  :  Bravo", IDC_PICK_TREE);
        user.Then("still filled from the first time", [&](HWND) {
            HTREEITEM bravo = dialog.m_Tree.GetSelectedItem();
            EXPECT_EQ(dialog.m_Tree.GetItemText(bravo), "002  :  Bravo");
            EXPECT_EQ(dialog.m_Tree.GetChildItem(bravo), nullptr);
            return true;
        });
    });
}

}  // namespace
