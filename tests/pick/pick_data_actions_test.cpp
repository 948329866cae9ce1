// The data-set actions of the pick dialog, run from the data-set view (locations and data sets)
// with the scripted user as a menu would run them (their commands): properties of a damaged set
// with Repair, its icon from the fresh check, and without Repair when right 1/4 is denied;
// deleting only where deletion is offered, leaving the decoys and dropping the set's item;
// copying only while editing is on. The location items are filled by a stand-in that lists the
// folder's sets as the data view does.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "pick/dialog/pick_dlg.h"
#include "pick/dialog/view_mode.h"
#include "pick/entry/call_state.h"
#include "resources/resource_ids.h"
#include "storage/datasets/data_set_check.h"
#include "storage/hostside/user_rights.h"
#include "storage/locations/location_rules.h"
#include "storage/datasets/data_set_label.h"
#include "storage/datasets/data_set_listing.h"
#include "storage/loggerdata/data_series.h"
#include "storage/loggerdata/logger_time.h"
#include "storage/recdb/record_file.h"
#include "tests/pick/pick_dlg_test_support.h"
#include "tests/pick/tools/data_tools_test_support.h"
#include "tests/storage/locations/save_test_support.h"

namespace {

using testkit::ScriptedUser;

// These ids are posted as WM_COMMAND, just as the menu entries for properties, delete and copy
// would send them.
constexpr UINT kPropertiesCommand = 3000;
constexpr UINT kDeleteCommand = 5020;
constexpr UINT kCopyCommand = 5021;
// The location item's text: id and name joined by "  :  ", as SplitItemText expects.
constexpr char kLocation[] = "NRTH001  :  Alpha";

// A pick dialog of the data-set view whose location items list their sets as the data view
// does, with deletion offered or not.
class DataActionsPickDlg : public CPickDlg {
public:
    // The view mode is fixed to locations and data sets, with the details view. CanDeleteData
    // returns canDelete_ as given.
    DataActionsPickDlg(CImageList* images, int editing, int canDelete)
        : CPickDlg(view_mode::kLocationsDataSets, pick_view::kDetails, images, nullptr, editing, nullptr, 1, 0, 1),
          canDelete_(canDelete) {}

    int CanDeleteData() override { return canDelete_; }
    // The placeholder child is removed first, and a node that already has children is left as it
    // is, so expanding it again adds no duplicates. Each listed set is checked before it is
    // inserted, so its icon comes from a fresh check and serves as both the normal and the
    // selected image. The item's lParam carries the mode.
    void FillDataSetNode(HTREEITEM item, int mode) override {
        HTREEITEM first = m_Tree.GetChildItem(item);
        if (first && m_Tree.GetItemText(first) == kPlaceholderText) m_Tree.DeleteItem(first);
        if (m_Tree.GetChildItem(item)) return;
        CString id, name;
        SplitItemText(m_Tree.GetItemText(item), id, name);
        CString folder;
        DataLocationFolderPath(nullptr, nullptr, id, folder);
        for (const auto& entry : ListDataSets(folder, DataSetReadOptions{true})) {
            CheckDataSetEntry(*entry);
            m_Tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, DataSetLabel(*entry, 0),
                              entry->icon, entry->icon, 0, 0, static_cast<LPARAM>(mode), item, TVI_LAST);
        }
    }

