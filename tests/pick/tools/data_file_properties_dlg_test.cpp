// The data-file properties dialog driven by the scripted user: one column per present channel
// headed by the set ID and "Channel n", the rows, the time-adjust button never shown, Repair
// only for a repairable set (and Enter repairs nothing otherwise), a repair whose read-back
// check still finds damage keeping the damaged icon, a locked header reported with the dialog
// left open, a repair that finds nothing to write saying so with the dialog left open, and the
// parameters button handing the first present channel's header over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pick/tools/data_file_properties_dlg.h"
#include "pick/tools/data_file_properties_input.h"
#include "resources/resource_ids.h"
#include "storage/loggerdata/data_series.h"
#include "storage/recdb/record_file.h"
#include "tests/pick/tools/data_tools_test_support.h"
#include "tests/storage/datasets/data_set_test_support.h"

namespace {

using testkit::ScriptedUser;

constexpr LocalSeconds kStart = 1710498030;  // 15/03/24 10:20:30

class DataFilePropertiesDlg : public datatools::DataToolsFixture {
protected:
    // Set M0002 with channels 2 and 3: headers with a wrong count, samples of type 5.
    DataFilePropertiesInput Input(bool repairable) {
        for (int channel : {2, 3}) {
            const std::string header = folder_ + "\\M0002001.0" + std::to_string(channel) + "H";
            DeleteFileA(header.c_str());
            int32_t count = 1;
            RecordDescriptor a{'A', 0, &count, 4, 1};
            EXPECT_EQ(1, CRecordFile::WriteRecordList(header.c_str(), &a, false));
            const std::string samples = folder_ + "\\M0002001.0" + std::to_string(channel) + "D";
            DeleteFileA(samples.c_str());
            std::vector<uint8_t> bytes(400, 1);
            RecordDescriptor d{kDataRecordTag, 5, bytes.data(), 1, 400};
            EXPECT_EQ(1, CRecordFile::WriteRecordList(samples.c_str(), &d, false));
        }
        DataFilePropertiesInput input;
        input.setId = "M0002";
        input.folder = (folder_ + "\\").c_str();
        input.locationId = "NORT001";
        input.icon = 115;
        input.repairable = repairable;
        input.images = images_.get();
        for (int channel : {2, 3}) {
            ChannelProperties c;
            c.channel = channel;
            c.interval = 100;
            c.headerCount = 1;
            c.sampleCount = 100;
            input.properties.channels.push_back(c);
            input.repairs.push_back(ChannelRepair{channel, 5, kStart});
        }
        input.properties.milliseconds = true;
        return input;
    }
    int32_t HeaderCount(int channel) const {
        int32_t count = 0;
        const std::string header = folder_ + "\\M0002001.0" + std::to_string(channel) + "H";
        ReadRecord(header.c_str(), 'A', 0, &count, 4, 1, true);
        return count;
    }
};

// Repair, the message box answered, whether the dialog is still there then, and Cancel.
void RepairAnswerTheBoxThenCancel(ScriptedUser& user, bool& stillOpen) {
    user.Click(IDOK).AnswerMessageBox(IDOK);
    user.Then("still open", [&stillOpen](HWND active) {
        if (ScriptedUser::IsMessageBox(active)) return false;
        stillOpen = GetDlgItem(active, IDC_PROPERTIES_LIST) != nullptr;
        return true;
    });
    user.CancelActive();
}

bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

TEST_F(DataFilePropertiesDlg, ASetThatIsNotRepairableShowsItsRowsWithoutRepairAndEnterWritesNothing) {
    CDataFilePropertiesDlg dialog(Input(false));
    ScriptedUser user;
    std::vector<std::string> headers;
    std::string caption, intervalRow;
    bool repairShown = true, timeAdjustShown = true, parametersShown = false;
    user.Then("look", [&](HWND active) {
        caption = ScriptedUser::WindowText(active);
        headers = picktest::ListHeaders(dialog.m_List);
        repairShown = Visible(active, IDOK);
        timeAdjustShown = Visible(active, IDC_PROPERTIES_TIME_ADJUST);
        parametersShown = Visible(active, IDC_PROPERTIES_PARAMETERS);
        for (int row = 0; row < dialog.m_List.GetItemCount(); ++row) {
            if (dialog.m_List.GetItemText(row, 0) == "Interval") {
                intervalRow = std::string(dialog.m_List.GetItemText(row, 1).GetString()) + "|" +
                              dialog.m_List.GetItemText(row, 2).GetString();
            }
        }
        return true;
    });
    user.PressKey(VK_RETURN);
    user.CancelActive();
    EXPECT_EQ(IDCANCEL, datatools::RunScripted(dialog, user));
    EXPECT_EQ("Properties", caption);
    EXPECT_EQ((std::vector<std::string>{"M0002", "Channel 2", "Channel 3"}), headers);
    EXPECT_FALSE(repairShown);
    EXPECT_FALSE(timeAdjustShown);
    EXPECT_TRUE(parametersShown);
    EXPECT_EQ("10Hz|10Hz", intervalRow);
    EXPECT_EQ(1, HeaderCount(2));
    EXPECT_EQ(1, HeaderCount(3));
}

TEST_F(DataFilePropertiesDlg, ARepairWhoseCheckStillFindsDamageKeepsTheDamagedIcon) {
    DataFilePropertiesInput input = Input(true);
    int rechecks = 0;
    input.recheckIcon = [&] {
        ++rechecks;
        return 115;
    };
    CDataFilePropertiesDlg dialog(std::move(input));
    ScriptedUser user;
    bool timeAdjustShown = true;
    user.Then("look", [&](HWND active) {
        timeAdjustShown = Visible(active, IDC_PROPERTIES_TIME_ADJUST);
        return true;
    });
    user.Click(IDOK);
    EXPECT_EQ(IDOK, datatools::RunScripted(dialog, user));
    EXPECT_FALSE(timeAdjustShown);
    EXPECT_EQ(1, rechecks);
    EXPECT_EQ(115, dialog.ResultIcon());
    EXPECT_EQ(100, HeaderCount(2));
    EXPECT_EQ(100, HeaderCount(3));
}

// A set whose header a write was killed in (a record appended under the old trailer) lists as
// damaged with that channel unread; Repair takes the channel's sample type and start from the
// header's records, writes into it with every record kept, and the set checks out again.
TEST_F(DataFilePropertiesDlg, RepairMendsAHeaderAWriteWasKilledIn) {
    datasettest::Header header;
    header.sampleType = 5;
    header.count = 7;  // the samples say 100
    header.start = datasettest::Time{0, 20, 10, 15, 3, 24};
    const std::string appended = datasettest::Record('A', 200, "appended");
    const std::string path = folder_ + "\\M0003001.01H";
    ASSERT_TRUE(testkit::WriteFileBytes(path, datasettest::HeaderFile(header) + appended));
    ASSERT_TRUE(testkit::WriteFileBytes(folder_ + "\\M0003001.01D", datasettest::SampleFile(5, 100, 4)));
    const std::string folder = folder_ + "\\";
    std::unique_ptr<DataSetEntry> entry = ReadDataSetForProperties(folder.c_str(), "M0003");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->headerCount[0], -1);  // reads as damaged
    EXPECT_EQ(entry->icon, data_set_icon::kSecondsDamaged);
    ASSERT_TRUE(IsRepairableDataSet(*entry, folder.c_str()));
    DataFilePropertiesInput input = MakeDataFilePropertiesInput(*entry, folder.c_str(), "NORT001", true, images_.get());
    CDataFilePropertiesDlg dialog(std::move(input));
    ScriptedUser user;
    user.Click(IDOK);
    EXPECT_EQ(IDOK, datatools::RunScripted(dialog, user));
    int32_t count = 0;
    EXPECT_EQ(4, ReadRecord(path.c_str(), 'A', 0, &count, 4, 1, true));
    EXPECT_EQ(100, count);
    uint8_t start[6] = {};
    EXPECT_EQ(6, ReadRecord(path.c_str(), 'B', 0, start, 1, 6, true));
    EXPECT_EQ(std::string("\x00\x14\x0A\x0F\x03\x18", 6), std::string(reinterpret_cast<char*>(start), 6));
    EXPECT_NE(std::string::npos, testkit::ReadFileBytes(path).find(appended));
    EXPECT_EQ(data_set_icon::kSeconds, dialog.ResultIcon());
}

