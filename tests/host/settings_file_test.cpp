// The host settings file: lines become bytes at the settings block's positions (checked by
// position here, independently of the key table), folders are resolved from the file's folder,
// bad lines are refused with their line, a written file reads back to the same block, and the
// host objects built from it point where the library looks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "host/host_objects.h"
#include "host/settings_file.h"
#include "storage/recdb/byte_image.h"
#include "testing/temp_folder.h"
#include "testing/temp_folder_test.h"

namespace {

// The fixture writes the settings file by its bare name but reads it through Path(), so the two
// refer to the same file only while the current directory is Dir().
class SettingsFile : public testkit::TempFolderTest {
protected:
    // Writes the text as the folder's settings file and reads it.
    bool Read(const std::string& text, std::string& error) {
        testkit::WriteFileBytes(kSettingsFileName, text);
        return ReadSettingsFile(Path(), *settings, options, error);
    }
    // The file's full path; every read error starts with it, so the error checks below search for
    // it.
    std::string Path() const { return folder + "\\" + kSettingsFileName; }
    // Byte, Field and Text read the settings block by absolute position rather than through the
    // key table, so a key that moves in the table shows up here as a failure.
    uint8_t Byte(size_t position) const { return settings->Image()[position]; }
    template <typename T>
    T Field(size_t position) const {
        return image::Get<T>(settings->Image(), position);
    }
    std::string Text(size_t position, size_t width = 200) const {
        return image::GetText(settings->Image(), position, width);
    }

    // The base SetUp must run first so that Dir() is ready before it is copied into folder.
    void SetUp() override {
        testkit::TempFolderTest::SetUp();
        folder = Dir();
    }

    std::string folder;
    // One block and one options object serve every read in a test; the empty-file check in
    // AWrittenFileReadsBack shows that a read clears the positions its file leaves unset.
    std::unique_ptr<HostSettings> settings = std::make_unique<HostSettings>();
    HostOptions options;
};

// The lines mix spacing styles ("  day-boundary=-5  ") to show that keys and values are trimmed,
// and "chosen-offices" mixes a comma and spaces as separators.
TEST_F(SettingsFile, PutsEachValueAtItsPositionInTheBlock) {
    std::string error;
    ASSERT_TRUE(
        Read("# comment\r\n"
             "date-style = 3\r\n"
             "zones-in-use = 0\r\n"
             "function-groups = 1\r\n"
             "  day-boundary=-5  \r\n"
             "ftp-host = ftp.example.net\r\n"
             "ftp-port = 2121\r\n"
             "initial-view = 2\r\n"
             "default-period-date = -86400\r\n"
             "chosen-offices = 0, 2 99\r\n"
             "first-prefix-letter = D\r\n"
             "proxy-address = 10.20.30.40\r\n"
             "proxy-port = 8080\r\n",
             error))
        << error;
    EXPECT_EQ(Byte(0), 3);
    EXPECT_EQ(Byte(30064), 1);  // zones not in use
    EXPECT_EQ(Byte(16318), 1);
    // -5 is stored as the byte 0xFB; the cast back to int8_t makes the comparison signed.
    EXPECT_EQ(static_cast<int8_t>(Byte(25183)), -5);
    EXPECT_EQ(Text(33583), "ftp.example.net");
    EXPECT_EQ(Field<int32_t>(34074), 2121);
    EXPECT_EQ(Field<uint16_t>(48054), 2);
    EXPECT_EQ(Field<int32_t>(48068), -86400);
    // Each listed office n sets byte 24378 + n to 1: offices 0, 2 and 99 are set, while office 1,
    // which is not listed, stays 0.
    EXPECT_EQ(Byte(24378 + 0), 1);
    EXPECT_EQ(Byte(24378 + 1), 0);
    EXPECT_EQ(Byte(24378 + 2), 1);
    EXPECT_EQ(Byte(24378 + 99), 1);
    EXPECT_EQ(Byte(25207), 'D');
    // The proxy address "%d.%d.%d.%d" is read from record bytes 8, 7, 6, 5.
    EXPECT_EQ(Byte(49753 + 8), 10);
    EXPECT_EQ(Byte(49753 + 7), 20);
    EXPECT_EQ(Byte(49753 + 6), 30);
    EXPECT_EQ(Byte(49753 + 5), 40);
    // The port occupies record bytes 1 to 4, just ahead of the address bytes 5 to 8.
    EXPECT_EQ(Field<int32_t>(49753 + 1), 8080);
    // The text form is rebuilt from the four reversed bytes, giving back exactly the address that
    // was written.
    EXPECT_STREQ(settings->Proxy().address, "10.20.30.40");
}

// A relative folder is joined to the file's folder and an absolute one is kept as written;
// "sub\..\mirror" collapses to folder\mirror.
TEST_F(SettingsFile, FoldersAreTakenFromTheFilesFolder) {
    std::string error;
    ASSERT_TRUE(
        Read("functions-folder = FUNCTION\r\nmaps-folder = C:\\maps\r\nmirror-folder = sub\\..\\mirror\r\n", error))
        << error;
    EXPECT_EQ(Text(1), folder);  // no data-folder line: the file's folder
    EXPECT_EQ(Text(16319), folder + "\\FUNCTION");
    EXPECT_EQ(Text(47694), "C:\\maps");
    EXPECT_EQ(Text(32132), folder + "\\mirror");

    // "." resolves to the folder itself, with no trailing "\." left behind.
    ASSERT_TRUE(Read("data-folder = .\r\n", error)) << error;
    EXPECT_EQ(Text(1), folder);
    ASSERT_TRUE(Read("data-folder = data\r\n", error)) << error;
    EXPECT_EQ(Text(1), folder + "\\data");
}

// Range cases sit just past their bounds: 256 for an unsigned byte, 128 for a signed byte, 2 for a
// flag, 21 characters for a 20-character field, office 100, and item 1000. 11/999 is accepted in
// HostObjectsPointWhereTheLibraryLooks, so 12/0 fails on the group.
TEST_F(SettingsFile, RefusesWhatDoesNotFitWithTheLine) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"zones = 1\r\n", ":1: unknown key 'zones'"},
        {"# c\r\ndate-style\r\n", ":2: expected key = value"},
        {"farsi-dates = 256\r\n", ":1: farsi-dates: expected a whole number from 0 to 255"},
        {"day-boundary = 128\r\n", ":1: day-boundary: expected a whole number from -128 to 127"},
        {"function-groups = 2\r\n", ":1: function-groups: expected a whole number from 0 to 1"},
        {"ftp-port = 80x\r\n", ":1: ftp-port: expected a whole number"},
        {"first-prefix-letter = DV\r\n", ":1: first-prefix-letter: expected one character"},
        {"ftp-root = 123456789012345678901\r\n", ":1: ftp-root: longer than the field's 20 characters"},
        {"chosen-offices = 1 100\r\n", ":1: chosen-offices: expected office numbers 0-99"},
        {"proxy-address = 1.2.3\r\n", ":1: proxy-address: expected an address a.b.c.d"},
        {"proxy-address = 1.2.3.256\r\n", ":1: proxy-address: expected an address a.b.c.d"},
        {"host-context = 1 2 3\r\n", ":1: host-context: expected five whole numbers"},
        {"denied-rights = 12/0\r\n", ":1: denied-rights: expected group/item pairs"},
        {"denied-rights = 1/1000\r\n", ":1: denied-rights: expected group/item pairs"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Read(c.text, error)) << c.text;
        // find is compared with npos rather than 0, so the error only has to contain the path, the
        // line number and the reason.
        EXPECT_NE(error.find(Path() + c.reason), std::string::npos) << c.text << " gave " << error;
    }
}