    // Chooses and expands the location item (below the folder and mode items), as clicks on the
    // way would.
    HTREEITEM Open(HTREEITEM parent, const char* text, int depth) {
        // The search is depth first. Every item on the way is selected and expanded so that its
        // children get filled. At depth 0 only an item whose text matches is taken, and the first
        // match is returned.
        for (HTREEITEM item = parent ? m_Tree.GetChildItem(parent) : m_Tree.GetRootItem(); item;
             item = m_Tree.GetNextSiblingItem(item)) {
            if (depth == 0 && m_Tree.GetItemText(item) != text) continue;
            m_Tree.SelectItem(item);
            m_Tree.Expand(item, TVE_EXPAND);
            if (depth == 0) return item;
            if (HTREEITEM found = Open(item, text, depth - 1)) return found;
        }
        return nullptr;
    }
    // Depth 2 reaches the third level: the folder item, then the mode item, then the location.
    bool OpenLocation(const char* location) { return Open(nullptr, location, 2) != nullptr; }
    // Only the first child of the root is searched as the mode item. A set is matched on the first
    // five characters of its label, so "A0001" finds the row for set A0001.
    HTREEITEM Child(const char* location, const char* setId) {
        HTREEITEM root = m_Tree.GetRootItem();
        HTREEITEM mode = root ? m_Tree.GetChildItem(root) : nullptr;
        for (HTREEITEM l = mode ? m_Tree.GetChildItem(mode) : nullptr; l; l = m_Tree.GetNextSiblingItem(l)) {
            if (m_Tree.GetItemText(l) != location) continue;
            for (HTREEITEM s = m_Tree.GetChildItem(l); s; s = m_Tree.GetNextSiblingItem(s)) {
                if (m_Tree.GetItemText(s).Left(5) == setId) return s;
            }
        }
        return nullptr;
    }
    // Stays at -1 when GetItemImage fills nothing in.
    int Image(HTREEITEM item) {
        int image = -1, selected = -1;
        m_Tree.GetItemImage(item, image, selected);
        return image;
    }

private:
    int canDelete_;
};

class PickDataActions : public picktest::PickDlgFixture {
protected:
    // The site has one zone and one location, whose set folder must be newly made. Each channel is
    // written as a header file and a data file. The decoys are named like set files but do not
    // belong to any set.
    void SetUp() override {
        PickDlgFixture::SetUp();
        words_.With(datatools::kToolWords);
        BuildSite({{"NRTH", "North"}}, {{"NRTH001", "Alpha", 49, 0}});
        folder_ = Dir() + "\\RNRTH___\\RNRTH001";
        CString path(folder_.c_str());
        ASSERT_EQ(kFolderMade, MakeDirectoryPath(path));
        // A0001: channels 1 and 2, ten samples each, as the headers say. A0002: twenty samples
        // against ten in the header: damaged.
        WriteChannel("A0001", 1, 10, 20);
        WriteChannel("A0001", 2, 10, 20);
        WriteChannel("A0002", 1, 10, 40);
        // A0003: channel 1 as A0002, channel 2 holds no samples of its type: a repair cannot
        // mend it.
        WriteChannel("A0003", 1, 10, 40);
        WriteChannel("A0003", 2, 10, 40, 5);
        for (const char* name : {"A0001.01D", "A0001001.01D.BAK", "A00010.01H"}) {
            ASSERT_TRUE(testkit::WriteFileBytes(folder_ + "\\" + name, "decoy"));
        }
    }
    void TearDown() override {
        while (ExportNestingCount() > 0) EndExportCall();
        PickDlgFixture::TearDown();
    }

