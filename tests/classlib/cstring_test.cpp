#include "classlib/cstring.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CStringTest, SlicesClampToTheText) {
    const CString s("ABCDEF");
    EXPECT_EQ(s.Mid(2), "CDEF");
    EXPECT_EQ(s.Mid(4, 10), "EF");
    EXPECT_EQ(s.Mid(-3, 2), "AB");
    EXPECT_EQ(s.Mid(9), "");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Left(99), "ABCDEF");
    EXPECT_EQ(s.Right(2), "EF");
    EXPECT_EQ(s.Right(99), "ABCDEF");
    EXPECT_EQ(s.GetAt(6), '\0');
}

TEST(CStringTest, SearchAndReplace) {
    CString s("a&b&&c");
    EXPECT_EQ(s.Find('&'), 1);
    EXPECT_EQ(s.Find('&', 2), 3);
    EXPECT_EQ(s.Find("&&"), 3);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.ReverseFind('&'), 4);
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    EXPECT_EQ(s.Replace("&", "<amp>"), 3);
    EXPECT_EQ(s, "a<amp>b<amp><amp>c");
    EXPECT_EQ(s.Remove('<'), 3);
    EXPECT_EQ(s.Replace("", "x"), 0);
}

TEST(CStringTest, CaseFoldingIsAsciiOnly) {
    CString s("abc\xe9Z");
    s.MakeUpper();
    EXPECT_EQ(s, "ABC\xe9Z");
    EXPECT_EQ(CString("loggerDB").CompareNoCase("LOGGERdb"), 0);
    EXPECT_LT(CString("ab").CompareNoCase("ABC"), 0);
    EXPECT_GT(CString("b").CompareNoCase("A"), 0);
}

TEST(CStringTest, TrimAndSpan) {
    CString s("  \t x y \r\n");
    EXPECT_EQ(s.Trim(), "x y");
    CString padded("__AB__");
    EXPECT_EQ(padded.TrimRight('_'), "__AB");
    EXPECT_EQ(padded.TrimLeft('_'), "AB");
    EXPECT_EQ(CString("1234ab").SpanIncluding("0123456789"), "1234");
    EXPECT_EQ(CString("ab:cd").SpanExcluding(":"), "ab");
}

TEST(CStringTest, FormatGrowsBeyondAnyFixedBuffer) {
    CString s;
    const std::string big(5000, 'x');
    s.Format("%s-%d", big.c_str(), 42);
    EXPECT_EQ(s.GetLength(), 5003);
    EXPECT_EQ(s.Right(3), "-42");
    s.AppendFormat("%02d", 7);
    EXPECT_EQ(s.Right(2), "07");
}

TEST(CStringTest, BufferAccessTakesTheLengthUpToTheFirstZero) {
    CString s("abc");
    char* p = s.GetBuffer(10);
    std::strcpy(p, "hello");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "hello");
    EXPECT_EQ(s.GetLength(), 5);
    p = s.GetBuffer(0);
    p[2] = '\0';
    s.ReleaseBuffer();
    EXPECT_EQ(s, "he");
    s.GetBufferSetLength(4);
    s.ReleaseBuffer(99);
    EXPECT_EQ(s.GetLength(), 4);
}
