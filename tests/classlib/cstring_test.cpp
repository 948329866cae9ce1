#include "classlib/cstring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/support/counting_allocator.h"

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

// --- the string object: one pointer, a header before the characters, blocks shared and owned ---

namespace {

// The header fields of a string, read by their byte positions before the characters.
struct RawHeader {
    int32_t length;
    int32_t capacity;
    int32_t refs;
    const void* allocator;
};
RawHeader ReadHeader(const CString& s) {
    const char* text = nullptr;
    std::memcpy(&text, &s, sizeof text);  // the object is the pointer to its characters
    RawHeader h;
    std::memcpy(&h.length, text - 16, 4);
    std::memcpy(&h.capacity, text - 12, 4);
    std::memcpy(&h.refs, text - 8, 4);
    std::memcpy(&h.allocator, text - 4, 4);
    return h;
}

}  // namespace

TEST(CStringObject, IsOnePointerToItsCharactersWithTheHeaderBeforeThem) {
    static_assert(sizeof(CString) == 4);
    const CString s("abc");
    const char* text = nullptr;
    std::memcpy(&text, &s, sizeof text);
    EXPECT_EQ(text, s.GetString());
    const RawHeader h = ReadHeader(s);
    EXPECT_EQ(h.length, 3);
    EXPECT_GE(h.capacity, 3);
    EXPECT_EQ(h.refs, 1);
    EXPECT_EQ(h.allocator, CString::ModuleAllocator());
    EXPECT_EQ(text[3], '\0');
    // Empty strings share one empty text that no count touches.
    const CString a, b;
    EXPECT_EQ(a.GetString(), b.GetString());
    EXPECT_LT(ReadHeader(a).refs, 0);
    EXPECT_EQ(ReadHeader(CString(a)).refs, ReadHeader(a).refs);
}

TEST(CStringObject, ReadsABlockWrittenByHand) {
    // A block as another module would make it: header, characters, terminating zero.
    testkit::CountingAllocator other;
    auto* block = static_cast<uint8_t*>(other.Get()->grow(other.Get(), nullptr, 16 + 8 + 1));
    const int32_t fields[3] = {5, 8, 1};
    std::memcpy(block, fields, sizeof fields);
    DorvaneAllocator* allocator = other.Get();
    std::memcpy(block + 12, &allocator, 4);
    std::memcpy(block + 16, "hello\0", 6);
    {
        const CString taken = CString::TakeOver({reinterpret_cast<char*>(block + 16)});
        EXPECT_EQ(taken, "hello");
        EXPECT_EQ(taken.GetLength(), 5);
        EXPECT_EQ(taken.Allocator(), other.Get());
        CString copy = taken;
        copy += "!!!";  // the copy needs its own block: fits in neither shared nor 8 characters
        EXPECT_EQ(copy, "hello!!!");
        EXPECT_EQ(taken, "hello");
        EXPECT_EQ(other.Live(), 2u);
    }
    EXPECT_EQ(other.Live(), 0u);
    EXPECT_TRUE(other.Faults().empty());
}

TEST(CStringObject, CopiesShareABlockUntilOneWrites) {
    CString a("shared text");
    CString b = a;
    EXPECT_EQ(a.GetString(), b.GetString());
    EXPECT_EQ(ReadHeader(a).refs, 2);
    const struct {
        const char* what;
        void (*write)(CString&);
        const char* expected;
    } writes[] = {
        {"MakeUpper", [](CString& s) { s.MakeUpper(); }, "SHARED TEXT"},
        {"SetAt", [](CString& s) { s.SetAt(0, 'S'); }, "Shared text"},
        {"Replace", [](CString& s) { s.Replace('e', 'E'); }, "sharEd tExt"},
        {"Remove", [](CString& s) { s.Remove(' '); }, "sharedtext"},
        {"Delete", [](CString& s) { s.Delete(0, 7); }, "text"},
        {"append", [](CString& s) { s += "!"; }, "shared text!"},
        {"GetBuffer", [](CString& s) { s.GetBuffer(0)[0] = 'x'; }, "xhared text"},
        {"TrimRight", [](CString& s) { s.TrimRight("xet"); }, "shared "},
        {"Empty", [](CString& s) { s.Empty(); }, ""},
    };
    for (const auto& w : writes) {
        CString original("shared text");
        CString copy = original;
        w.write(copy);
        EXPECT_EQ(copy, w.expected) << w.what;
        EXPECT_EQ(original, "shared text") << w.what;
        EXPECT_EQ(ReadHeader(original).refs, 1) << w.what;
    }
}

