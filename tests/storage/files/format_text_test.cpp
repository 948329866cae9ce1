/*
 * Checks FormatText, which fills a printf-style format from a list of FormatArg values within a
 * length bound, and FormatWord, which takes its arguments as written. When every conversion
 * matches its argument in type and count, the text is what printf gives. Otherwise the result is
 * the format unchanged, followed by each argument's text after a space. The result is cut at the
 * bound, 1024 characters by default as the cases show, and a bound of zero or less gives an empty
 * string.
 */
#include "storage/files/format_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* format;
    std::vector<FormatArg> args;
    std::string expected;
};

void RunCases(const std::vector<Case>& cases, int maxLength = kFormatTextLimit) {
    for (const Case& c : cases) {
        EXPECT_EQ(FormatText(c.format, c.args, maxLength).str(), c.expected)
            << "format \"" << (c.format ? c.format : "(null)") << "\"";
    }
}

TEST(FormatText, MatchingConversionsAreFormatted) {
    const char* noText = nullptr;
    // The h and hh modifiers narrow the value: 70000 as short is 70000 − 65536 = 4464, 200 as
    // signed char is −56, and 300 as unsigned char is 300 − 256 = 44. A negative * width
    // left-justifies, and a negative * precision means none.
    RunCases({
        {"%d", {42}, "42"},
        {"%d items", {-7}, "-7 items"},
        {"%5.2f", {3.14159}, " 3.14"},
        {"%s", {"abc"}, "abc"},
        {"%02d/%02d", {3, 7}, "03/07"},
        {"100%%", {}, "100%"},
        {"%d%% done", {50}, "50% done"},
        {"plain text", {}, "plain text"},
        {"%-5s|%5s|", {"ab", "cd"}, "ab   |   cd|"},
        {"%.2s", {"abcdef"}, "ab"},
        {"%x %X %o %#x", {255, 255, 8, 255}, "ff FF 10 0xff"},
        {"%+d % d", {5, 5}, "+5  5"},
        {"%u", {4000000000u}, "4000000000"},
        {"%i %ld %lu", {1, 2, 3u}, "1 2 3"},
        {"%hd %hu %hhd %hhu", {70000, 70000, 200, 300}, "4464 4464 -56 44"},
        {"%lld", {int64_t{-5000000000}}, "-5000000000"},
        {"%I64u", {UINT64_MAX}, "18446744073709551615"},
        {"%I64x", {uint64_t{0x123456789A}}, "123456789a"},
        {"%c%c", {'O', 'K'}, "OK"},
        {"%g %g %G", {0.5, 1e20, 1e-10}, "0.5 1e+20 1E-10"},
        {"%lf", {2.5f}, "2.500000"},
        {"%.3e", {12345.678}, "1.235e+04"},
        {"%*d|", {5, 42}, "   42|"},
        {"%*d|", {-4, 7}, "7   |"},
        {"%.*f", {1, 3.14159}, "3.1"},
        {"%.*s", {-1, "all"}, "all"},
        {"%s and %s", {CString("this"), std::string("that")}, "this and that"},
        {"[%s]", {noText}, "[(null)]"},
        {"%5s|", {noText}, "(null)|"},
    });
}

TEST(FormatText, FormatWordTakesArgumentsAsWritten) {
    const short little = -3;
    const unsigned char byte = 200;
    EXPECT_EQ(FormatWord("%s has %d items", "box", 3), "box has 3 items");
    // A short and an unsigned char are taken by %d and %u.
    EXPECT_EQ(FormatWord("%d %u %c", little, byte, 'x'), "-3 200 x");
    EXPECT_EQ(FormatWord("no arguments"), "no arguments");
    EXPECT_EQ(FormatWord("%d", 1, 2), "%d 1 2");
}

TEST(FormatText, PointerConversionTakesAPointer) {
    int target = 0;
    const CString shown = FormatWord("at %p", static_cast<const void*>(&target));
    EXPECT_EQ(shown.Find("%p"), -1) << shown.GetString();
    // %p takes only a pointer; an int in its place is a mismatch.
    EXPECT_EQ(FormatWord("%p", 5), "%p 5");
}