// WriteSettingsFile turns a key-to-value map into a file; reading that file back must give the
// same positions in the block and the same values in the host options.
TEST_F(SettingsFile, AWrittenFileReadsBackToTheSameBlock) {
    std::string error;
    const std::map<std::string, std::string> values = {
        {"data-folder", "."},         {"zones-in-use", "0"},         {"function-groups", "1"},
        {"functions-folder", "FUNC"}, {"default-period-days", "14"}, {"chosen-offices", "3 4"},
        {"new-location-text", "New"}, {"host-context", "1 2 3 4 5"}, {"denied-rights", "1/3 2/0"},
        {"load-stored-text", "1"},    {"config-folder", "cfg"},      {"siblings-folder", "stand-ins"},
    };
    ASSERT_TRUE(WriteSettingsFile(Path(), values, error)) << error;
    ASSERT_TRUE(ReadSettingsFile(Path(), *settings, options, error)) << error;
    EXPECT_EQ(Byte(30064), 1);
    EXPECT_EQ(Byte(16318), 1);
    EXPECT_EQ(Text(16319), folder + "\\FUNC");
    // default-period-days is stored at 48064, four bytes before the default-period-date field at
    // 48068 checked earlier.
    EXPECT_EQ(Field<int32_t>(48064), 14);
    EXPECT_EQ(Byte(24378 + 3), 1);
    EXPECT_EQ(Byte(24378 + 4), 1);
    EXPECT_EQ(Text(15097), "New");
    // Folders that live in the options rather than the block are also resolved from the file's
    // folder.
    EXPECT_EQ(options.configFolder, folder + "\\cfg");
    EXPECT_EQ(options.siblingsFolder, folder + "\\stand-ins");
    EXPECT_EQ(options.loadStoredText, 1);
    EXPECT_EQ(options.context[4], 5u);
    ASSERT_TRUE(options.rightsTable);
    // Denied rights keep the order they were written in; a "2/0" pair is accepted even though
    // "12/0" is refused.
    EXPECT_EQ(options.deniedRights, (std::vector<std::pair<int, int>>{{1, 3}, {2, 0}}));

    // Every key the file does not set keeps the neutral value: zones in use, nothing else set.
    ASSERT_TRUE(WriteSettingsFile(Path(), {}, error)) << error;
    ASSERT_TRUE(ReadSettingsFile(Path(), *settings, options, error)) << error;
    // The loop starts after the data-folder field, because that field is filled with the file's
    // folder even when no line sets it.
    for (size_t position = HostSettings::kDataFolder + HostSettings::kDataFolderWidth; position < HostSettings::kSize;
         ++position) {
        ASSERT_EQ(Byte(position), 0) << position;
    }
    EXPECT_FALSE(options.rightsTable);
}