TEST(CStringObject, AssignmentKeepsTheTargetsAllocator) {
    testkit::CountingAllocator host;
    {
        CString target = host.Empty();
        EXPECT_EQ(target.Allocator(), host.Get());
        target = CString("from the library");  // a string of this module's allocator
        EXPECT_EQ(target, "from the library");
        EXPECT_EQ(target.Allocator(), host.Get());
        EXPECT_TRUE(host.Owns(target));
        EXPECT_EQ(host.Live(), 1u);
        const char* block = target.GetString();
        target = "short";  // fits: written into the host's own block
        EXPECT_EQ(target.GetString(), block);
        target = CString("a text longer than the block that the host's string has");
        EXPECT_TRUE(host.Owns(target));
        EXPECT_EQ(host.Live(), 1u);  // the old block was freed by the host's allocator
        target = CString();          // empty: the block is kept, nothing of this module's is taken
        EXPECT_TRUE(target.IsEmpty());
        EXPECT_EQ(target.Allocator(), host.Get());
        CString library("moved in");
        target = std::move(library);
        EXPECT_EQ(target, "moved in");
        EXPECT_TRUE(host.Owns(target));
        // A string of the same allocator is shared, not copied.
        const CString same = host.Make("same allocator");
        target = same;
        EXPECT_EQ(target.GetString(), same.GetString());
    }
    EXPECT_EQ(host.Live(), 0u);
    EXPECT_EQ(host.Releases(), host.Grows());
    EXPECT_TRUE(host.Faults().empty());
}

TEST(CStringObject, AnEmptyTextIsKnownByItsCountNotItsAddress) {
    // Another module's empty text: never freed, and writing into a string of it takes a block
    // from that module's allocator.
    testkit::CountingAllocator other;
    CString empty = other.Empty();
    const CString copy = empty;
    EXPECT_NE(empty.GetString(), CString().GetString());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(other.Live(), 0u);
    empty += "x";
    EXPECT_TRUE(other.Owns(empty));
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(other.Releases(), 0);
}

TEST(CStringObject, TextsTakenFromThemselvesSurviveTheirBlockMoving) {
    CString s("abcdefghij");
    s += s;
    EXPECT_EQ(s, "abcdefghijabcdefghij");
    s += s.GetString() + 15;
    EXPECT_EQ(s, "abcdefghijabcdefghijfghij");
    s = s.GetString() + 20;
    EXPECT_EQ(s, "fghij");
    const std::string big(300, 'y');
    s = big.c_str();
    s.Format("%s|%s", s.GetString(), s.GetString());  // the result does not fit the small buffer
    EXPECT_EQ(s, big + "|" + big);
    s.Format("<%s>", s.Left(3).GetString());
    EXPECT_EQ(s, "<yyy>");
    CString shared = s;
    s = shared.GetString() + 1;  // from a block that stays alive through the copy
    EXPECT_EQ(s, "yyy>");
    EXPECT_EQ(shared, "<yyy>");
}

TEST(CStringObject, ACopyForACalleeIsOneMoreReferenceTheCalleeLetsGo) {
    testkit::CountingAllocator caller;
    const CString text = caller.Make("by value");
    const CStringByValue passed = text.CopyForCallee();
    EXPECT_EQ(passed.text, text.GetString());
    EXPECT_EQ(ReadHeader(text).refs, 2);
    {
        const CString callee = CString::TakeOver(passed);
        EXPECT_EQ(callee, "by value");
    }
    EXPECT_EQ(ReadHeader(text).refs, 1);
    EXPECT_EQ(caller.Releases(), 0);
}

