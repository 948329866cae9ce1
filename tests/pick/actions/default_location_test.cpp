// Saving a location as the template for new locations: after the user agrees, the host's
// template buffers (and "defloctn.cfg") hold the location with exactly the per-location fields
// blanked, checked byte by byte against a table of offsets, and its setup read by its own ID.
#include <gtest/gtest.h>

#include <set>

#include "pick/dialog/pick_messages.h"
#include "storage/locations/location_defaults.h"
#include "storage/loggerdata/logger_setup.h"
#include "tests/pick/actions/action_test_support.h"

namespace picktest {
namespace {

using Lines = std::vector<std::string>;

// Each blanked range: its first byte, its length, and what it holds afterwards (0 unless given).
struct Blank {
    size_t offset;
    size_t length;
    const char* text = nullptr;  // the ID's "_______"
};

std::vector<Blank> BlankedFields() {
    std::vector<Blank> blanks = {
        {1, 8, "_______"}, {9, 1}, {78, 1}, {316, 1}, {5564, 1}, {12418, 1}, {5576, 4}, {5580, 4}, {6120, 40},
    };
    // All 16 channel blocks of 166 bytes from 2908: six texts and the value at 126.
    for (size_t channel = 0; channel < 16; ++channel) {
        const size_t block = 2908 + 166 * channel;
        for (size_t text : {0, 11, 22, 63, 74, 85}) blanks.push_back({block + text, 1});
        blanks.push_back({block + 126, 4});
    }
    return blanks;
}

class DefaultLocation : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        BuildSite(kSiteZones, {});
        // A location whose every byte is set, so that each blanked byte shows.
        LocationRecord record;
        for (size_t i = 0; i < LocationRecord::kSize; ++i) record.SetByte(i, static_cast<uint8_t>(0x41 + i % 26));
        record.SetLoggerType(56);
        record.SetId("NRTH001");
        record.SetName("Alpha");
        LocationDatabase locations;
        locations.OpenPlain(Dir().c_str(), kLocationDatabaseName);
        ASSERT_EQ(locations.WriteLocation(record, "NRTH001", "Alpha", false), kDatabaseOk);
        ASSERT_EQ(locations.ReadLocation("NRTH001", stored_), kDatabaseOk) << "the record as the dialog reads it";
        locations.Close();
        // Its setup file, with a head only this location has.
        const CString setupPath = LoggerSetupFilePath("NRTH001");
        ASSERT_FALSE(setupPath.IsEmpty());
        CString folder = setupPath.Left(setupPath.ReverseFind('\\'));
        MakeDirectoryPath(folder);
        uint8_t head[LoggerSetupRecord::kHeadSize];
        std::memset(head, 7, sizeof head);
        RecordDescriptor item{kSetupTag, kSetupHead, head, 1, sizeof head};
        ASSERT_EQ(CRecordFile::WriteRecordList(setupPath, &item, false), 1);
        host_.SetTemplateBuffers(templateLocation_.data(), templateSetup_.data());
        host_.SetConfigFolder(Dir().c_str());
    }

    // Saves the default through the location menu of NRTH001, answering the question.
    void SaveDefault(int answer) {
        ScopedExportCall call({}, words_);
        ActionPickDlg dialog(1280, images_.get(), 1, pick_view::kDetails);
        testkit::ScriptedUser user;
        user.Then("open the zone", Check([&] { dialog.OpenNode("Zones and Locations|NRTH  :  North"); }));
        user.RightClickListRow(0, IDC_PICK_LIST).ChooseMenuEntry(pick_cmd::kSaveAsDefaultLocation);
        user.AnswerMessageBox(answer);
        if (answer == IDOK) user.AnswerMessageBox(IDOK);
        user.CancelActive();
        dialog.DoModal();
        ExpectNoFailures(user);
        EXPECT_TRUE(user.Done());
        boxes_ = user.MessageBoxes();
    }

    LocationRecord stored_;
    std::vector<uint8_t> templateLocation_ = std::vector<uint8_t>(HostDatabase::kTemplateLocationSize, 0xEE);
    std::vector<uint8_t> templateSetup_ = std::vector<uint8_t>(HostDatabase::kTemplateSetupSize, 0xEE);
};

TEST_F(DefaultLocation, BlanksExactlyThePerLocationFieldsOfAllSixteenChannels) {
    SaveDefault(IDOK);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].text,
              "Save location NRTH001 as the default for new locations?\n\n"
              "Every new location then starts with its settings.");
    EXPECT_EQ(boxes_[0].caption, "Default Location");
    EXPECT_EQ(boxes_[0].icon, testkit::BoxIcon::Exclamation);
    EXPECT_EQ(boxes_[1].text, "The default location has been saved.");

    std::vector<uint8_t> expected(stored_.data(), stored_.data() + LocationRecord::kSize);
    std::set<size_t> blanked;
    for (const Blank& blank : BlankedFields()) {
        for (size_t i = 0; i < blank.length; ++i) {
            expected[blank.offset + i] = blank.text && i < std::strlen(blank.text) ? blank.text[i] : 0;
            // The fixture's record differs there, so a byte left unblanked shows.
            if (!blank.text) {
                ASSERT_NE(stored_.Byte(blank.offset + i), 0) << "byte " << blank.offset + i;
            }
            blanked.insert(blank.offset + i);
        }
    }
    for (size_t i = 0; i < LocationRecord::kSize; ++i) {
        ASSERT_EQ(templateLocation_[i], expected[i]) << "byte " << i << (blanked.count(i) ? " (blanked)" : " (kept)");
    }
    // The file holds the same template.
    LocationRecord fromFile;
    LoggerSetupRecord setupFromFile;
    OverlayDefaultLocationFile(fromFile, &setupFromFile);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), fromFile.data()));
    // The setup was read by the location's own ID.
    for (size_t i = 0; i < LoggerSetupRecord::kHeadSize; ++i) EXPECT_EQ(templateSetup_[i], 7) << "setup byte " << i;
}

TEST_F(DefaultLocation, CancelledQuestionSavesNothing) {
    SaveDefault(IDCANCEL);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(templateLocation_, std::vector<uint8_t>(HostDatabase::kTemplateLocationSize, 0xEE));
    EXPECT_EQ(GetFileAttributesA((*DefaultLocationFilePath(host_))), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DefaultLocation, AFailedSaveNamesTheFileInsteadOfClaimingSuccess) {
    // The template file's place is taken by a folder, so it cannot be written.
    ASSERT_TRUE(CreateDirectoryA((*DefaultLocationFilePath(host_)), nullptr));
    SaveDefault(IDOK);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].caption, "Error");
    EXPECT_EQ(boxes_[1].text,
              "The default location could not be saved in " + (*DefaultLocationFilePath(host_)).str() + ".");
}

TEST_F(DefaultLocation, AFolderTextTooLongToBeAFolderIsNamedAsSuch) {
    const std::string folder = Dir() + "\\" + std::string(HostDatabase::kConfigFolderWidth, 'd');
    host_.SetConfigFolder(folder.c_str());
    SaveDefault(IDOK);
    host_.SetConfigFolder(Dir().c_str());
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].caption, "Error");
    EXPECT_EQ(boxes_[1].text,
              "The default location could not be saved: the name of its folder is longer than 260 characters.");
    EXPECT_EQ(GetFileAttributesA((*DefaultLocationFilePath(host_))), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace picktest
