// Date and time texts: the six date styles, the year forms they accept, and values that
// cannot be broken down. (The Farsi flag stays off in this program.)
#include <gtest/gtest.h>

#include "storage/loggerdata/date_format.h"

namespace {

constexpr int64_t k5Mar2007 = 1173052800;  // a Monday

TEST(FormatDateStyle, FormatsEachStyle) {
    const struct {
        int style;
        const char* text;
    } cases[] = {
        {0, "05/03/07"},   {1, "03/05/07"},   {2, "07/03/05"},   {3, "05/03/2007"},
        {4, "03/05/2007"}, {5, "2007/03/05"}, {6, "05/03/2007"}, {-1, "05/03/2007"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateStyle(2007, 3, 5, c.style), c.text) << c.style;
}

TEST(FormatDateStyle, MakesFullYearsOfShortOnes) {
    const struct {
        int year;
        const char* text;
    } cases[] = {
        {2007, "2007/03/05"}, {107, "2007/03/05"},  // years since 1900
        {7, "2007/03/05"},    {49, "2049/03/05"},  {50, "1950/03/05"}, {99, "1999/03/05"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateStyle(c.year, 3, 5, 5), c.text) << c.year;
}

TEST(FormatDate, FormatsTheDateOfAValueInTheStyleAndGivesTheWeekday) {
    CString text;
    EXPECT_EQ(FormatDate(k5Mar2007 + 86399, text, 0), 1);
    EXPECT_EQ(text, "05/03/07");
    EXPECT_EQ(FormatDate(-100, text, 3), 4);  // before 1970: 1 January 1970, a Thursday
    EXPECT_EQ(text, "01/01/1970");
}

TEST(FormatDate, AValueThatCannotBeBrokenDownGivesMinusOneAndNoText) {
    CString text = "old";
    EXPECT_EQ(FormatDate(253402300800, text, 0), -1);
    EXPECT_EQ(text, "");
}

TEST(FormatTime, FormatsHoursMinutesSeconds) {
    CString text;
    EXPECT_EQ(FormatTime(k5Mar2007 + 3 * 3600 + 4 * 60 + 5, text), 0);
    EXPECT_EQ(text, "03:04:05");
    EXPECT_EQ(FormatTime(253402300799, text), 0);
    EXPECT_EQ(text, "23:59:59");
    EXPECT_EQ(FormatTime(253402300800, text), -1);
    EXPECT_EQ(text, "");
}

}  // namespace