// Whether any text can be assigned into another module's string object is read from its header
// alone: the functions of its allocator that an assignment may call must be there. Each header is
// written by hand; each object that passes then takes a text too long for its block once, as an
// export writes it, calling only the functions its allocator has.
TEST(CStringObject, KnowsFromItsHeaderWhetherItCanTakeAnyText) {
    testkit::CountingAllocator full, noGrow, noRelease;
    noGrow.Get()->grow = nullptr;
    noRelease.Get()->release = nullptr;
    testkit::CountingAllocator blocks;  // where the hand-made blocks come from

    struct Case {
        const char* what;
        bool textPointer;   // false: a zero-filled object
        int32_t fields[3];  // length, capacity, refs
        DorvaneAllocator* allocator;
        bool canTake;
    };
    const Case cases[] = {
        {"a zero-filled object", false, {0, 0, 0}, nullptr, false},
        {"an empty text naming no allocator", true, {0, 0, -1}, nullptr, false},
        {"an own block naming no allocator", true, {5, 8, 1}, nullptr, false},
        {"a shared block naming no allocator", true, {5, 8, 2}, nullptr, false},
        {"an empty text of an allocator without grow", true, {0, 0, -1}, noGrow.Get(), false},
        {"an own block of an allocator without grow", true, {5, 8, 1}, noGrow.Get(), false},
        {"a shared block of an allocator without grow", true, {5, 8, 2}, noGrow.Get(), false},
        {"an own block of an allocator without release", true, {5, 8, 1}, noRelease.Get(), false},
        {"an own block of negative room", true, {5, -1, 1}, full.Get(), false},
        {"an empty text of an allocator without release", true, {0, 0, -1}, noRelease.Get(), true},
        {"a shared block of an allocator without release", true, {5, 8, 2}, noRelease.Get(), true},
        {"a shared block of negative room", true, {5, -1, 2}, full.Get(), true},
        {"an empty text of negative room", true, {0, -1, -1}, full.Get(), true},
        {"an own block", true, {5, 8, 1}, full.Get(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty text is never freed: it lies here. A block the assignments free is one of the
        // allocator its header names; the others come from an allocator of their own.
        alignas(8) uint8_t emptyText[16 + 9];
        DorvaneAllocator* const source = c.canTake ? c.allocator : blocks.Get();
        auto* block = c.fields[2] < 0 ? emptyText : static_cast<uint8_t*>(source->grow(source, nullptr, 16 + 9));
        ASSERT_NE(block, nullptr);
        std::memcpy(block, c.fields, sizeof c.fields);
        std::memcpy(block + 12, &c.allocator, 4);
        std::memcpy(block + 16, "hello\0\0\0", 9);
        uint8_t header[16];
        std::memcpy(header, block, sizeof header);
        char* const text = reinterpret_cast<char*>(block + 16);
        char* pointer = c.textPointer ? text : nullptr;
        auto* object = reinterpret_cast<CString*>(&pointer);  // the host's 4 bytes, never destroyed

        EXPECT_EQ(object->CanTakeAnyText(), c.canTake);
        EXPECT_EQ(std::memcmp(header, block, sizeof header), 0);  // only read
        if (!c.canTake) continue;
        testkit::CountingAllocator& named = c.allocator == full.Get() ? full : noRelease;
        const int growsBefore = named.Grows();
        *object = CString("longer than the block");
        EXPECT_STREQ(pointer, "longer than the block");
        EXPECT_EQ(object->Allocator(), c.allocator);
        EXPECT_TRUE(named.Owns(pointer));
        EXPECT_EQ(named.Grows() - growsBefore, 1);
        if (&named == &full) {
            // The host lets go of its object, and of the other reference to a shared block.
            CString::TakeOver({pointer});
            if (c.fields[2] > 1) CString::TakeOver({text});
        }
    }
    EXPECT_EQ(full.Live(), 0u);
    EXPECT_EQ(full.Releases(), full.Grows());
    EXPECT_TRUE(full.Faults().empty());
    EXPECT_EQ(noRelease.Releases(), 0);
    EXPECT_TRUE(noRelease.Faults().empty());
    EXPECT_EQ(noGrow.Grows() + noGrow.Releases(), 0);
    EXPECT_TRUE(blocks.Faults().empty());
    // This module's own strings, empty or not, can take any text.
    EXPECT_TRUE(CString().CanTakeAnyText());
    EXPECT_TRUE(CString("abc").CanTakeAnyText());
}