TEST(FormatText, MismatchShowsTheFormatAndTheArguments) {
    const char* noText = nullptr;
    int target = 0;
    // Types must match exactly: %f refuses an int, %d refuses a double or a 64-bit value, %lld
    // refuses a plain int, and %n is refused even with an int. In the fallback, a double shows as
    // 2.5 or 1, and a pointer shows as %p gives it. A null format leaves only the arguments, each
    // after a space.
    RunCases({
        {"%d %d", {1}, "%d %d 1"},
        {"%d", {}, "%d"},
        {"%d", {1, 2}, "%d 1 2"},
        {"no conversion", {"extra"}, "no conversion extra"},
        {"%s", {5}, "%s 5"},
        {"%s", {-1}, "%s -1"},
        {"%s", {4000000000u}, "%s 4000000000"},
        {"%d", {"x"}, "%d x"},
        {"%d", {noText}, "%d (null)"},
        {"%d", {2.5}, "%d 2.5"},
        {"%f", {5}, "%f 5"},
        {"%lld", {5}, "%lld 5"},
        {"%d", {int64_t{-5000000000}}, "%d -5000000000"},
        {"%d", {UINT64_MAX}, "%d 18446744073709551615"},
        {"%n", {}, "%n"},
        {"%d%n", {1, 2}, "%d%n 1 2"},
        {"%s", {&target}, std::string("%s ") + FormatWord("%p", static_cast<const void*>(&target)).str()},
        {"%ls %lc %hc %hs", {"a", 1, 2, "b"}, "%ls %lc %hc %hs a 1 2 b"},
        {"%Lf %jd %zu %a", {1.5, 1, 2, 0.5}, "%Lf %jd %zu %a 1.5 1 2 0.5"},
        {"%y", {1}, "%y 1"},
        {"50%", {}, "50%"},
        {"%5", {1}, "%5 1"},
        {"%*d", {5}, "%*d 5"},
        {"%*d", {"5", 1}, "%*d 5 1"},
        {"%.*f", {1.0, 2.0}, "%.*f 1 2"},
        {nullptr, {}, ""},
        {nullptr, {1}, " 1"},
    });
}

TEST(FormatText, ResultIsCutAtTheBound) {
    const std::string big(3000, 'x');
    const std::string digits = "0123456789abcdefghij";
    RunCases({
        {"%s", {big}, big.substr(0, 1024)},
        {"<%s>", {big}, "<" + big.substr(0, 1023)},
        {"%d", {big}, ("%d " + big).substr(0, 1024)},
        {"%.*s", {3, big}, "xxx"},
        {"%3000s", {"ab"}, std::string(1024, ' ')},
        {"%-3000s", {"ab"}, "ab" + std::string(1022, ' ')},
    });
    // With a bound of 7 the "!" is lost, the six-character fallback fits whole, and 123456789
    // keeps its first seven digits.
    RunCases({{"%s!", {digits}, "0123456"}, {"%s", {1, 2}, "%s 1 2"}, {"%d", {123456789}, "1234567"}}, 7);
    RunCases({{"%s", {"text"}, ""}, {"%d", {"x"}, ""}}, 0);
    RunCases({{"%s", {"text"}, ""}}, -5);
}

// Widths and precisions far past the bound are cut before formatting, which must not change
// the characters that are kept.
TEST(FormatText, HugeWidthsAndPrecisionsKeepTheirFirstCharacters) {
    // The kept characters are those that full formatting would give: %1025d of 42 is 1023 spaces
    // then 42, cut to end in 4. Zero padding of −1 keeps the sign first, and a width too large for
    // any integer still gives spaces.
    RunCases({
        {"%1025d", {42}, std::string(1023, ' ') + "4"},
        {"%1030d", {42}, std::string(1024, ' ')},
        {"%999999999d", {1}, std::string(1024, ' ')},
        {"%-999999999d|", {1}, "1" + std::string(1023, ' ')},
        {"%0999999999d", {-1}, "-" + std::string(1023, '0')},
        {"%.99999999d", {7}, std::string(1024, '0')},
        {"%.99999999f", {0.5}, "0.5" + std::string(1021, '0')},
        {"%*d", {INT32_MIN, 3}, "3" + std::string(1023, ' ')},
        {"%99999999999999999999s", {"a"}, std::string(1024, ' ')},
    });
}

// The zero character stays inside the result, so its length is 3.
TEST(FormatText, CharacterZeroIsKept) { EXPECT_EQ(FormatWord("a%cb", 0).str(), std::string("a\0b", 3)); }

}  // namespace
