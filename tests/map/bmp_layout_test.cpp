// The BMP reader: 2 x 2 fixtures written byte by byte give the right pixels through GDI;
// damaged and hostile headers are refused before GDI sees them.
#include "map/bmp_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "map/dib_bitmap.h"
#include "map/memory_dc.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

// A BMP of the given header size and depth whose top row is red, green and bottom row blue,
// white; `gap` bytes lie between the colour table and the bits, which bfOffBits skips.
struct BmpSpec {
    uint32_t headerSize = 40;
    uint16_t bits = 24;
    bool topDown = false;
    uint32_t gap = 0;
};

Bytes MakeBmp(const BmpSpec& s) {
    const COLORREF pixels[2][2] = {{kRed, kGreen}, {kBlue, kWhite}};  // [row from top][column]
    const uint32_t colours = s.bits == 8 ? 4 : 0;
    const uint32_t stride = (2 * s.bits + 31) / 32 * 4;
    const uint32_t tableAt = 14 + s.headerSize;
    const uint32_t bitsAt = tableAt + colours * 4 + s.gap;
    Bytes b(bitsAt + stride * 2, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, bitsAt);
    Put32(b, 14, s.headerSize);
    Put32(b, 18, 2);
    Put32(b, 22, s.topDown ? static_cast<uint32_t>(-2) : 2u);
    Put16(b, 26, 1);
    Put16(b, 28, s.bits);
    Put32(b, 46, colours);
    if (colours) {
        const COLORREF table[4] = {kRed, kGreen, kBlue, kWhite};
        for (uint32_t i = 0; i < 4; ++i) {
            b[tableAt + i * 4] = GetBValue(table[i]);
            b[tableAt + i * 4 + 1] = GetGValue(table[i]);
            b[tableAt + i * 4 + 2] = GetRValue(table[i]);
        }
    }
    for (int row = 0; row < 2; ++row) {
        const int stored = s.topDown ? row : 1 - row;
        for (int column = 0; column < 2; ++column) {
            const COLORREF c = pixels[row][column];
            const size_t at = bitsAt + stored * stride;
            if (s.bits == 8) {
                b[at + column] = static_cast<uint8_t>(row * 2 + column);
            } else {
                const size_t p = at + column * (s.bits / 8);
                b[p] = GetBValue(c);
                b[p + 1] = GetGValue(c);
                b[p + 2] = GetRValue(c);
            }
        }
    }
    return b;
}

TEST(BmpReader, TwoByTwoFixturesGiveTheRightPixels) {
    const struct {
        const char* name;
        BmpSpec spec;
    } cases[] = {
        {"24-bit bottom-up", {40, 24, false, 0}}, {"24-bit top-down", {40, 24, true, 0}},
        {"8-bit palette", {40, 8, false, 0}},     {"V5 header", {124, 24, false, 0}},
        {"32 bits", {40, 32, false, 0}},          {"bits after a gap", {40, 24, false, 6}},
    };
    for (const auto& c : cases) {
        const Bytes file = MakeBmp(c.spec);
        ASSERT_TRUE(bmp::ParseLayout(file).has_value()) << c.name;
        CDibBitmap bitmap;
        ASSERT_EQ(bitmap.LoadBytes(file.data(), file.size()), 1) << c.name;
        EXPECT_EQ(bitmap.Width(), 2) << c.name;
        EXPECT_EQ(bitmap.Height(), 2) << c.name;
        CMemoryDC dc;
        const HGDIOBJ old = dc.SelectObject(&bitmap);
        EXPECT_EQ(dc.GetPixel(0, 0), kRed) << c.name;
        EXPECT_EQ(dc.GetPixel(1, 0), kGreen) << c.name;
        EXPECT_EQ(dc.GetPixel(0, 1), kBlue) << c.name;
        EXPECT_EQ(dc.GetPixel(1, 1), kWhite) << c.name;
        dc.SelectObject(old);
    }
}

TEST(BmpReader, DamagedAndHostileHeadersAreRefused) {
    const Bytes good = MakeBmp({});
    auto with = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"14 bytes", Bytes(good.begin(), good.begin() + 14)},
        {"no info header", Bytes(good.begin(), good.begin() + 30)},
        {"signature", with([](Bytes& b) { b[1] = 'A'; })},
        {"core header", with([](Bytes& b) { Put32(b, 14, 12); })},
        {"header past the end", with([](Bytes& b) { Put32(b, 14, 124); })},
        {"planes", with([](Bytes& b) { Put16(b, 26, 2); })},
        {"bit depth 7", with([](Bytes& b) { Put16(b, 28, 7); })},
        {"run-length at 32 bits", with([](Bytes& b) {
             Put16(b, 28, 32);
             Put32(b, 46, 0);
             Put32(b, 30, 1);
         })},
        {"run-length", with([](Bytes& b) { Put32(b, 30, 1); })},
        {"huge colour count", with([](Bytes& b) {
             Put16(b, 28, 8);
             Put32(b, 46, 0x40000001);
         })},
        {"colour table past the end", with([](Bytes& b) {
             Put16(b, 28, 8);
             Put32(b, 46, 200);
         })},
        {"pixels missing", with([](Bytes& b) {
             Put32(b, 18, 4000);
             Put32(b, 22, 4000);
         })},
        {"width 0", with([](Bytes& b) { Put32(b, 18, 0); })},
        {"height 0", with([](Bytes& b) { Put32(b, 22, 0); })},
        {"height INT_MIN", with([](Bytes& b) { Put32(b, 22, 0x80000000u); })},
        {"width beyond the cap", with([](Bytes& b) { Put32(b, 18, 20000); })},
        {"offset past the end", with([](Bytes& b) { Put32(b, 10, 100000); })},
        {"offset inside the header", with([](Bytes& b) { Put32(b, 10, 20); })},
        {"offset leaves too few bytes", with([](Bytes& b) { Put32(b, 10, static_cast<uint32_t>(b.size() - 4)); })},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(bmp::ParseLayout(c.bytes).has_value()) << c.name;
        CDibBitmap bitmap;
        EXPECT_EQ(bitmap.LoadBytes(c.bytes.data(), c.bytes.size()), 0) << c.name;
        EXPECT_EQ(bitmap.GetSafeHandle(), nullptr) << c.name;
    }
}

TEST(BmpReader, LoadFileReadsTheFileOnceAndRefusesAMissingOne) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "dorvane_bmp_reader_test.bmp";
    const Bytes file = MakeBmp({40, 8, true, 0});
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
    CloseHandle(h);
    CDibBitmap bitmap;
    EXPECT_EQ(bitmap.LoadFile(path.c_str()), 1);
    EXPECT_EQ(bitmap.Path().Name(), "dorvane_bmp_reader_test.bmp");
    DeleteFileA(path.c_str());
    CDibBitmap missing;
    EXPECT_EQ(missing.LoadFile(path.c_str()), 0);
}

}  // namespace
