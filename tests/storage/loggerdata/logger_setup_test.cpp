// Logger setup files: the defaults of a setup, the dial strings and channel table of a setup
// file, the other records copied over the defaults, and the setup records of a data set's
// header with the priority that decides the logger type.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "storage/loggerdata/logger_setup.h"
#include "tests/storage/locations/location_test_support.h"
#include "tests/storage/recdb/record_file_builder.h"

namespace {

using recordfile::File;
using recordfile::Record;

// The defaults, by position.
std::vector<uint8_t> ExpectedDefaults() {
    // The default image, 1876 bytes, built by offset: 9 bytes at 0 and 50 at 9 (where records 255
    // and 254 go), four 29-byte dial fields from 59, 24 three-byte channel entries from 175, the
    // 6-byte power window at 247, 96 six-byte windows from 253 to 829, then the places at 832 and
    // 1156. Every byte not set here is 0.
    std::vector<uint8_t> s(1876, 0);
    s[0] = 1;
    for (int j = 0; j < 24; ++j) {
        // Each channel entry keeps its first byte 0, its second counts 1 to 24 and its third is 4.
        s[static_cast<size_t>(175 + 3 * j + 1)] = static_cast<uint8_t>(j + 1);
        s[static_cast<size_t>(175 + 3 * j + 2)] = 4;
    }
    s[247 + 5] = 1;
    // The last byte of every window is 1; the 96 windows after the power window end exactly at
    // 829.
    for (int k = 0; k < 96; ++k) s[static_cast<size_t>(253 + 6 * k + 5)] = 1;
    s[829] = s[830] = s[831] = 255;
    s[912] = s[913] = 255;
    s[1602] = s[1603] = 1;
    s[1604] = 255;
    return s;
}

// Copies kSize bytes, so every comparison with ExpectedDefaults also checks that kSize is 1876.
std::vector<uint8_t> Bytes(const LoggerSetupRecord& setup) {
    return std::vector<uint8_t>(setup.data(), setup.data() + LoggerSetupRecord::kSize);
}

// Record 1 holds four of these 32-byte slots, each "ATD", the number and a CR; "ATD", 28 digits
// and a CR just fill one.
std::string DialString(const std::string& body) {
    std::string s = body;
    s.resize(32, '\0');
    return s;
}

class LoggerSetup : public loctest::LocationTest {
protected:
    std::string SetupPath() const { return PathOf("setup.rdo"); }
    void WriteSetup(std::initializer_list<std::string> records) {
        ASSERT_TRUE(testkit::WriteFileBytes(SetupPath(), File(records)));
    }
    LoggerSetupRecord Read() {
        LoggerSetupRecord setup;
        // The 0x99 fill makes any byte the reader leaves unset show up against the expected image.
        std::memset(setup.data(), 0x99, LoggerSetupRecord::kSize);
        ReadLoggerSetupFile(setup, SetupPath().c_str());
        return setup;
    }
};

TEST_F(LoggerSetup, DefaultsByPosition) {
    LoggerSetupRecord setup;
    std::memset(setup.data(), 0x99, LoggerSetupRecord::kSize);
    DefaultLoggerSetup(setup);
    EXPECT_EQ(Bytes(setup), ExpectedDefaults());
}

TEST_F(LoggerSetup, MissingOrDamagedFileGivesTheDefaults) {
    EXPECT_EQ(Bytes(Read()), ExpectedDefaults());
    // With one bit flipped at offset 40, the reader takes none of the window's six bytes, not even
    // some of them, and gives the defaults.
    std::string damaged = File({Record(80, 3, "\x01\x02\x03\x04\x05\x06")});
    damaged[40] ^= 0x01;
    ASSERT_TRUE(testkit::WriteFileBytes(SetupPath(), damaged));
    EXPECT_EQ(Bytes(Read()), ExpectedDefaults());
}

TEST_F(LoggerSetup, OnlyPowerWindowZeroReplacesItsDefault) {
    // Record 3's six bytes land at 247..252 over the power window's default, including the 1 at
    // 252 (17 here).
    WriteSetup({Record(80, 3, std::string("\x01\x07\x1E\x08\x00\x11", 6))});
    std::vector<uint8_t> expected = ExpectedDefaults();
    const uint8_t window[6] = {1, 7, 30, 8, 0, 17};
    std::memcpy(expected.data() + 247, window, 6);
    EXPECT_EQ(Bytes(Read()), expected);
}

TEST_F(LoggerSetup, DialStringsTable) {
    WriteSetup({Record(80, 1,
                       DialString("ATD0123456\r") + DialString("ATD12\r34\r") + DialString("ATD5550000") +
                           DialString(std::string("ATD\r", 4)))});
    const LoggerSetupRecord setup = Read();
    // The number is the text between "ATD" and the last CR, so an inner CR stays in it; a slot
    // with no CR, or with nothing before the CR, gives an empty number.
    EXPECT_EQ(std::string(setup.DialNumber(0)), "0123456");
    EXPECT_EQ(std::string(setup.DialNumber(1)), "12\r34");
    EXPECT_EQ(std::string(setup.DialNumber(2)), "") << "no CR: no number";
    EXPECT_EQ(std::string(setup.DialNumber(3)), "");
}

TEST_F(LoggerSetup, LongestDialNumberStaysInItsField) {
    WriteSetup({Record(80, 1, "ATD" + std::string(28, '9') + "\r" + std::string(96, '\0'))});
    const LoggerSetupRecord setup = Read();
    EXPECT_EQ(std::string(setup.DialNumber(0)), std::string(28, '9'));
    // The 28 digits fill 59..86 and the terminator lands at 87, the field's 29th byte, so nothing
    // spills into dial number 1.
    EXPECT_EQ(setup.Byte(59 + 28), 0);
    EXPECT_EQ(std::string(setup.DialNumber(1)), "");
}

TEST(LoggerSetupFields, DialNumbersStopAtTheEndOfTheirFields) {
    LoggerSetupRecord setup;
    std::memset(setup.data(), '5', LoggerSetupRecord::kSize);
    // Even with no terminator anywhere, each field yields exactly its 29 bytes, and an index
    // outside 0..3 gives an empty string.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(setup.DialNumber(i)), std::string(29, '5')) << i;
    EXPECT_TRUE(setup.DialNumber(4).IsEmpty());
    EXPECT_TRUE(setup.DialNumber(-1).IsEmpty());
}

TEST_F(LoggerSetup, ChannelTableTable) {
    std::string table;
    // Values past the eighth are zero-initialised, and a 0 value maps to 4 like the other values
    // outside 1..4.
    const int16_t values[24] = {0, 1, 5, 9, 2, 3, 4, -1};
    for (int j = 0; j < 24; ++j) {
        table += recordfile::Le16(static_cast<uint16_t>(values[j]));
        table += static_cast<char>(10 + j);
        table += static_cast<char>(40 + j);
    }
    WriteSetup({Record(80, 2, table)});
    const LoggerSetupRecord setup = Read();
    // Each 4-byte entry becomes 3 bytes: its two trailing bytes are copied, and its 16-bit value
    // is mapped 1..4 to 0..3 and anything else (0, 5, 9, -1) to 4. For example, value 2 at entry 4
    // gives 1.
    const uint8_t expected[8] = {4, 0, 4, 4, 1, 2, 3, 4};
    for (int j = 0; j < 24; ++j) {
        const size_t at = 175 + 3 * static_cast<size_t>(j);
        EXPECT_EQ(setup.Byte(at), 10 + j) << j;
        EXPECT_EQ(setup.Byte(at + 1), 40 + j) << j;
        EXPECT_EQ(setup.Byte(at + 2), j < 8 ? expected[j] : 4) << j;
    }
}

TEST_F(LoggerSetup, OtherRecordsOverlayTheirPlaces) {
    const std::string head(9, '\x21');
    const std::string block9(50, '\x22');
    const std::string windows(576, '\x23');
    const std::string block832(324, '\x24');
    const std::string block1156(720, '\x25');
    WriteSetup({Record(80, 255, head), Record(80, 254, block9), Record(80, 4, windows), Record(80, 5, block832),
                Record(80, 6, block1156)});
    // Records 255, 254, 4, 5 and 6 fill 0..8, 9..58, 253..828, 832..1155 and 1156..1875; bytes
    // 59..252 and 829..831 keep their defaults.
    std::vector<uint8_t> expected = ExpectedDefaults();
    std::memcpy(expected.data() + 0, head.data(), 9);
    std::memcpy(expected.data() + 9, block9.data(), 50);
    std::memcpy(expected.data() + 253, windows.data(), 576);
    std::memcpy(expected.data() + 832, block832.data(), 324);
    std::memcpy(expected.data() + 1156, block1156.data(), 720);
    EXPECT_EQ(Bytes(Read()), expected);
}

TEST_F(LoggerSetup, ShortRecordsNeverBringBytesOfAnEarlierRead) {
    WriteSetup({Record(80, 3, "\x01\x02\x03\x04\x05\x06")});
    Read();
    // A 3-byte record 3 after a 6-byte one leaves 250..252 at 0, neither 4..6 from the first read
    // nor the default 1 at 252, so a short record zero-fills the rest of its place.
    WriteSetup({Record(80, 3, "\x07\x08\x09")});
    const LoggerSetupRecord setup = Read();
    EXPECT_EQ(setup.Byte(247), 7);
    EXPECT_EQ(setup.Byte(249), 9);
    EXPECT_EQ(setup.Byte(250), 0);
    EXPECT_EQ(setup.Byte(252), 0);
}

TEST_F(LoggerSetup, LocationSetupFileLiesInTheLocationFolder) {
    // The folder is "R", the first four characters and "___", and the file is "R", the whole name
    // and ".rdo"; the name "..\x" gives an empty path.
    EXPECT_EQ(std::string(LoggerSetupFilePath("AB01012")), Dir() + "\\RAB01___\\RAB01012\\RAB01012.rdo");
    EXPECT_TRUE(LoggerSetupFilePath("..\\x").IsEmpty());
    ASSERT_TRUE(CreateDirectoryA(PathOf("RAB01___").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(PathOf("RAB01___\\RAB01012").c_str(), nullptr));
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("RAB01___\\RAB01012\\RAB01012.rdo"),
                                        File({Record(80, 3, std::string(6, '\x05'))})));
    LoggerSetupRecord setup;
    ReadLoggerSetup(setup, "AB01012");
    EXPECT_EQ(setup.Byte(247), 5);
    // Reading by a name with no path gives the defaults, even over a setup that has already been
    // read into the record.
    ReadLoggerSetup(setup, "..\\x");
    EXPECT_EQ(Bytes(setup), ExpectedDefaults());
}

