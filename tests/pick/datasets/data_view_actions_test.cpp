// The data-set actions of the data view end to end: DorvaneDLLViewDataSelect on the test site,
// the scripted user choosing a set of NRTH001 and its action as a person would. The comment
// goes into the header of every part and channel of the set and the tree label and list row
// show it; a header that refuses it (held by another program, or hiding records behind a broken
// length) is reported and the label keeps the old comment, and one that a write was killed in
// takes it and checks out again. The channel swap exchanges the channel 1 and 2 files on disk
// and the location's sets are listed afresh; both actions do nothing without editing or right
// 1/4. Copy takes the set's files only, and onto a set of the same ID in the target it keeps the
// parts that set has and the source lacks. The properties dialog's Logger Parameters button hands
// the logger-parameter library the first present channel's header.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "pick/dialog/pick_messages.h"
#include "pick/helpers/remembered_placement.h"
#include "storage/hostside/user_rights.h"
#include "storage/recdb/record_file.h"
#include "tests/pick/actions/action_test_support.h"
#include "tests/pick/datasets/data_view_test_support.h"
#include "tests/pick/tools/tool_dlg_test_support.h"

namespace {

using namespace dataviewtest;
using namespace view_mode;
using testkit::ScriptedUser;

constexpr char kSetLabelHead[] = "A0001  02/03/2024     {01/03/2024-02/03/2024}";

// The comment record (4, 0) as a header holds it: 41 bytes, zero-filled.
std::string CommentRecord(const std::string& comment) {
    std::string payload = comment;
    payload.resize(41, '\0');
    return recordfile::Record(4, 0, payload);
}

// The rows of the pick list: column 0 and 1 of each row, "first|second".
std::vector<std::string> ListRows(HWND dialog) {
    const HWND list = GetDlgItem(dialog, IDC_PICK_LIST);
    const std::vector<tooltest::ListRow> first = tooltest::ListRows(list, 0);
    const std::vector<tooltest::ListRow> second = tooltest::ListRows(list, 1);
    std::vector<std::string> rows;
    for (size_t row = 0; row < first.size() && row < second.size(); ++row) {
        rows.push_back(first[row].text + "|" + second[row].text);
    }
    return rows;
}

// A step that reads the chosen set's label and the list rows once the pick is active again.
ScriptedUser& ReadLabelAndRows(ScriptedUser& user, std::string& label, std::vector<std::string>& rows) {
    return user.Then("the label and the row", [&label, &rows](HWND active) {
        if (!GetDlgItem(active, IDC_PICK_TREE)) return false;
        const HWND tree = GetDlgItem(active, IDC_PICK_TREE);
        label = ItemText(tree, Next(tree, nullptr, TVGN_CARET));
        rows = ListRows(active);
        return true;
    });
}

// Column 0 of the first chosen row of the pick list (empty without one).
std::string ChosenRow(HWND dialog) {
    const HWND list = GetDlgItem(dialog, IDC_PICK_LIST);
    const int row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (row < 0) return std::string();
    char text[128] = {};
    LVITEMA item{};
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

// The labels of the chosen location's sets (the chosen item is the location or one of its sets).
std::vector<std::string> SetLabels(HWND dialog) {
    const HWND tree = GetDlgItem(dialog, IDC_PICK_TREE);
    HTREEITEM location = Next(tree, nullptr, TVGN_CARET);
    if (ItemText(tree, location).rfind("001  :  ", 0) != 0) location = Next(tree, location, TVGN_PARENT);
    std::vector<std::string> labels;
    for (HTREEITEM set = Next(tree, location, TVGN_CHILD); set; set = Next(tree, set, TVGN_NEXT)) {
        labels.push_back(ItemText(tree, set));
    }
    return labels;
}

class DataViewActions : public DataView {
protected:
    void SetUp() override {
        DataView::SetUp();
        SetByte(HostSettings::kEditingAllowed, 1);
        folder_ = LocationFolder("NRTH", "001");
        datasettest::Header header;
        header.comment = "Alarm capture";
        PutFile(folder_, "A0001002.01H", datasettest::HeaderFile(header));  // a second part
        PutFile(folder_, "A0001001.01D", "samples of channel one");
        PutFile(folder_, "A0001001.02D", "samples of channel two");
        // Names of another set and of no set at all that a loose wildcard would also take.
        PutFile(folder_, "A00010.01H", "decoy");
        PutFile(folder_, "A0001001.01H.BAK", "decoy");
    }

    // One data view call; each opens in the settings' view (the tree view), not in the view the
    // call before it was left in.
    int Run(const std::function<void(ScriptedUser&)>& steps, const uint8_t* rights = nullptr) {
        ForgetRememberedPlacement();
        int tabs[3] = {1, 1, 1};
        return CallDataView(steps, kZonesLocationsDataSets, tabs, 0, rights);
    }
    std::string File(const std::string& name) const { return testkit::ReadFileBytes(folder_ + "\\" + name); }
    bool HoldsComment(const std::string& name, const std::string& comment) const {
        return File(name).find(CommentRecord(comment)) != std::string::npos;
    }
    // A rights table with right 1/4 taken away.
    static std::vector<uint8_t> WithoutDataFilesRight() {
        std::vector<uint8_t> rights(UserRights::kTableSize, 1);
        rights[1 * UserRights::kItemsPerGroup + 4] = 0;
        return rights;
    }

    std::string folder_;
};

TEST_F(DataViewActions, TheCommentGoesIntoEveryPartAndTheLabelAndRowShowIt) {
    std::string shownComment, label;
    std::vector<std::string> rows;
    const int result = Run([&](ScriptedUser& user) {
        ChooseDataSet(user, Dir());
        user.Click(IDC_PICK_TOOLS).ChooseMenuEntry(pick_cmd::kEditFileComment);
        user.Then("the comment dialog with the set's comment", [&](HWND active) {
            if (!GetDlgItem(active, IDC_UPDATE_NAME_TEXT)) return false;
            shownComment = ScriptedUser::WindowText(GetDlgItem(active, IDC_UPDATE_NAME_TEXT));
            return true;
        });
        user.Type(IDC_UPDATE_NAME_TEXT, "Pump test").Click(IDOK);
        ReadLabelAndRows(user, label, rows);
        user.CancelActive();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Opened(IDD_UPDATE_NAME));
    EXPECT_EQ(shownComment, "Alarm capture");
    EXPECT_EQ(label, std::string(kSetLabelHead) + "  :  Pump test");
    EXPECT_EQ(rows, std::vector<std::string>{std::string(kSetLabelHead) + "|Pump test"});
    for (const char* name : {"A0001001.01H", "A0001001.02H", "A0001002.01H"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(HoldsComment(name, "Pump test"));
        EXPECT_FALSE(HoldsComment(name, "Alarm capture"));
    }
    EXPECT_EQ(File("A00010.01H"), "decoy");
    EXPECT_EQ(File("A0001001.01H.BAK"), "decoy");
    EXPECT_TRUE(boxes_.empty());
}

// Channel 2's header as a write killed before its trailer left it (a record appended under the old
// trailer): the set lists with that channel unread, and the comment's write takes the header
// with every record kept, after which it checks out again.
TEST_F(DataViewActions, TheCommentMendsAHeaderAWriteWasKilledIn) {
    const std::string appended = recordfile::Record('A', 200, "appended");
    PutFile(folder_, "A0001001.02H", File("A0001001.02H") + appended);
    std::string label;
    std::vector<std::string> rows;
    bool chosen = false;
    Run([&](ScriptedUser& user) {
        user.ChooseTreeItem(LocationPath(Dir()), IDC_PICK_TREE);
        user.Then("choose the data set", [&chosen](HWND active) {
            const HWND tree = GetDlgItem(active, IDC_PICK_TREE);
            const HTREEITEM set = Next(tree, Next(tree, nullptr, TVGN_CARET), TVGN_CHILD);
            if (!set) return false;
            chosen = ItemText(tree, set).rfind("A0001 ", 0) == 0;
            SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(set));
            return true;
        });
        user.Click(IDC_PICK_TOOLS).ChooseMenuEntry(pick_cmd::kEditFileComment);
        user.Type(IDC_UPDATE_NAME_TEXT, "Pump test").Click(IDOK);
        ReadLabelAndRows(user, label, rows);
        user.CancelActive();
    });
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(Opened(IDD_UPDATE_NAME));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(label.size() > 14 && label.compare(label.size() - 14, 14, "  :  Pump test") == 0) << label;
    for (const char* name : {"A0001001.01H", "A0001001.02H", "A0001002.01H"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(HoldsComment(name, "Pump test"));
    }
    const std::string mended = File("A0001001.02H");
    EXPECT_NE(mended.find(appended), std::string::npos);
    EXPECT_EQ(
        CRecordFile::Verify(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(mended.data()), mended.size())),
        CRecordFile::kGood);
}

TEST_F(DataViewActions, ALockedHeaderIsReportedAndTheLabelKeepsTheOldComment) {
    const std::string locked = folder_ + "\\A0001001.02H";
    HANDLE lock = INVALID_HANDLE_VALUE;
    std::string label;
    std::vector<std::string> rows;
    Run([&](ScriptedUser& user) {
        ChooseDataSet(user, Dir());
        user.Click(IDC_PICK_TOOLS).ChooseMenuEntry(pick_cmd::kEditFileComment);
        user.Type(IDC_UPDATE_NAME_TEXT, "Pump test");
        // Another program holds channel 2's header while the comment is written.
        user.Then("lock a header", [&](HWND) {
            lock = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            return lock != INVALID_HANDLE_VALUE;
        });
        user.Click(IDOK).AnswerMessageBox(IDOK);
        ReadLabelAndRows(user, label, rows);
        user.CancelActive();
    });
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    CloseHandle(lock);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "Error");
    EXPECT_NE(boxes_[0].text.find(locked), std::string::npos) << boxes_[0].text;
    EXPECT_EQ(label, std::string(kSetLabelHead) + "  :  Alarm capture");
    EXPECT_EQ(rows, std::vector<std::string>{std::string(kSetLabelHead) + "|Alarm capture"});
    EXPECT_TRUE(HoldsComment("A0001001.02H", "Alarm capture"));
}

// Channel 2's header with a record running past its end under a trailer that holds, and inside
// that record a whole one that ends at the end of the file: a broken length hiding records, not a
// write cut short. The comment is refused there and says so; the header keeps every byte.
TEST_F(DataViewActions, AHeaderWhoseBrokenLengthHidesRecordsRefusesTheCommentAndKeepsEveryByte) {
    std::string damaged =
        File("A0001001.02H") + recordfile::Head(2, 0, 500) + "ab" + recordfile::Record(6, 128, std::string(32, 'e'));
    recordfile::FixTrailer(damaged);
    PutFile(folder_, "A0001001.02H", damaged);
    std::string label;
    std::vector<std::string> rows;
    Run([&](ScriptedUser& user) {
        ChooseDataSet(user, Dir());
        user.Click(IDC_PICK_TOOLS).ChooseMenuEntry(pick_cmd::kEditFileComment);
        user.Type(IDC_UPDATE_NAME_TEXT, "Pump test").Click(IDOK).AnswerMessageBox(IDOK);
        ReadLabelAndRows(user, label, rows);
        user.CancelActive();
    });
    EXPECT_TRUE(Opened(IDD_UPDATE_NAME));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "Error");
    EXPECT_NE(boxes_[0].text.find(folder_ + "\\A0001001.02H"), std::string::npos) << boxes_[0].text;
    EXPECT_EQ(label, std::string(kSetLabelHead) + "  :  Alarm capture");
    EXPECT_EQ(File("A0001001.02H"), damaged);
}

TEST_F(DataViewActions, TheSwapExchangesTheChannelFilesAndListsTheSetsAfresh) {
    const std::string header1 = File("A0001001.01H");
    // Channel 2 ends earlier: the set's label stays, its bytes differ.
    datasettest::Header shorter;
    shorter.comment = "Alarm capture";
    shorter.count = 100;
    const std::string header2 = datasettest::HeaderFile(shorter);
    ASSERT_TRUE(testkit::WriteFileBytes(folder_ + "\\A0001001.02H", header2));
    const struct {
        const char* name;
        int answer;
        bool swapped;
    } cases[] = {{"OK swaps", IDOK, true}, {"Cancel leaves all", IDCANCEL, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> labels, rows;
        std::string chosen;
        Run([&](ScriptedUser& user) {
            ChooseDataSet(user, Dir());
            // A set that appears after the location was listed: only a fresh listing shows it.
            user.Then("a set arrives", [&](HWND) {
                return testkit::WriteFileBytes(folder_ + "\\A0002001.01H",
                                               datasettest::HeaderFile(datasettest::Header{}));
            });
            user.SendCommand(pick_cmd::kSwapChannels);
            user.Then("the swap dialog",
                      [](HWND active) { return ScriptedUser::WindowText(active) == "Swap Data Channels"; });
            if (c.answer == IDOK) {
                user.Click(IDOK);
            } else {
                user.CancelActive();
            }
            user.Then("the location's sets", [&](HWND active) {
                if (!GetDlgItem(active, IDC_PICK_TREE)) return false;
                labels = SetLabels(active);
                rows = ListRows(active);
                chosen = ChosenRow(active);
                return true;
            });
            user.CancelActive();
        });
        EXPECT_TRUE(Opened(IDD_SWAP_CHANNELS));
        EXPECT_EQ(File("A0001001.01H"), c.swapped ? header2 : header1);
        EXPECT_EQ(File("A0001001.02H"), c.swapped ? header1 : header2);
        EXPECT_EQ(File("A0001001.01D"), c.swapped ? "samples of channel two" : "samples of channel one");
        EXPECT_EQ(File("A0001001.02D"), c.swapped ? "samples of channel one" : "samples of channel two");
        // Swapped: listed afresh, with the set that arrived; cancelled: nothing was read again.
        const bool arrivedShown = std::any_of(labels.begin(), labels.end(),
                                              [](const std::string& label) { return label.rfind("A0002", 0) == 0; });
        EXPECT_EQ(arrivedShown, c.swapped);
        EXPECT_EQ(labels.size(), c.swapped ? 2u : 1u);
        EXPECT_EQ(rows.size(), labels.size());
        // The set stays chosen.
        EXPECT_EQ(chosen, kSetLabelHead);
        EXPECT_TRUE(boxes_.empty());
        // The next round starts from the files as they were.
        ASSERT_TRUE(testkit::WriteFileBytes(folder_ + "\\A0001001.01H", header1));
        ASSERT_TRUE(testkit::WriteFileBytes(folder_ + "\\A0001001.02H", header2));
        ASSERT_TRUE(testkit::WriteFileBytes(folder_ + "\\A0001001.01D", "samples of channel one"));
        ASSERT_TRUE(testkit::WriteFileBytes(folder_ + "\\A0001001.02D", "samples of channel two"));
        // The arrived set's channel 1 became channel 2 in the swap.
        ASSERT_TRUE(DeleteFileA((folder_ + (c.swapped ? "\\A0002001.02H" : "\\A0002001.01H")).c_str()));
    }
}

TEST_F(DataViewActions, CommentAndSwapNeedEditingAndRightOneFour) {
    const std::vector<uint8_t> denied = WithoutDataFilesRight();
    const struct {
        const char* name;
        uint8_t editing;
        const uint8_t* rights;
        bool opens;
    } cases[] = {
        {"allowed", 1, nullptr, true},
        {"editing off", 0, nullptr, false},
        {"right 1/4 denied", 1, denied.data(), false},
    };
    const struct {
        UINT command;
        UINT dialog;
    } actions[] = {{pick_cmd::kEditFileComment, IDD_UPDATE_NAME}, {pick_cmd::kSwapChannels, IDD_SWAP_CHANNELS}};
    const std::string before = testkit::ReadFileBytes(folder_ + "\\A0001001.01H");
    for (const auto& action : actions) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(action.command));
            SetByte(HostSettings::kEditingAllowed, c.editing);
            Run(
                [&](ScriptedUser& user) {
                    ChooseDataSet(user, Dir());
                    // In the details view a right-click chooses the set's row (and opens the
                    // data-file menu while editing is on).
                    user.SendCommand(pick_cmd::kDetailsView);
                    user.RightClickListRow(0, IDC_PICK_LIST);
                    if (c.editing) user.CancelActive();
                    user.SendCommand(action.command);
                    if (c.opens) {
                        user.Then("the action's dialog", [&](HWND active) {
                            return !GetDlgItem(active, IDC_PICK_TREE) && !ScriptedUser::IsMenu(active);
                        });
                        user.CancelActive();
                    }
                    user.CancelActive();
                },
                c.rights);
            EXPECT_EQ(Opened(action.dialog), c.opens);
            EXPECT_EQ(File("A0001001.01H"), before);
            EXPECT_TRUE(HoldsComment("A0001001.02H", "Alarm capture"));
            EXPECT_TRUE(boxes_.empty());
        }
    }
}