TEST_F(DataFilePropertiesDlg, ALockedHeaderIsReportedAndTheDialogStaysOpen) {
    DataFilePropertiesInput input = Input(true);
    input.recheckIcon = [] { return 19; };
    CDataFilePropertiesDlg dialog(std::move(input));
    const std::string locked = folder_ + "\\M0002001.02H";
    const HANDLE handle = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    ScriptedUser user;
    bool stillOpen = false;
    RepairAnswerTheBoxThenCancel(user, stillOpen);
    EXPECT_EQ(IDCANCEL, datatools::RunScripted(dialog, user));
    CloseHandle(handle);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(1u, user.MessageBoxes().size());
    EXPECT_NE(std::string::npos, user.MessageBoxes()[0].text.find(locked));
    EXPECT_EQ(100, HeaderCount(3));
}

// No channel has samples of its sample type (the files hold type 5, the channels say type 3): the
// repair writes nothing, says so, and the dialog stays open with the set as it was.
TEST_F(DataFilePropertiesDlg, ARepairThatWritesNothingSaysSoAndTheDialogStaysOpen) {
    DataFilePropertiesInput input = Input(true);
    for (ChannelRepair& repair : input.repairs) repair.sampleType = 3;
    int rechecks = 0;
    input.recheckIcon = [&] {
        ++rechecks;
        return 19;
    };
    CDataFilePropertiesDlg dialog(std::move(input));
    const std::string before = testkit::ReadFileBytes(folder_ + "\\M0002001.02H");
    ScriptedUser user;
    bool stillOpen = false;
    RepairAnswerTheBoxThenCancel(user, stillOpen);
    EXPECT_EQ(IDCANCEL, datatools::RunScripted(dialog, user));
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(1u, user.MessageBoxes().size());
    EXPECT_EQ("Error", user.MessageBoxes()[0].caption);
    EXPECT_NE(std::string::npos, user.MessageBoxes()[0].text.find("THE DATA SET WAS NOT REPAIRED"));
    EXPECT_NE(std::string::npos, user.MessageBoxes()[0].text.find("no header was written"));
    EXPECT_EQ(0, rechecks);
    EXPECT_EQ(115, dialog.ResultIcon());
    EXPECT_EQ(before, testkit::ReadFileBytes(folder_ + "\\M0002001.02H"));
    EXPECT_EQ(1, HeaderCount(3));
}

TEST_F(DataFilePropertiesDlg, ParametersGetTheFirstPresentChannelsHeader) {
    DataFilePropertiesInput input = Input(false);
    std::vector<std::string> calls;
    input.showParameters = [&](CWnd* parent, CImageList* images, const char* path) {
        calls.push_back(std::string(path) + (parent && parent->m_hWnd ? " parent" : " none") +
                        (images ? " images" : " no images"));
    };
    CDataFilePropertiesDlg dialog(std::move(input));
    ScriptedUser user;
    user.Click(IDC_PROPERTIES_PARAMETERS).CancelActive();
    EXPECT_EQ(IDCANCEL, datatools::RunScripted(dialog, user));
    EXPECT_EQ(std::vector<std::string>{folder_ + "\\M0002001.02H parent images"}, calls);
}

}  // namespace