class DataFileSetup : public loctest::LocationTest {
protected:
    // Writes the records as the data set's header and fills the image and both outputs with
    // sentinels, so the results show only what ReadDataFileSetup itself set.
    bool Read(std::initializer_list<std::string> records, uint8_t& type, int& count) {
        EXPECT_TRUE(testkit::WriteFileBytes(PathOf("A0001001.01H"), File(records)));
        std::memset(image_.data(), 0x99, DataFileSetupRecord::kSize);
        type = 0xEE;
        count = -5;
        return ReadDataFileSetup(PathOf("A0001001.01H").c_str(), image_, type, count);
    }
    DataFileSetupRecord image_;
};

TEST_F(DataFileSetup, TypeByPriority) {
    struct Case {
        std::vector<std::pair<uint8_t, size_t>> records;  // id, size
        uint8_t type;
        bool found;
    };
    // The chosen type is neither always the lowest id nor always the highest, since 66 beats 56
    // and 3 beats 7. Record 254 alone, or 75 with 77, gives no type. A 26-byte record 63 still
    // sets type 63 but makes the result false, while 25 bytes succeeds.
    const Case cases[] = {
        {{{56, 426}, {66, 426}}, 66, true},
        {{{7, 224}, {3, 184}}, 3, true},
        {{{11, 426}, {13, 426}}, 13, true},
        {{{9, 224}, {48, 74}}, 48, true},
        {{{1, 74}, {57, 74}}, 57, true},
        {{{254, 110}}, 0, false},
        {{{75, 252}, {77, 252}}, 0, false},
        {{{59, 3201}, {63, 426}}, 63, true},
        {{{63, 26}}, 63, false},
        {{{63, 25}}, 63, true},
        {{}, 0, false},
        {{{7, 225}}, 0, false},  // too large for its place: absent
    };
    for (const Case& c : cases) {
        std::string file = File();
        std::vector<std::string> records;
        for (const auto& [id, size] : c.records) records.push_back(Record(1, id, std::string(size, 'x')));
        std::string body;
        for (const std::string& r : records) body += r;
        // An empty File() gives the 35-byte head kept here; the records follow it and FixTrailer
        // is applied to the joined bytes.
        std::string whole = file.substr(0, 35) + body;
        recordfile::FixTrailer(whole);
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("A0001001.01H"), whole));
        uint8_t type = 0xEE;
        int count = -5;
        std::memset(image_.data(), 0x99, DataFileSetupRecord::kSize);
        EXPECT_EQ(ReadDataFileSetup(PathOf("A0001001.01H").c_str(), image_, type, count), c.found)
            << "case " << (&c - cases);
        EXPECT_EQ(type, c.type) << "case " << (&c - cases);
        // Every case here leaves count 0, even 75 and 77 without a 74 or 76.
        EXPECT_EQ(count, 0) << "case " << (&c - cases);
    }
}

