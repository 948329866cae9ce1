// The properties rows of a data set as a table: the row order, the text rows only when some
// channel has a text, the interval in Hz only for a millisecond set with an interval of at
// least 1 (0 and -1 shown as numbers), the type texts, the adjustment rows only for an adjusted
// set; and the header texts bounded to their records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "storage/datasets/data_set_properties.h"
#include "storage/hostside/word_table.h"
#include "storage/recdb/record_file.h"
#include "testing/temp_folder_test.h"

namespace {

// The fixture installs a word table as the current one, so that the label and type texts resolve
// to the words set below.
class PropertyRows : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // The load only prepares the table; the texts the tests need are put in by hand with
        // SetWord.
        words_.LoadWordTable({{"nosuchgroup", 0, 2000}});
        for (auto [number, text] : {std::pair{177, "Standard"},
                                    {178, "Other"},
                                    {223, "Pulse"},
                                    {224, "Analogue"},
                                    {276, "Unknown"},
                                    {15, "FP-2"}}) {
            // The length passed counts the terminator, strlen + 1.
            words_.SetWord(text, static_cast<int>(std::strlen(text)) + 1, number);
        }
        SetCurrentWordTable(&words_);
    }
    void TearDown() override {
        // The table is a member that is destroyed with the fixture, so the global pointer is
        // cleared first so that no later test can reach it.
        SetCurrentWordTable(nullptr);
        TempFolderTest::TearDown();
    }

    // The label words give the rows in order, which lets a whole row sequence be compared at once.
    static std::vector<int> Labels(const std::vector<PropertyRow>& rows) {
        std::vector<int> labels;
        for (const PropertyRow& row : rows) labels.push_back(row.labelWord);
        return labels;
    }
    // This returns the first row with the given label word, or nullptr when that row was left out.
    static const PropertyRow* Row(const std::vector<PropertyRow>& rows, int word) {
        for (const PropertyRow& row : rows) {
            if (row.labelWord == word) return &row;
        }
        return nullptr;
    }

    CWordTable words_;
};

