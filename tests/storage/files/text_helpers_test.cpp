/*
 * Tests two text helpers: DupString's copy of a C string, and CDelimitedText's count of fields for
 * a given separator.
 */
#include "storage/files/text_helpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DupString, CopiesTexts) {
    // A null text gives a null copy, not an empty one.
    EXPECT_EQ(DupString(nullptr), nullptr);
    const char text[] = "loggerdb";
    std::unique_ptr<char[]> copy(DupString(text));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), text);
    EXPECT_STREQ(copy.get(), "loggerdb");
    std::unique_ptr<char[]> empty(DupString(""));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], '\0');
}

TEST(CDelimitedText, CountFields) {
    struct Case {
        const char* text;
        char separator;
        int fields;
    };
    // The count is one more than the separators counted, with a separator at position 0 never
    // counted: ",," counts only its second separator and gives 2, and an empty text gives 1.
    const Case cases[] = {
        {"a,b,c", ',', 3},
        {"a,b", ',', 2},
        {",a,b", ',', 2},  // a separator in the first position is never counted
        {"abc", ',', 1},
        {"", ',', 1},
        {",", ',', 1},
        {"a,", ',', 2},
        {",,", ',', 2},
        {"a,,b", ',', 3},
        {"line one\nline two\nthree", '\n', 3},
        {"no line feed", '\n', 1},
        {"caf\xe9;cr\xe8me;br\xfbl\xe9"
         "e",
         ';', 3},
        {"abc", '\0', 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDelimitedText(c.text).CountFields(c.separator), c.fields) << '"' << c.text << '"';
    }
}

}  // namespace
