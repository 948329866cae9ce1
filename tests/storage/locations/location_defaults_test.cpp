// The defaults of a new location (checked against a record built here by literal position),
// the channel types and their option groups, and the template file "defloctn.cfg".
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "storage/locations/location_defaults.h"
#include "tests/storage/locations/location_test_support.h"
#include "tests/storage/recdb/record_file_builder.h"

namespace {

using CS = ChannelSettings;

template <typename T>
void Poke(std::vector<uint8_t>& image, size_t at, T value) {
    // Stores the value's bytes as they lie in memory, the way the record holds its numbers.
    std::memcpy(image.data() + at, &value, sizeof value);
}
void PokeText(std::vector<uint8_t>& image, size_t at, const std::string& text) {
    // Copies the text without a terminator; the zeros of the image around it end it.
    std::memcpy(image.data() + at, text.data(), text.size());
}

class Defaults : public loctest::LocationTest {
protected:
    void SetUp() override {
        LocationTest::SetUp();
        // Each setting made here turns up in the expected record. Byte 14854 goes to 0, byte 151
        // to 60, the text at 15097 to 5584, and bytes 25207 and 25208 to 12322 and 12323.
        SetByte(14854, 12);
        SetByte(151, 3);
        SetText(15097, "text for new sites");
        SetByte(25207, 'K');
        SetByte(25208, 'L');
    }

