/*
 * These tests cover how logger data file names are built. A name is a set letter, a four-digit set
 * number, a three-digit part and a two-digit channel, followed by a type letter, as in
 * A0012001.03H. The tests also cover the wildcard patterns over parts and sets, header names, set
 * IDs taken from names, the five set-kind letters and their indexes, and sample widths per type.
 */
#include "storage/loggerdata/data_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DataFileName, FormatsTwelveCharacterNames) {
    // Set 12, part 1 and channel 3 are zero-padded to four, three and two digits, giving A + 0012
    // + 001 + . + 03 + H after the folder and a backslash.
    EXPECT_STREQ(DataFileName("C:\\data\\Z1\\0001", 'A', 12, 1, 3, 'H'), "C:\\data\\Z1\\0001\\A0012001.03H");
    EXPECT_STREQ(DataFileName("X", 'M', 9999, 27, 10, 'D'), "X\\M9999027.10D");
    EXPECT_STREQ(DataFileName("X", 'S', 0, 999, 1, 'S'), "X\\S0000999.01S");
    EXPECT_STREQ(FirstPartFileName("X", 'U', 7, 2, 'D'), "X\\U0007001.02D");
    const std::string name = DataFileName("", 'I', 123, 4, 5, 'H').GetString();
    // Even with an empty folder, a backslash comes before the name, so the text is one character
    // longer than the name.
    EXPECT_EQ(name.size(), 1u + kDataFileNameLength);
}

TEST(DataFileName, WildcardForms) {
    EXPECT_STREQ(DataFilePartsPattern("C:\\loc", 'A', 12, 3, 'D'), "C:\\loc\\A0012???.03D");
    EXPECT_STREQ(DataSetFilesPattern("C:\\loc", 'M', 5), "C:\\loc\\M0005???.*");
    EXPECT_STREQ(kAnyPartHeaderSuffix, "???.??H");
    EXPECT_STREQ(kFirstPartHeaderSuffix, "001.??H");
}

TEST(DataFileName, HeaderNamesAndSetIds) {
    EXPECT_STREQ(HeaderFileName("A0012", 3), "A0012001.03H");
    // From a full name, only the first five characters are kept as the set ID, and part 001 is
    // added. A0012001.01H with channel 11 therefore gives A0012001.11H.
    EXPECT_STREQ(HeaderFileName("A0012001.01H", 11), "A0012001.11H");
    EXPECT_STREQ(DataSetIdOf("A0012001.03H"), "A0012");
    // A text shorter than five characters is returned whole.
    EXPECT_STREQ(DataSetIdOf("A00"), "A00");
    EXPECT_STREQ(DataSetIdOf(nullptr), "");
}

TEST(DataSetKind, LettersAndIndexes) {
    const char letters[] = {'M', 'A', 'U', 'I', 'S'};
    for (int i = 0; i < kDataSetKindCount; ++i) {
        EXPECT_EQ(DataSetKindLetter(i), letters[i]);
        EXPECT_EQ(DataSetKindIndex(letters[i]), i);
    }
    // Indexes outside 0 to 4 give '\0'. Lookup by letter is case-sensitive, so 'm' is not found.
    EXPECT_EQ(DataSetKindLetter(-1), '\0');
    EXPECT_EQ(DataSetKindLetter(5), '\0');
    EXPECT_EQ(DataSetKindIndex('m'), -1);
    EXPECT_EQ(DataSetKindIndex('X'), -1);
}

TEST(SampleWidth, Table) {
    struct Case {
        int type;
        int width;
    };
    const Case cases[] = {{4, 2},   {5, 4},  {33, 4}, {3, 1},  {84, 2}, {85, 4},
                          {113, 4}, {83, 1}, {0, 2},  {34, 2}, {255, 2}};
    for (const Case& c : cases) EXPECT_EQ(SampleWidth(c.type), c.width) << c.type;
}

}  // namespace