// Load reads the settings file in the folder and builds the database image, which holds pointers
// at fixed offsets: 16 to the settings block, 20 to a second block, and 52 to the config folder
// string.
TEST_F(SettingsFile, HostObjectsPointWhereTheLibraryLooks) {
    testkit::WriteFileBytes(kSettingsFileName,
                            "function-groups = 1\r\nload-stored-text = 1\r\nconfig-folder = cfg\r\n"
                            "host-context = 7 0 0 0 9\r\ndenied-rights = 1/3 11/999\r\n");
    HostObjects host;
    std::string error;
    ASSERT_TRUE(host.Load(folder, error)) << error;
    const uint8_t* image = host.Database().Image();
    const auto* settingsBlock = image::Get<const uint8_t*>(image, 16);
    EXPECT_EQ(settingsBlock, host.Settings().Image());
    EXPECT_EQ(settingsBlock[16318], 1);
    const auto* aux = image::Get<const uint8_t*>(image, 20);
    ASSERT_NE(aux, nullptr);
    EXPECT_EQ(aux[479], 1);
    EXPECT_STREQ(image::Get<const char*>(image, 52), (folder + "\\cfg").c_str());
    EXPECT_NE(image::Get<const uint8_t*>(image, 56), nullptr);
    EXPECT_NE(image::Get<const uint8_t*>(image, 60), nullptr);
    EXPECT_EQ(host.Context().words[0], 7u);
    EXPECT_EQ(host.Context().words[4], 9u);
    const uint8_t* rights = host.Rights();
    ASSERT_NE(rights, nullptr);
    // The rights table is indexed group * 1000 + item, with 0 for denied and 1 for allowed: 1/3 is
    // index 1003 and 11/999 is index 11999, while the neighbour 1002 and entry 0 stay allowed.
    EXPECT_EQ(rights[1 * 1000 + 3], 0);
    EXPECT_EQ(rights[11 * 1000 + 999], 0);
    EXPECT_EQ(rights[1 * 1000 + 2], 1);
    EXPECT_EQ(rights[0], 1);

    // Without denied rights the host passes no table at all: everything is allowed.
    testkit::WriteFileBytes(kSettingsFileName, "denied-rights =\r\n");
    // The same HostObjects is loaded a second time; the new file has no config-folder line, so the
    // pointer at 52 becomes null as well.
    ASSERT_TRUE(host.Load(folder, error)) << error;
    EXPECT_EQ(host.Rights(), nullptr);
    EXPECT_EQ(image::Get<const char*>(host.Database().Image(), 52), nullptr);
}

// A file without a data-folder line takes its own folder as the data folder; when that folder
// is too long for the field the file is refused, not read with an empty data folder. A
// data-folder line anywhere in the file still sets the data folder.
TEST_F(SettingsFile, AFolderTooLongToBeTheDataFolderIsRefusedWithoutADataFolderLine) {
    std::string deep = folder;
    // Each pass adds 31 characters and creates that folder, so the loop stops at the first depth
    // more than 10 characters past the field's width.
    while (deep.size() < HostSettings::kDataFolderWidth + 10) {
        deep += "\\" + std::string(30, 'd');
        ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr)) << deep;
    }
    // The full file path must still fit within MAX_PATH so that the ANSI file calls can create and
    // read it.
    ASSERT_LT(deep.size() + 1 + std::strlen(kSettingsFileName), size_t{MAX_PATH});
    const std::string path = deep + "\\" + kSettingsFileName;
    std::string error;

    ASSERT_TRUE(testkit::WriteFileBytes(path, "date-style = 3\r\n"));
    EXPECT_FALSE(ReadSettingsFile(path, *settings, options, error));
    // No line caused this error, so there is no line number: the error starts with path + ":
    // data-folder".
    EXPECT_EQ(error.find(path + ": data-folder"), 0u) << error;
    EXPECT_NE(error.find("longer than the field's 142 characters"), std::string::npos) << error;

    // The data-folder line comes after date-style, yet it still replaces the too-long default, and
    // the rest of the file is read.
    ASSERT_TRUE(testkit::WriteFileBytes(path, "date-style = 3\r\ndata-folder = C:\\site\r\n"));
    ASSERT_TRUE(ReadSettingsFile(path, *settings, options, error)) << error;
    EXPECT_EQ(Text(HostSettings::kDataFolder), "C:\\site");
    EXPECT_EQ(Byte(0), 3);

    ASSERT_TRUE(testkit::WriteFileBytes(path, "data-folder =\r\n"));
    EXPECT_FALSE(ReadSettingsFile(path, *settings, options, error));
    EXPECT_EQ(error.find(path + ":1: data-folder: longer than"), 0u) << error;
}

TEST_F(SettingsFile, MissingFileIsReported) {
    std::string error;
    // none.ini is never created in the folder.
    EXPECT_FALSE(ReadSettingsFile(folder + "\\none.ini", *settings, options, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

}  // namespace