TEST_F(DataFileSetup, ExtensionCountsAndPlaces) {
    uint8_t type = 0;
    int count = 0;
    // Record 76 sets the type, and record 77's size, 100, becomes the count.
    EXPECT_TRUE(Read({Record(1, 76, std::string(512, 'm')), Record(1, 77, std::string(100, 'e'))}, type, count));
    EXPECT_EQ(type, 76);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(image_.Byte(511), 'm');
    // Record 77 starts at 512 whatever record 76's length; byte 612 is 0 because the image is
    // cleared before the records land.
    EXPECT_EQ(image_.Byte(512), 'e') << "record 77 lands at 512";
    EXPECT_EQ(image_.Byte(611), 'e');
    EXPECT_EQ(image_.Byte(612), 0);
}

TEST_F(DataFileSetup, RecordsShareTheImage) {
    uint8_t type = 0;
    int count = 0;
    ASSERT_TRUE(Read({Record(1, 74, std::string(500, 'm')), Record(1, 75, std::string(40, 'e')),
                      Record(1, 254, std::string(110, 'h'))},
                     type, count));
    EXPECT_EQ(type, 74);
    EXPECT_EQ(count, 40);
    // Trace: 'm' fills 0..499, 'e' 512..551, then 'h' covers 426..535, over the tail of the 'm's
    // and the first 24 'e's; 500..511 stays 0.
    std::vector<uint8_t> expected(7926, 0);
    // In file order: 74 at 0, 75 at 512, then 254 at 426 over both.
    std::memset(expected.data(), 'm', 500);
    std::memset(expected.data() + 512, 'e', 40);
    std::memset(expected.data() + 426, 'h', 110);
    EXPECT_EQ(std::vector<uint8_t>(image_.data(), image_.data() + 7926), expected);
}

TEST_F(DataFileSetup, MissingHeaderClearsTheImage) {
    uint8_t type = 0xEE;
    int count = -5;
    std::memset(image_.data(), 0x99, DataFileSetupRecord::kSize);
    EXPECT_FALSE(ReadDataFileSetup(PathOf("none.01H").c_str(), image_, type, count));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(count, 0);
    // A header that cannot be opened still zeroes type, count and the first 7926 bytes of the
    // image.
    EXPECT_EQ(std::vector<uint8_t>(image_.data(), image_.data() + 7926), std::vector<uint8_t>(7926, 0));
}

}  // namespace