    // The whole expected record, by position.
    std::vector<uint8_t> Expected() const {
        // Every byte not set below is expected to be zero.
        std::vector<uint8_t> r(12476, 0);
        r[0] = 12;
        // The ID field of a new record is seven spaces.
        PokeText(r, 1, "       ");
        r[60] = 3;
        r[61] = 1;
        Poke<int32_t>(r, 62, 1);
        Poke<int32_t>(r, 66, 1);
        Poke<float>(r, 74, 1.0f);
        Poke<int32_t>(r, 112, kNextDue);
        Poke<int32_t>(r, 116, 86400);
        // Sixteen channels, laid out end to end: flags at 300 to 315, then 90-byte blocks from 348
        // ending at 1788. Sixteen 32-byte type texts start there and end at 2300, where the
        // 38-byte entries begin.
        for (int i = 0; i < 16; ++i) {
            r[static_cast<size_t>(300 + i)] = 1;
            const size_t block = 348 + 90 * static_cast<size_t>(i);
            r[block] = 1;
            Poke<float>(r, block + 2, 1.0f);
            // Channel 0 is type 2 with factor 0.1, the pair SetChannelType gives for type 2. The
            // others are type 0 with factor 1.0.
            r[block + 10] = i == 0 ? 2 : 0;
            Poke<float>(r, block + 12, i == 0 ? 0.1f : 1.0f);
            // The mode of the group at 60, which types 0 and 2 use, is 1.
            Poke<int32_t>(r, block + 62, 1);
            const size_t type = 1788 + 32 * static_cast<size_t>(i);
            PokeText(r, type, i == 0 ? loctest::kWord60 : loctest::kWord61);
            // The class stored behind each type text is 1 for kWord60 and 2 for kWord61.
            Poke<uint16_t>(r, type + 30, i == 0 ? 1 : 2);
            Poke<float>(r, 2300 + 38 * static_cast<size_t>(i) + 30, 1.0f);
        }
        PokeText(r, 5584, "text for new sites");
        Poke<int32_t>(r, 5856, 7200);
        Poke<int32_t>(r, 5860, 10800);
        Poke<uint16_t>(r, 11578, 1);
        Poke<uint16_t>(r, 11580, 1);
        r[12322] = 'K';
        r[12323] = 'L';
        Poke<int32_t>(r, 12332, 86400);
        Poke<int32_t>(r, 12404, 7);
        PokeText(r, 12457, "000");
        Poke<float>(r, 12460, 100.0f);
        PokeText(r, 12470, "01");
        return r;
    }
};

TEST_F(Defaults, NewRecordHoldsTheDefaultsAndZerosElsewhere) {
    LocationRecord record;
    // Filling with 0x5C makes any byte DefaultLocationRecord leaves unwritten differ from the
    // expected zeros.
    std::memset(record.data(), 0x5C, LocationRecord::kSize);
    DefaultLocationRecord(record);
    const std::vector<uint8_t> expected = Expected();
    // ASSERT stops at the first wrong byte and names its position.
    for (size_t p = 0; p < expected.size(); ++p) ASSERT_EQ(record.data()[p], expected[p]) << "byte " << p;
}

TEST_F(Defaults, TextsFromSettingsAndWordsAreCutToTheirFields) {
    // A 400-character free text and a 50-character word 60 both overflow their fields.
    SetText(15097, std::string(400, 'f'));
    const std::string longWord(50, 'w');
    words_.With(60, longWord.c_str());
    LocationRecord record;
    DefaultLocationRecord(record);
    // The free text is cut to 247 characters with a zero at 5584 + 247. The word is cut to 29
    // characters, which leaves the class at offset 30 of the type text untouched.
    EXPECT_EQ(std::string(record.FreeText()), std::string(247, 'f'));
    EXPECT_EQ(record.Byte(5584 + 247), 0);
    EXPECT_EQ(std::string(record.ChannelTypeText(0)), std::string(29, 'w'));
    EXPECT_EQ(record.ChannelClass(0), 1) << "the class behind the text is kept";
}

TEST(ChannelTypes, SetChannelTypeTable) {
    struct Case {
        int type;
        uint8_t storedType;
        size_t factorAt;
        float factor;
        size_t groupMode;  // the mode of the type's group after normalising: 1
    };
    // Types 2 to 6 keep their number and get their factor at 12, while 0 and the out-of-range 9
    // and -1 are stored as 0 with factor 1.0. Types 3 and 4 use the group at 56 with its mode at
    // 58; the rest use the group at 60 with its mode at 62.
    const Case cases[] = {
        {2, 2, 12, 0.1f, 62}, {3, 3, 12, 1600.0f, 58}, {4, 4, 12, 2000.0f, 58}, {5, 5, 12, 1.0f, 62},
        {6, 6, 12, 1.0f, 62}, {0, 0, 12, 1.0f, 62},    {9, 0, 12, 1.0f, 62},    {-1, 0, 12, 1.0f, 62},
    };
    for (const Case& c : cases) {
        uint8_t block[90];
        // 0x44 everywhere shows which bytes SetChannelType writes.
        std::memset(block, 0x44, sizeof block);
        SetChannelType(ChannelSettings(block), c.type);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(block[0], 1);
        EXPECT_EQ(block[10], c.storedType);
        float factor;
        std::memcpy(&factor, block + c.factorAt, 4);
        EXPECT_EQ(factor, c.factor);
        int32_t mode;
        std::memcpy(&mode, block + c.groupMode, 4);
        EXPECT_EQ(mode, 1) << "the cleared mode makes the group reset";
        // For types 3 and 4 the text starts at 16, byte 62 is the group's must-be-one byte and 67
        // its selector. For the rest a float offset sits at 16 and the text at 20, and 66 and 71
        // are bytes of the group at 60.
        if (c.storedType == 3 || c.storedType == 4) {
            EXPECT_EQ(block[16], 0) << "text emptied";
            EXPECT_EQ(block[62], 1);
            EXPECT_EQ(block[67], 0);
        } else {
            float offset;
            std::memcpy(&offset, block + 16, 4);
            EXPECT_EQ(offset, 0.0f);
            EXPECT_EQ(block[20], 0) << "text emptied";
            EXPECT_EQ(block[71], 0) << "selector reset";
            EXPECT_EQ(block[66], 0);
        }
    }
}

TEST(ChannelTypes, TypeOneSetsItsCoefficients) {
    uint8_t block[90];
    std::memset(block, 0x44, sizeof block);
    SetChannelType(ChannelSettings(block), 1);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[10], 1);
    EXPECT_EQ(block[12], 0);
    // Type 1 writes six float coefficients at 14 to 37, the fifth being 17.0, and empties the text
    // at 38. Its group lies at 78, so the mode is at 80 and the selector at 89.
    const float expected[6] = {1.0f, 1.0f, 1.0f, 1.0f, 17.0f, 1.0f};
    for (int i = 0; i < 6; ++i) {
        float value;
        std::memcpy(&value, block + 14 + 4 * i, 4);
        EXPECT_EQ(value, expected[i]) << i;
    }
    EXPECT_EQ(block[38], 0);
    int32_t mode;
    std::memcpy(&mode, block + 80, 4);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(block[89], 0);
}

