// Item texts of the pick dialogs: a code and a name joined around "  :  ", data-set labels with
// their span in braces, and the split that takes them apart, with every position kept inside
// the text.
#include <gtest/gtest.h>

#include <string>

#include "pick/dialog/item_text.h"
#include "pick/dialog/pick_view_dlg.h"

namespace {

TEST(ItemText, FormatJoinsTheTwoPartsAroundTheColon) {
    CString out;
    FormatItemText(out, "AB", "CD");
    EXPECT_EQ(out, "AB  :  CD");
    FormatItemText(out, nullptr, "Name only");
    EXPECT_EQ(out, "  :  Name only");
}

TEST(ItemText, DataSetLabelsWithAndWithoutSpan) {
    CString out;
    CPickViewDlg::FormatDataSetText(out, "M0001", "01/02/2024", "Spring run", "01/02/2024", "03/02/2024");
    EXPECT_EQ(out, "M0001  01/02/2024     {01/02/2024-03/02/2024}  :  Spring run");
    CPickViewDlg::FormatDataSetText(out, "M0001", "01/02/2024", "Spring run", "01/02/2024", nullptr);
    EXPECT_EQ(out, "M0001  01/02/2024  :  Spring run");
    CPickViewDlg::FormatDataSetText(out, "M0001", "01/02/2024", "Spring run", nullptr, nullptr);
    EXPECT_EQ(out, "M0001  01/02/2024  :  Spring run");
}

TEST(ItemText, SplitTable) {
    struct Case {
        const char* text;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"AB  :  CD", "AB", "CD"},  // what FormatItemText builds
        {"001  :  Alpha Street", "001", "Alpha Street"},
        {"_X1  :  Extra", "_X1", "Extra"},
        {"ABCD", "", "ABCD"},  // no colon: all of it is the name
        {"A:BC", "", "A:BC"},  // a colon at position 1 is no separator
        {":ABC", "", ":ABC"},  // nor one at position 0
        {"", "", ""},
        {"AB:", "", ""},     // the parts around a bare colon are clamped to the text
        {"ABC:D", "A", ""},  // a name shorter than the blanks after the colon
        {"AB  :  ", "AB", ""},
        {"AB  :  x:y", "AB", "x:y"},  // only the first colon separates
        // A data-set label whose span ends in a time with seconds: its first colon belongs to
        // that time and the brace closes six places after it, so the separator is behind the
        // braces.
        {"M0001  01/02/2024     {01/02/2024-10:30:45}  :  Spring run", "M0001  01/02/2024     {01/02/2024-10:30:45}",
         "Spring run"},
        // The same without that time splits at its own separator.
        {"M0001  01/02/2024  :  Spring run", "M0001  01/02/2024", "Spring run"},
        // A brace six places after the first colon at the very end: the separator would lie
        // beyond the text; both parts stay within it.
        {"AB:cdefg}", "AB:cdefg}", ""},
        {"AB:cdefg}x", "AB:cdefg}", ""},
    };
    for (const Case& c : cases) {
        CString first = "stale";
        CString second = "stale";
        SplitItemText(c.text, first, second);
        EXPECT_EQ(first, c.first) << '"' << c.text << '"';
        EXPECT_EQ(second, c.second) << '"' << c.text << '"';
    }
}

TEST(ItemText, NullTextGivesTwoEmptyParts) {
    CString first = "stale";
    CString second = "stale";
    SplitItemText(nullptr, first, second);
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "");
}

TEST(ItemText, FormattedTextsSplitBackIntoTheirParts) {
    const char* const parts[][2] = {
        {"AB", "CD"},
        {"Z1", "North zone"},
        {"0001234", "Pump : station"},
        // A name whose brace closes six places after the separator's colon: the colon between
        // the blanks is the separator, not a time's colon inside a data-set span.
        {"AB001", "Tan} farm"},
        {"0001234", "{XY} west"},
    };
    for (const auto& part : parts) {
        CString joined, first, second;
        FormatItemText(joined, part[0], part[1]);
        SplitItemText(joined, first, second);
        EXPECT_EQ(first, part[0]);
        EXPECT_EQ(second, part[1]);
    }
}

}  // namespace
