// The word-file compiler: the bytes of a compiled word file and of "default.lan" against
// hand-written expectations, the library's word table reading them back, the table text's
// errors, and the project's own English table (it parses, and its formats take the arguments
// their users pass).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/word_compiler.h"
#include "map/map_geometry.h"
#include "storage/files/format_text.h"
#include "storage/hostside/word_table.h"
#include "testing/temp_folder.h"
#include "testing/temp_folder_test.h"
#include "tests/host/host_test_support.h"

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The 302-byte header: signature with its zero, zeros, and at 300 the sum 0x085F (the signed
// sum of the signature's bytes, all below 128: 2143).
std::vector<uint8_t> ExpectedHeader() {
    std::vector<uint8_t> header(302, 0);
    const char signature[] = "Zantor Binary Word File";
    for (size_t i = 0; i < sizeof signature; ++i) header[i] = static_cast<uint8_t>(signature[i]);
    header[300] = 0x5F;
    header[301] = 0x08;
    return header;
}

TEST(WordCompiler, WritesEveryNumberOfTheGroupInOrderWithEmptyEntriesForGaps) {
    const WordTexts words{{10, "OK"}, {12, "Go"}, {99, "outside the group"}};
    const std::vector<uint8_t> file = CompileWordFile(words, {"test", 10, 3});
    // Entry: key length, key check, 0, text length, text check, 0, key, text.
    const std::vector<uint8_t> expected = Concat({
        ExpectedHeader(),
        Bytes({2, 0, '1' + '0', 0, 2, 0, 0x9A, 0, '1', '0', 'O', 'K'}),
        Bytes({2, 0, '1' + '1', 0, 0, 0, 0, 0, '1', '1'}),
        Bytes({2, 0, '1' + '2', 0, 2, 0, 0xB6, 0, '1', '2', 'G', 'o'}),
    });
    EXPECT_EQ(file, expected);
}

TEST(WordCompiler, LanguageChoiceHoldsNameExtensionAndSum) {
    std::vector<uint8_t> expected(206, 0);
    const std::string name = "English";
    std::copy(name.begin(), name.end(), expected.begin() + 100);
    expected[200] = 'e';
    expected[201] = 'n';
    expected[202] = 'g';
    expected[204] = 0x04;  // signed sum of bytes 0-203: 1028
    expected[205] = 0x04;
    EXPECT_EQ(CompileLanguageChoice("English", "eng"), expected);
}

class WordCompilerFiles : public testkit::TempFolderTest {};

TEST_F(WordCompilerFiles, LibraryWordTableReadsTheCompiledFiles) {
    const WordTexts words{{0, "&Open<TAB>Ctrl+O"}, {2, "Cancel"}, {5, "Second"}, {6, "Last"}};
    const auto general = CompileWordFile(words, {"gnrlword", 0, 4});
    const auto setup = CompileWordFile(words, {"stupword", 4, 3});
    ASSERT_TRUE(testkit::WriteFileBytes("gnrlword.eng", std::string(general.begin(), general.end())));
    ASSERT_TRUE(testkit::WriteFileBytes("stupword.eng", std::string(setup.begin(), setup.end())));
    const auto choice = CompileLanguageChoice("English", "eng");
    ASSERT_TRUE(testkit::WriteFileBytes("default.lan", std::string(choice.begin(), choice.end())));

    CWordTable table;
    EXPECT_EQ(table.LoadWordFile(nullptr, "gnrlword", 0, 4), kWordsLoaded);
    EXPECT_EQ(table.LoadWordFile(nullptr, "stupword", 4, 3), kWordsLoaded);
    table.LoadWordTable({{"stupword", 4, 3}, {"gnrlword", 0, 4}});
    EXPECT_STREQ(table.GetWord(0), "Open\tCtrl+O");
    EXPECT_STREQ(table.GetWord(1), "");  // a gap is an empty entry, so later words keep their place
    EXPECT_STREQ(table.GetWord(2), "Cancel");
    EXPECT_STREQ(table.GetWord(4), "");
    EXPECT_STREQ(table.GetWord(5), "Second");
    EXPECT_STREQ(table.GetWord(6), "Last");
    EXPECT_STREQ(table.GetWord(7), kMissingWord);
}

TEST(WordTableText, ReadsNumberedLinesAndSkipsCommentsAndBlankLines) {
    WordTexts words;
    std::string error;
    ASSERT_TRUE(
        ParseWordTable("# a comment\r\n\r\n735\tCannot download the database. Retry?\r\n0\tOK\n1\t\n", words, error))
        << error;
    EXPECT_EQ(words, (WordTexts{{0, "OK"}, {1, ""}, {735, "Cannot download the database. Retry?"}}));
}

TEST(WordTableText, RefusesBadLinesWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0\tOK\n1 Cancel\n", "line 2: expected a word number, a TAB and the text"},
        {"\tOK\n", "line 1: expected a word number, a TAB and the text"},
        {"12a\tOK\n", "line 1: expected a word number, a TAB and the text"},
        {"-1\tOK\n", "line 1: word number outside 0-32767"},
        {"32768\tOK\n", "line 1: word number outside 0-32767"},
        {"5\tA\n#\n5\tB\n", "line 3: word number given twice"},
    };
    for (const Case& c : cases) {
        WordTexts words;
        std::string error;
        EXPECT_FALSE(ParseWordTable(c.text, words, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// The project's own table, as dorvane-host carries it.
class EnglishWordTable : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(hosttest::WindowsPath(DORVANE_WORD_TABLE), std::ios::binary);
        ASSERT_TRUE(in) << DORVANE_WORD_TABLE;
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        ASSERT_TRUE(ParseWordTable(text.str(), words, error)) << error;
    }
    std::string Word(int number) const {
        const auto found = words.find(number);
        return found == words.end() ? std::string() : found->second;
    }
    WordTexts words;
};

TEST_F(EnglishWordTable, EveryWordLiesInAGroupAndTheButtonsAndMessagesHaveTexts) {
    for (const auto& [number, text] : words) {
        EXPECT_LT(number, kSetupWords.first + kSetupWords.count) << number;
        EXPECT_FALSE(text.empty()) << number;
    }
    for (int number : {0, 1, 60, 61, 542, 545, 735, 736, 737, 1187, 1194, 1296})
        EXPECT_FALSE(Word(number).empty()) << number;
}

// Words used as formats take exactly the arguments their users pass; a mismatch would show
// the format itself, percent signs and all.
TEST_F(EnglishWordTable, FormatsTakeTheArgumentsTheirUsersPass) {
    struct Use {
        int number;
        std::vector<FormatArg> args;
    };
    const std::vector<Use> uses = {
        {126, {3}},              // channel number
        {542, {320}},            // stored database version
        {547, {"0", 1, 99999}},  // typed text, lowest, highest
        {669, {4, 4}},           // half hours
        {670, {4, 4}},
        {739, {"Data Set"}},
        {740, {"C:\\site\\RNTH____\\RNTH0001"}},
        {1296, {"NTH0002"}},
        {1844, {4}},
        {1857, {"NTH0001"}},
        {1858, {"PUMPING 2001"}},
        {1764, {"NTH0001"}},
        {2046, {"NTH0001"}},
        {2072, {"NTH0001"}},
    };
    for (const Use& use : uses) {
        const CString text = FormatText(Word(use.number).c_str(), std::span<const FormatArg>(use.args));
        EXPECT_EQ(std::string(text).find('%'), std::string::npos) << use.number << ": " << text.GetString();
    }
    for (int number :
         {1732, 1733, 1734, 1735, 1736, 1739, 1740, 1742, 1743, 1745, 1746, 1748, 1749, 1862, 1863, 1943, 1944}) {
        const CString text = FormatWord(Word(number).c_str(), "X1");
        EXPECT_NE(std::string(text).find("X1"), std::string::npos) << number;
        EXPECT_EQ(std::string(text).find('%'), std::string::npos) << number;
    }
}

// The label-position entries (words 2048 to 2051, label positions 0 to 3) name the side of
// the location on which the map draws that position's 32-pixel callout.
TEST_F(EnglishWordTable, TheLabelPositionWordsNameTheSideTheCalloutIsDrawnOn) {
    const mapmath::Point draw{100, 100};
    const mapmath::Point location{draw.x + 8, draw.y + 8};  // the draw point is 8 left of and above it
    for (int position = 0; position < 4; ++position) {
        const mapmath::Point c = mapmath::LayoutCallout(draw, position).callout;
        std::string side;
        if (c.y + 32 <= location.y) side = "Above";
        if (c.y >= location.y) side = "Below";
        if (c.x + 32 <= location.x) side = "Left";
        if (c.x >= location.x) side = "Right";
        EXPECT_EQ(Word(2048 + position), side) << "label position " << position;
    }
}

}  // namespace