TEST(ChannelTypes, NormaliseResetsOnlyInvalidGroups) {
    struct Case {
        uint8_t type;
        size_t group;
        int32_t mode;
        uint8_t selector;
        bool reset;
    };
    // A mode other than 1 resets the group in each case here. With mode 1, type 0 keeps selector 4
    // but not 5, type 1 keeps 3 but not 200, and type 8 does not keep 9.
    const Case cases[] = {
        {0, 60, 1, 4, false}, {0, 60, 1, 5, true},  {0, 60, 2, 0, true},   {2, 60, 0, 0, true},  {5, 60, 1, 0, false},
        {8, 60, 1, 9, true},  {1, 78, 1, 3, false}, {1, 78, 1, 200, true}, {3, 56, 1, 2, false}, {4, 56, -1, 0, true},
    };
    for (const Case& c : cases) {
        uint8_t block[90] = {};
        block[10] = c.type;
        // A group's layout is a byte at g, an int32 mode at g+2, bytes at g+6, g+7 and g+9, and a
        // selector at g+11. The value 9 marks the bytes a reset clears.
        block[c.group] = 9;
        std::memcpy(block + c.group + 2, &c.mode, 4);
        block[c.group + 6] = 1;  // for 3/4: the byte that must be 1
        block[c.group + 7] = 9;
        block[c.group + 9] = 9;
        block[c.group + 11] = c.selector;
        NormaliseChannelSettings(ChannelSettings(block));
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " mode " << c.mode << " selector "
                                        << int(c.selector));
        int32_t mode;
        std::memcpy(&mode, block + c.group + 2, 4);
        EXPECT_EQ(mode, c.reset ? 1 : c.mode);
        EXPECT_EQ(block[c.group], c.reset ? 0 : 9);
        EXPECT_EQ(block[c.group + 7], c.reset ? 0 : 9);
        EXPECT_EQ(block[c.group + 9], c.reset ? 0 : 9);
        EXPECT_EQ(block[c.group + 11], c.reset ? 0 : c.selector);
        // A reset clears byte g+6 except in the group at 56, used by types 3 and 4, where it stays
        // 1.
        EXPECT_EQ(block[c.group + 6], (c.group == 56 || !c.reset) ? 1 : 0);
    }
}

TEST(ChannelTypes, TextChannelByte62IsAlwaysOne) {
    // For a type-3 channel, a 0 at byte 62 is set to 1 and the int32 at 68 is cleared. When 62 is
    // already 1, the int32 is left alone. The valid group's selector at 67 stays either way.
    uint8_t block[90] = {};
    block[10] = 3;
    const int32_t mode = 1;
    std::memcpy(block + 58, &mode, 4);
    block[62] = 0;
    block[67] = 2;
    const int32_t extra = 77;
    std::memcpy(block + 68, &extra, 4);
    NormaliseChannelSettings(ChannelSettings(block));
    EXPECT_EQ(block[62], 1);
    int32_t after;
    std::memcpy(&after, block + 68, 4);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(block[67], 2) << "a valid group keeps its selector";

    block[62] = 1;
    std::memcpy(block + 68, &extra, 4);
    NormaliseChannelSettings(ChannelSettings(block));
    std::memcpy(&after, block + 68, 4);
    EXPECT_EQ(after, 77) << "left alone when byte 62 was 1";
}

class Template : public Defaults {
protected:
    LocationRecord Default() {
        // The reference every template test compares against, built under the fixture's settings.
        LocationRecord r;
        DefaultLocationRecord(r);
        return r;
    }
};

TEST_F(Template, MissingFileGivesTheDefaultsAndLeavesTheSetup) {
    LocationRecord record;
    LoggerSetupRecord setup;
    // Only the first and last of the 1876 setup bytes are checked for the untouched 0x3A.
    std::memset(setup.data(), 0x3A, LoggerSetupRecord::kSize);
    ReadDefaultLocation(record, &setup);
    EXPECT_TRUE(record == Default());
    EXPECT_EQ(setup.Byte(0), 0x3A);
    EXPECT_EQ(setup.Byte(1875), 0x3A);
}

TEST_F(Template, FileRecordsOverlayTheirBuffers) {
    const std::string location(12476, 'L');
    const std::string shortSetup(100, 'S');
    // The setup record in the file holds only 100 bytes, the location record all 12476.
    ASSERT_TRUE(testkit::WriteFileBytes(
        PathOf("defloctn.cfg"),
        recordfile::File({recordfile::Record(112, 1, shortSetup), recordfile::Record(112, 0, location)})));
    LocationRecord record;
    LoggerSetupRecord setup;
    ReadDefaultLocation(record, &setup);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data()), 12476), location);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(setup.data()), 100), shortSetup);
    EXPECT_EQ(setup.Byte(100), 0) << "a short setup record overlays only its own bytes";
}