TEST_F(PropertyRows, TheIntervalIsInHertzOnlyForMillisecondSetsOfAtLeastOne) {
    const struct {
        int32_t interval;
        bool milliseconds;
        const char* shown;
    } cases[] = {
        {100, true, "10Hz"}, {1, true, "1000Hz"}, {3, true, "333Hz"}, {0, true, "0"},
        {-1, true, "-1"},    {100, false, "100"}, {0, false, "0"},    {-1, false, "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.interval) + (c.milliseconds ? " ms" : " s"));
        DataSetProperties set;
        set.milliseconds = c.milliseconds;
        set.channels.push_back(ChannelProperties{});
        set.channels[0].channel = 1;
        set.channels[0].interval = c.interval;
        const std::vector<PropertyRow> rows = DataSetPropertyRows(set, 0);
        // Row 172 is the interval row; it has one value for the one channel.
        const PropertyRow* row = Row(rows, 172);
        ASSERT_NE(nullptr, row);
        ASSERT_EQ(1u, row->values.size());
        EXPECT_EQ(CString(c.shown), row->values[0]);
    }
}

TEST_F(PropertyRows, RowsComeInTheirOrderAndOptionalRowsOnlyWhenTheyHaveSomethingToShow) {
    DataSetProperties set;
    ChannelProperties one;
    one.channel = 1;
    ChannelProperties two;
    two.channel = 2;
    set.channels = {one, two};
    // With no texts and no adjustment, twelve rows are always present in this order.
    EXPECT_EQ((std::vector<int>{304, 172, 1664, 1665, 1666, 1667, 1885, 1668, 1671, 255, 227, 272}),
              Labels(DataSetPropertyRows(set, 0)));

    set.channels[1].shortText = "North";
    set.channels[0].longText = "A long note";
    set.timeAdjusted = true;
    const std::vector<PropertyRow> rows = DataSetPropertyRows(set, 0);
    // A short text on channel 2 adds row 1886 at the front. A long text on channel 1 adds row 1699
    // after 304. The adjusted flag appends 1956 to 1958.
    EXPECT_EQ((std::vector<int>{1886, 304, 1699, 172, 1664, 1665, 1666, 1667, 1885, 1668, 1671, 255, 227, 272, 1956,
                                1957, 1958}),
              Labels(rows));
    // Optional rows still carry one value per channel; a channel without the text shows an empty
    // string.
    EXPECT_EQ((std::vector<CString>{"", "North"}), Row(rows, 1886)->values);
    // Row 1956 has no values, while row 1957 has one per channel.
    EXPECT_TRUE(Row(rows, 1956)->values.empty());
    EXPECT_EQ(2u, Row(rows, 1957)->values.size());
}

TEST_F(PropertyRows, ValuesOfOneChannel) {
    DataSetProperties set;
    ChannelProperties c;
    c.channel = 3;
    c.loggerTypeName = "FP-2";
    c.headerCount = 1000;
    c.sampleCount = 998;
    // The stored start is 30 s after the start, so the two rows differ only in the seconds. time16
    // is 0 and shows as 01/01/70 00:00:00.
    c.storedStart = 1710498030;  // 15/03/24 10:20:30
    c.start = 1710498000;
    c.time16 = 0;
    c.sampleType = 113;
    c.outputType = 3;
    c.entryClass = 2;
    c.entryText = std::string(40, 'e').c_str();
    c.channelType = 9;
    c.channelText = "Flow in";
    set.channels = {c};
    const std::vector<PropertyRow> rows = DataSetPropertyRows(set, 0);
    const std::vector<std::pair<int, CString>> expected = {
        {304, "FP-2"},
        {1664, "1000"},
        {1665, "998"},
        {1666, "15/03/24 10:20:30"},
        {1667, "15/03/24 10:20:00"},
        {1885, "01/01/70 00:00:00"},
        {1668, "IEEE SINGLE (long file)"},
        {1671, "<420 UPP>"},
        {255, CString("[2] ") + std::string(30, 'e').c_str()},
        {227, "Unknown"},
        {272, "Flow in"},
    };
    for (const auto& [word, value] : expected) {
        SCOPED_TRACE(word);
        ASSERT_NE(nullptr, Row(rows, word));
        EXPECT_EQ(value, Row(rows, word)->values.at(0));
    }
}

TEST_F(PropertyRows, TypeTexts) {
    // 84, 85 and 113 give the texts of 4, 5 and 33 followed by "(long file)". Sample type 0 falls
    // back to INT 2, as 4 does.
    const std::pair<int, const char*> samples[] = {
        {5, "INT 4"}, {33, "IEEE SINGLE"}, {84, "INT 2 (long file)"}, {85, "INT 4 (long file)"},
        {4, "INT 2"}, {0, "INT 2"}};
    for (auto [type, text] : samples) EXPECT_EQ(CString(text), SampleTypeText(static_cast<uint8_t>(type)));
    const std::pair<int, const char*> outputs[] = {
        {0, "Standard"}, {1, "Other"}, {2, "<420 FSD>"}, {3, "<420 UPP>"}, {200, "Other"}};
    for (auto [type, text] : outputs) EXPECT_EQ(CString(text), OutputTypeText(static_cast<uint8_t>(type)));
    const std::pair<int, int> channelTypes[] = {{0, 224}, {1, 225}, {2, 223}, {3, 226}, {4, 247}, {5, 270}, {6, 276}};
    for (auto [type, word] : channelTypes) EXPECT_EQ(word, ChannelTypeWord(static_cast<uint8_t>(type)));
}

TEST_F(PropertyRows, HeaderTextsAreBoundedToTheirRecords) {
    const std::string header = PathOf("A0001001.01H");
    // Ten bytes with no terminator fill the record, so the read must stop at the record's length
    // and return all ten characters.
    char shortText[10] = {'S', 'h', 'o', 'r', 't', 'T', 'e', 'x', 't', 'X'};  // no terminator
    char longText[30] = "Notes of the set";
    RecordDescriptor l{'A', 67, longText, 1, 30};
    // s links to l, so one write stores both text records; no setup record is written, so the
    // logger type name reads empty.
    RecordDescriptor s{'A', 68, shortText, 1, 10, 0, &l};
    ASSERT_EQ(1, CRecordFile::WriteRecordList(header.c_str(), &s, false));
    EXPECT_EQ(CString("ShortTextX"), ReadShortText(header.c_str()));
    EXPECT_EQ(CString("Notes of the set"), ReadLongText(header.c_str()));
    EXPECT_TRUE(LoggerTypeName(header.c_str()).IsEmpty());
    EXPECT_TRUE(ReadShortText(PathOf("missing.01H").c_str()).IsEmpty());

    uint8_t setup[74] = {};
    RecordDescriptor record{1, 49, setup, 1, 74};
    ASSERT_EQ(1, CRecordFile::WriteRecordList(header.c_str(), &record, false));
    // A zeroed setup record 49 of 74 bytes resolves to FP-2, the text set under word 15 in SetUp.
    EXPECT_EQ(CString("FP-2"), LoggerTypeName(header.c_str()));
}

}  // namespace