    void WriteChannel(const char* setId, int channel, int32_t headerCount, int sampleBytes, uint8_t sampleId = 4) {
        // Set A0001 on channel 1 gives the file names A0001001.01H and A0001001.01D.
        const std::string base = folder_ + "\\" + setId + "001.0" + std::to_string(channel);
        // Twenty data bytes give the ten samples of A0001 and forty give twenty, so sampleBytes of
        // 40 against a headerCount of 10 makes the set damaged.
        int32_t count = headerCount;
        uint8_t interval[3] = {0, 1, 0};         // one minute
        uint8_t start[6] = {0, 0, 8, 1, 2, 24};  // 01/02/24 08:00:00
        uint8_t type = 4;
        // The header records are chained through their last field, a → i → b → t. That writes the
        // count, the interval, the start and the type as one list.
        RecordDescriptor t{'A', 64, &type, 1, 1};
        RecordDescriptor b{'B', 0, start, 1, 6, 0, &t};
        RecordDescriptor i{'A', 31, interval, 1, 3, 0, &b};
        RecordDescriptor a{'A', 0, &count, 4, 1, 0, &i};
        ASSERT_EQ(1, CRecordFile::WriteRecordList((base + "H").c_str(), &a, false));
        std::vector<uint8_t> samples(static_cast<size_t>(sampleBytes), 7);
        // The data record's id defaults to 4, the same value as the header's type byte. The 5
        // passed for A0003 channel 2 therefore leaves no samples of its type.
        RecordDescriptor d{kDataRecordTag, sampleId, samples.data(), 1, sampleBytes};
        ASSERT_EQ(1, CRecordFile::WriteRecordList((base + "D").c_str(), &d, false));
    }
    // Reads the 4-byte count from record 'A' 0 of a header file. It stays 0 if the read finds
    // nothing.
    int32_t HeaderCount(const char* name) {
        int32_t count = 0;
        ReadRecord((folder_ + "\\" + name).c_str(), 'A', 0, &count, 4, 1, true);
        return count;
    }
    // Opens the location, chooses the set's row and sends the command as its menu entry would.
    static void ChooseSetAndCommand(ScriptedUser& user, DataActionsPickDlg& dialog, const char* setId, UINT command) {
        // The step gives up (returns false) unless the location opens and the set's row exists,
        // and only then selects the row.
        user.Then("open the location and choose the set", [&dialog, setId](HWND) {
            if (!dialog.OpenLocation(kLocation)) return false;
            HTREEITEM set = dialog.Child(kLocation, setId);
            if (!set) return false;
            dialog.m_Tree.SelectItem(set);
            return true;
        });
        user.Then("the command", [command](HWND active) {
            // The command is posted rather than sent, so this step returns before the command's
            // own modal dialog starts running.
            PostMessageA(active, WM_COMMAND, command, 0);
            return true;
        });
    }
    // True if any dialog shown during the run used the given template.
    static bool Opened(const ScriptedUser& user, UINT templateId) {
        for (const testkit::ShownDialog& dialog : user.Dialogs()) {
            if (dialog.templateId == templateId) return true;
        }
        return false;
    }

    std::string folder_;
};

// Both damaged sets show icon 114 before the repair, and both headers end with a count of 20. Only
// A0002 is really mended and gets icon 20. A0003 keeps 114 because its second channel still fails
// the check.
TEST_F(PickDataActions, PropertiesRepairADamagedSetAndItsIconFollowsTheFreshCheck) {
    const struct {
        const char* setId;
        int iconAfter;  // the mended set is no longer damaged; the other keeps its damaged icon
        int32_t firstCountAfter;
    } cases[] = {{"A0002", 20, 20}, {"A0003", 114, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setId);
        DataActionsPickDlg dialog(images_.get(), 1, 0);
        ScriptedUser user;
        int imageBefore = -1, imageAfter = -1, rowImageAfter = -1;
        bool repairShown = false;
        ChooseSetAndCommand(user, dialog, c.setId, kPropertiesCommand);
        user.Then("look at the properties", [&](HWND active) {
            if (!GetDlgItem(active, IDC_PROPERTIES_LIST)) return false;
            imageBefore = dialog.Image(dialog.Child(kLocation, c.setId));
            repairShown = IsWindowVisible(GetDlgItem(active, IDOK)) != FALSE;
            return true;
        });
        // IDOK is the properties dialog's Repair button, which the previous step found visible.
        user.Click(IDOK);
        user.Then("the set's icon", [&](HWND active) {
            if (GetDlgItem(active, IDC_PROPERTIES_LIST)) return false;
            const HTREEITEM set = dialog.Child(kLocation, c.setId);
            imageAfter = dialog.Image(set);
            // The list row whose item data is the set's tree item must show the same new icon as
            // the tree.
            for (int row = 0; row < dialog.m_List.GetItemCount(); ++row) {
                if (reinterpret_cast<HTREEITEM>(dialog.m_List.GetItemData(row)) == set) {
                    rowImageAfter = dialog.m_List.GetItemImage(row);
                }
            }
            return true;
        });
        user.CancelActive();
        datatools::RunScripted(dialog, user);
        EXPECT_TRUE(Opened(user, IDD_DATA_FILE_PROPERTIES));
        EXPECT_EQ(114, imageBefore);
        EXPECT_TRUE(repairShown);
        EXPECT_EQ(c.firstCountAfter, HeaderCount((std::string(c.setId) + "001.01H").c_str()));
        EXPECT_EQ(c.iconAfter, imageAfter);
        EXPECT_EQ(c.iconAfter, rowImageAfter);
    }
}

