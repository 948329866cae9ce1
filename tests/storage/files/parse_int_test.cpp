// ParseStrictInt: only a whole decimal number (sign and surrounding white space allowed) is
// read; anything else, including numbers outside the 32-bit range, gives maximum + 1.
#include <gtest/gtest.h>

#include <string>

#include "storage/files/parse_int.h"

namespace {

TEST(ParseStrictInt, ReadsOnlyWholeNumbers) {
    const struct {
        const char* text;
        int32_t maximum;
        int64_t value;
        const char* after;
    } cases[] = {
        {"  42  ", 59, 42, "42"},  // leading blanks removed, cut after the digits
        {"-7", 59, -7, "-7"},
        {"+13", 59, 13, "+13"},
        {"\t 9\r\n", 59, 9, "9"},
        {"007", 59, 7, "007"},
        {"4 2", 59, 60, "4 2"},
        {"4a", 59, 60, "4a"},
        {"", 59, 60, ""},
        {"   ", 59, 60, ""},
        {"-", 59, 60, "-"},
        {"+ 5", 59, 60, "+ 5"},
        {"--5", 59, 60, "--5"},
        {"1.5", 59, 60, "1.5"},
        {"2147483647", 59, 2147483647, "2147483647"},
        {"-2147483648", 59, -2147483648LL, "-2147483648"},
        {"2147483648", 59, 60, "2147483648"},
        {"-2147483649", 59, 60, "-2147483649"},
        {"99999999999999999999999", 59, 60, "99999999999999999999999"},
        {"x", 2147483647, 2147483648LL, "x"},  // maximum + 1 does not overflow
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ParseStrictInt(text.data(), c.maximum), c.value) << '"' << c.text << '"';
        EXPECT_STREQ(text.c_str(), c.after) << '"' << c.text << '"';
    }
}

TEST(ParseStrictInt, WorksOnAStringObjectInPlace) {
    CString text = "   15   ";
    EXPECT_EQ(ParseStrictInt(text, 59), 15);
    EXPECT_EQ(text, "15");
    EXPECT_EQ(ParseStrictInt(static_cast<char*>(nullptr), 59), 60);
}

}  // namespace