TEST_F(DataViewActions, CopyFromTheToolsMenuTakesTheSetsFilesOnly) {
    const std::string target = PathOf("copy");
    Run([&](ScriptedUser& user) {
        ChooseDataSet(user, Dir());
        user.Click(IDC_PICK_TOOLS).ChooseMenuEntry(pick_cmd::kCopyDataFiles);
        user.Type(IDC_COPY_FOLDER, target).Click(IDOK);
        user.CancelActive();
    });
    EXPECT_TRUE(Opened(IDD_COPY_DATA));
    const std::string copied = target + "\\RNRTH___\\RNRTH001\\";
    for (const char* name : {"A0001001.01H", "A0001001.02H", "A0001002.01H", "A0001001.01D", "A0001001.02D"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(testkit::ReadFileBytes(copied + name), File(name));
    }
    EXPECT_FALSE(testkit::PathExists(copied + "A00010.01H"));
    EXPECT_FALSE(testkit::PathExists(copied + "A0001001.01H.BAK"));
    EXPECT_TRUE(boxes_.empty());
}

// The target folder holds M0003 with a part 004 (with its own comment) that the source's M0003
// lacks: the copy puts the source's part 001 in place of the target's and leaves part 004 as it
// was, with nothing asked and nothing reported.
TEST_F(DataViewActions, CopyOntoASetOfItsIdKeepsThePartsTheSourceLacks) {
    datasettest::Header header;
    header.comment = "Source run";
    PutFile(folder_, "M0003001.01H", datasettest::HeaderFile(header));
    PutFile(folder_, "M0003001.01D", "samples of the source's part one");
    const std::string target = PathOf("copy");
    const std::string copied = target + "\\RNRTH___\\RNRTH001";
    header.comment = "Target's first run";
    PutFile(copied, "M0003001.01H", datasettest::HeaderFile(header));
    PutFile(copied, "M0003001.01D", "samples of the target's part one");
    header.comment = "Part four's own";
    PutFile(copied, "M0003004.01H", datasettest::HeaderFile(header));
    PutFile(copied, "M0003004.01D", "samples of the target's part four");
    std::map<std::string, std::string> before = testkit::EntryStates(copied);

    Run([&](ScriptedUser& user) {
        ChooseSet(user, Dir(), "M0003");
        user.Click(IDC_PICK_TOOLS).ChooseMenuEntry(pick_cmd::kCopyDataFiles);
        user.Type(IDC_COPY_FOLDER, target).Click(IDOK);
        user.CancelActive();
    });
    EXPECT_TRUE(Opened(IDD_COPY_DATA));
    EXPECT_TRUE(boxes_.empty());
    for (const char* name : {"M0003001.01H", "M0003001.01D"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(testkit::ReadFileBytes(copied + "\\" + name), File(name));
    }
    std::map<std::string, std::string> after = testkit::EntryStates(copied);
    for (const char* name : {"M0003001.01H", "M0003001.01D"}) {
        before.erase(name);
        after.erase(name);
    }
    EXPECT_EQ(2u, before.size());
    EXPECT_EQ(before, after);
    EXPECT_NE(std::string::npos,
              testkit::ReadFileBytes(copied + "\\M0003004.01H").find(CommentRecord("Part four's own")));
}

class DataViewParameters : public DataViewActions {
protected:
    void SetUp() override {
        DataViewActions::SetUp();
        siblings_ = Dir() + "\\siblings";
        ASSERT_TRUE(CreateDirectoryA(siblings_.c_str(), nullptr));
        SetEnvironmentVariableA(kStandInFolderVariable, siblings_.c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableA(kStandInFolderVariable, nullptr);
        DataViewActions::TearDown();
    }
    std::vector<std::string> Calls() const { return picktest::StandInCalls(siblings_); }

    std::string siblings_;
    ScopedSiblingFolders folders_{{picktest::SiblingsDir()}};
};

TEST_F(DataViewParameters, LoggerParametersGetTheFirstPresentChannelsHeader) {
    // A0003 has no channel 1: its first present channel is 2.
    datasettest::Header header;
    header.comment = "No channel one";
    const std::string folder = LocationFolder("NRTH", "001");
    PutFile(folder, "A0003001.02H", datasettest::HeaderFile(header));
    PutFile(folder, "A0003001.03H", datasettest::HeaderFile(header));
    Run([&](ScriptedUser& user) {
        ChooseSet(user, Dir(), "A0003");
        user.SendCommand(pick_cmd::kDataFileProperties);
        user.Click(IDC_PROPERTIES_PARAMETERS);
        user.Then("back in the properties",
                  [](HWND active) { return GetDlgItem(active, IDC_PROPERTIES_LIST) != nullptr; });
        user.CancelActive().CancelActive();
    });
    EXPECT_TRUE(Opened(IDD_DATA_FILE_PROPERTIES));
    const std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    std::string quoted;
    for (char c : folder + "\\A0003001.02H") quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    EXPECT_EQ(calls[0].rfind("WelvorDisplayParamsFromDataHeaderFile |", 0), 0u) << calls[0];
    EXPECT_NE(calls[0].find(" header=\"" + quoted + "\" "), std::string::npos) << calls[0];
}

}  // namespace