TEST_F(Template, WrittenTemplateReadsBackAndReachesTheHostBuffers) {
    LocationRecord record = Default();
    record.SetId("AB01012");
    LoggerSetupRecord setup;
    DefaultLoggerSetup(setup);
    setup.SetByte(5, 0x66);
    std::vector<uint8_t> hostRecord(12476, 0);
    std::vector<uint8_t> hostSetup(1876, 0);
    // StoreDefaultLocation copies into these buffers as well as writing the file.
    host_.SetTemplateBuffers(hostRecord.data(), hostSetup.data());

    // 1 means success, after which the buffers hold the records byte for byte.
    ASSERT_EQ(StoreDefaultLocation(host_, &record, &setup), 1);
    EXPECT_EQ(std::memcmp(hostRecord.data(), record.data(), 12476), 0);
    EXPECT_EQ(std::memcmp(hostSetup.data(), setup.data(), 1876), 0);

    LocationRecord readRecord;
    LoggerSetupRecord readSetup;
    ReadDefaultLocation(readRecord, &readSetup);
    EXPECT_TRUE(readRecord == record);
    EXPECT_TRUE(readSetup == setup);

    // Writing again replaces the records instead of adding more.
    const std::string before = testkit::ReadFileBytes(PathOf("defloctn.cfg"));
    // A second write leaves the file the same size, so existing records are replaced rather than
    // appended.
    ASSERT_EQ(WriteDefaultLocation(record, setup), 1);
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("defloctn.cfg")).size(), before.size());
    // host_ must not keep pointers into these vectors once they are destroyed.
    host_.SetTemplateBuffers(nullptr, nullptr);
}

// A folder text that runs on past its 260 characters names no folder: the template is neither
// read from nor written into the folder its first 260 characters name, nor the current folder.
TEST_F(Template, AFolderTextTooLongToBeAFolderIsNeitherReadNorWritten) {
    ASSERT_TRUE(CreateDirectoryA(PathOf("config").c_str(), nullptr));
    std::string folder = PathOf("config");
    // The full text is the config folder, a backslash and 260 'd's, so it is longer than the width
    // whatever the length of the config path.
    folder += "\\" + std::string(HostDatabase::kConfigFolderWidth, 'd');
    const std::string location(12476, 'L');
    const std::string file = recordfile::File({recordfile::Record(112, 0, location)});
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("defloctn.cfg"), file));
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("config\\defloctn.cfg"), file));
    std::vector<uint8_t> hostRecord(12476, 0);
    std::vector<uint8_t> hostSetup(1876, 0);
    host_.SetTemplateBuffers(hostRecord.data(), hostSetup.data());

    // Both lengths are past the width: the first by one character, the second by the whole folder
    // text.
    for (const size_t length : {HostDatabase::kConfigFolderWidth + 1, folder.size()}) {
        const std::string text = folder.substr(0, length);
        host_.SetConfigFolder(text.c_str());
        EXPECT_FALSE(host_.ConfigFolderFits()) << length;
        EXPECT_FALSE(DefaultLocationFilePath(host_).has_value()) << length;
        LocationRecord record;
        ReadDefaultLocation(record, nullptr);
        EXPECT_TRUE(record == Default()) << length;
        LoggerSetupRecord setup;
        DefaultLoggerSetup(setup);
        // With no usable folder both writing calls return 0, and the checks after the loop show
        // neither file on disk changed.
        EXPECT_EQ(WriteDefaultLocation(Default(), setup), 0) << length;
        EXPECT_EQ(StoreDefaultLocation(host_, nullptr, nullptr), 0) << length;
    }
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("defloctn.cfg")), file);
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("config\\defloctn.cfg")), file);

    // A text of exactly 260 characters still fits.
    const std::string fits = folder.substr(0, HostDatabase::kConfigFolderWidth);
    host_.SetConfigFolder(fits.c_str());
    EXPECT_TRUE(host_.ConfigFolderFits());
    ASSERT_TRUE(DefaultLocationFilePath(host_).has_value());
    // A fitting folder yields the template path by appending "\defloctn.cfg".
    EXPECT_EQ(DefaultLocationFilePath(host_)->str(), fits + "\\defloctn.cfg");
    // No config folder at all counts as fitting.
    host_.SetConfigFolder(nullptr);
    EXPECT_TRUE(host_.ConfigFolderFits());
    host_.SetTemplateBuffers(nullptr, nullptr);
}