TEST_F(PickDataActions, WithoutRightOneFourThePropertiesOfferNoRepair) {
    // Every right is granted except item 4 of group 1, at index 1 * kItemsPerGroup + 4. The word
    // table is set again after BeginExportCall.
    uint8_t rights[UserRights::kTableSize];
    std::fill(std::begin(rights), std::end(rights), 1);
    rights[1 * UserRights::kItemsPerGroup + 4] = 0;
    BeginExportCall(rights, nullptr);
    SetCurrentWordTable(&words_.Table());
    DataActionsPickDlg dialog(images_.get(), 1, 0);
    ScriptedUser user;
    bool repairShown = true;
    ChooseSetAndCommand(user, dialog, "A0002", kPropertiesCommand);
    user.Then("look at the properties", [&](HWND active) {
        if (!GetDlgItem(active, IDC_PROPERTIES_LIST)) return false;
        repairShown = IsWindowVisible(GetDlgItem(active, IDOK)) != FALSE;
        return true;
    });
    // Return and the two cancels close whatever dialogs are still open. The header count staying
    // at 10 shows that no repair ran.
    user.PressKey(VK_RETURN).CancelActive().CancelActive();
    datatools::RunScripted(dialog, user);
    EXPECT_TRUE(Opened(user, IDD_DATA_FILE_PROPERTIES));
    EXPECT_FALSE(repairShown);
    EXPECT_EQ(10, HeaderCount("A0002001.01H"));
}

TEST_F(PickDataActions, DeleteOnlyWhereOfferedAndThenOnlyTheSetsFiles) {
    // With deletion refused no delete dialog opens and A0001's header survives. With it offered,
    // the confirmation and message box remove A0001's item while A0002's stays. The decoys survive
    // in both cases.
    for (int canDelete : {0, 1}) {
        SCOPED_TRACE(canDelete);
        DataActionsPickDlg dialog(images_.get(), 1, canDelete);
        ScriptedUser user;
        bool itemGone = false;
        ChooseSetAndCommand(user, dialog, "A0001", kDeleteCommand);
        if (canDelete) {
            user.Click(IDOK).AnswerMessageBox(IDOK);
            user.Then("the set's item is gone", [&](HWND active) {
                if (GetDlgItem(active, IDC_DELETE_LIST)) return false;
                itemGone = dialog.Child(kLocation, "A0001") == nullptr && dialog.Child(kLocation, "A0002") != nullptr;
                return true;
            });
        }
        user.CancelActive();
        datatools::RunScripted(dialog, user);
        EXPECT_EQ(canDelete != 0, Opened(user, IDD_DELETE_DATA));
        EXPECT_EQ(canDelete != 0, itemGone);
        // The folder listing is checked by name: the set's header against each decoy that only
        // looks like it.
        const std::string left = savetest::Listing(folder_);
        EXPECT_EQ(canDelete != 0, left.find("A0001001.01H") == std::string::npos) << left;
        EXPECT_NE(std::string::npos, left.find("A0001001.01D.BAK"));
        EXPECT_NE(std::string::npos, left.find("A0001.01D"));
        EXPECT_NE(std::string::npos, left.find("A00010.01H"));
    }
}

// With editing off no copy dialog opens. With editing on, the typed target must end up holding a
// copied header under the same two location folders, under either of two names.
TEST_F(PickDataActions, CopyOnlyWhileEditingIsOn) {
    const std::string target = PathOf("copy");
    for (int editing : {0, 1}) {
        SCOPED_TRACE(editing);
        DataActionsPickDlg dialog(images_.get(), editing, 0);
        ScriptedUser user;
        ChooseSetAndCommand(user, dialog, "A0001", kCopyCommand);
        if (editing) user.Type(IDC_COPY_FOLDER, target).Click(IDOK);
        user.CancelActive();
        datatools::RunScripted(dialog, user);
        EXPECT_EQ(editing != 0, Opened(user, IDD_COPY_DATA));
        EXPECT_EQ(editing != 0, testkit::PathExists(target + "\\RNRTH___\\RNRTH001\\A0001002.02H") ||
                                    testkit::PathExists(target + "\\RNRTH___\\RNRTH001\\A0001001.02H"));
    }
}

}  // namespace