TEST_F(Template, StoreWithoutASetupKeepsTheTemplateSetup) {
    LoggerSetupRecord setup;
    DefaultLoggerSetup(setup);
    setup.SetByte(7, 0x42);
    ASSERT_EQ(WriteDefaultLocation(Default(), setup), 1);
    LocationRecord record = Default();
    record.SetName("changed");
    // No setup is passed, so the setup already in the template keeps its 0x42 at byte 7.
    ASSERT_EQ(StoreDefaultLocation(host_, &record, nullptr), 1);
    LocationRecord readRecord;
    LoggerSetupRecord readSetup;
    ReadDefaultLocation(readRecord, &readSetup);
    EXPECT_EQ(std::string(readRecord.Name()), "changed");
    EXPECT_EQ(readSetup.Byte(7), 0x42);
}

}  // namespace

namespace {

TEST(RecordFields, ReadsOutsideTheChannelsGiveNothing) {
    LocationRecord record;
    std::memset(record.data(), 'x', LocationRecord::kSize);
    // With no terminator, the name of channel 15 stops at its 41-byte field.
    EXPECT_EQ(std::string(record.ChannelName(15)), std::string(41, 'x')) << "bounded by the field";
    // -1, 16 and 1000 lie outside channels 0 to 15, and OfficeFlag is given -100, 1600 and 100000.
    for (int i : {-1, 16, 1000}) {
        EXPECT_TRUE(record.ChannelName(i).IsEmpty()) << i;
        EXPECT_TRUE(record.ChannelTypeText(i).IsEmpty()) << i;
        EXPECT_EQ(record.ChannelClass(i), 0) << i;
        EXPECT_EQ(record.OfficeFlag(i * 100), 0) << i;
    }
    EXPECT_EQ(std::string(record.Id()), std::string(8, 'x'));
    EXPECT_EQ(std::string(record.FreeText()), std::string(248, 'x'));
}

// Texts of records whose fields hold no terminator stop at the end of their field: the widths
// here are those of the stored layouts.
TEST(RecordFields, TextsStopAtTheEndOfTheirFields) {
    LocationRecord record;
    std::memset(record.data(), 'x', LocationRecord::kSize);
    const std::pair<std::string, size_t> texts[] = {
        {std::string(record.Name()), 51},
        {std::string(record.GsmNumber()), 31},
        {std::string(record.MobileNumber()), 31},
        {std::string(record.Serial()), 12},
        {std::string(record.ChannelTypeText(15)), 30},
    };
    for (const auto& [text, width] : texts) EXPECT_EQ(text, std::string(width, 'x'));

    ZoneRecord zone;
    std::memset(zone.data(), 'z', ZoneRecord::kSize);
    EXPECT_EQ(std::string(zone.Code()), std::string(8, 'z'));
    EXPECT_EQ(std::string(zone.Name()), std::string(41, 'z'));
}

TEST(RecordFields, ChannelTextLiesWhereTheTypeSaysAndStopsAfterFortyBytes) {
    LocationRecord record;
    // A repeating alphabet gives each offset different text, so reading from a wrong offset shows.
    for (size_t p = 0; p < LocationRecord::kSize; ++p) record.data()[p] = static_cast<uint8_t>('a' + p % 26);
    const ChannelSettings block = record.Channel(2);
    // The text offset per type byte is 38 for type 1, 16 for types 3 and 4, and 20 for the others,
    // including 9.
    const std::pair<uint8_t, size_t> cases[] = {{0, 20}, {1, 38}, {2, 20}, {3, 16}, {4, 16}, {5, 20}, {6, 20}, {9, 20}};
    for (const auto& [type, offset] : cases) {
        // Only the type byte changes between cases, so each case reads the same block at a
        // different offset.
        block.SetTypeByte(type);
        const std::string expected(reinterpret_cast<const char*>(block.data()) + offset, 40);
        EXPECT_EQ(std::string(block.ChannelText()), expected) << "type " << int(type);
    }
}

}  // namespace
