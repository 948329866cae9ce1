// The BMP reader: 2 x 2 fixtures written byte by byte give the right pixels through GDI;
// damaged and hostile headers are refused before GDI sees them; large pictures, and pictures
// the process has no room to copy, are drawn from their files.
#include "map/bmp_layout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "classlib/cbitmap.h"
#include "map/dib_bitmap.h"
#include "map/memory_dc.h"
#include "testing/temp_folder.h"

namespace {

// Blocks of at least this many bytes are refused, as a crowded 32-bit process finds no room
// for them; nothing is refused unless a NoRoomFor is alive.
std::atomic<size_t> gRefusedFrom{SIZE_MAX};

class NoRoomFor {
public:
    explicit NoRoomFor(size_t bytes) { gRefusedFrom = bytes; }
    ~NoRoomFor() { gRefusedFrom = SIZE_MAX; }
    NoRoomFor(const NoRoomFor&) = delete;
    NoRoomFor& operator=(const NoRoomFor&) = delete;
};

}  // namespace

// The program's own allocation, from the process heap, that refuses as NoRoomFor says.
void* operator new(size_t size) {
    if (size >= gRefusedFrom) throw std::bad_alloc();
    if (void* block = ::HeapAlloc(::GetProcessHeap(), 0, size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    if (block) ::HeapFree(::GetProcessHeap(), 0, block);
}
void operator delete(void* block, size_t) noexcept { operator delete(block); }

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

// A picture drawn whole into an off-screen bitmap of the given size, read back pixel by pixel.
class Drawn {
public:
    Drawn(const CDibBitmap& picture, int width, int height) {
        const HDC screen = ::GetDC(nullptr);
        target_.CreateCompatibleBitmap(screen, width, height);
        ::ReleaseDC(nullptr, screen);
        old_ = dc_.SelectObject(&target_);
        dc_.FillSolidRect(0, 0, width, height, RGB(1, 2, 3));
        drawn_ = picture.Draw(dc_, 0, 0, width, height);
    }
    ~Drawn() { dc_.SelectObject(old_); }
    bool Done() const { return drawn_; }
    COLORREF At(int x, int y) const { return dc_.GetPixel(x, y); }

private:
    CMemoryDC dc_;
    CBitmap target_;
    HGDIOBJ old_ = nullptr;
    bool drawn_ = false;
};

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
        const Drawn drawn(bitmap, 2, 2);
        EXPECT_EQ(drawn.At(0, 0), kRed) << c.name;
        EXPECT_EQ(drawn.At(1, 0), kGreen) << c.name;
        EXPECT_EQ(drawn.At(0, 1), kBlue) << c.name;
        EXPECT_EQ(drawn.At(1, 1), kWhite) << c.name;
        // Shrunk to one row, it shows the picture's top row.
        const Drawn shrunk(bitmap, 2, 1);
        EXPECT_EQ(shrunk.At(0, 0), kRed) << c.name;
        EXPECT_EQ(shrunk.At(1, 0), kGreen) << c.name;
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
        {"wide without its pixels", with([](Bytes& b) { Put32(b, 18, 20000); })},
        {"offset past the end", with([](Bytes& b) { Put32(b, 10, 100000); })},
        {"offset inside the header", with([](Bytes& b) { Put32(b, 10, 20); })},
        {"offset leaves too few bytes", with([](Bytes& b) { Put32(b, 10, static_cast<uint32_t>(b.size() - 4)); })},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(bmp::ParseLayout(c.bytes).has_value()) << c.name;
        CDibBitmap bitmap;
        EXPECT_EQ(bitmap.LoadBytes(c.bytes.data(), c.bytes.size()), 0) << c.name;
        EXPECT_FALSE(bitmap.Loaded()) << c.name;
        EXPECT_EQ(bitmap.Width(), 0) << c.name;
        EXPECT_FALSE(Drawn(bitmap, 2, 2).Done()) << c.name;
    }
}

std::string TempPath(const char* name) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

bool WriteBytes(const std::string& path, const Bytes& bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == bytes.size();
}

// Whether another program may open the file for reading, and for writing.
struct Sharing {
    bool read;
    bool write;
};
Sharing OpenableBy(const std::string& path) {
    Sharing sharing{};
    for (const auto& [access, allowed] : {std::pair{GENERIC_READ, &sharing.read}, {GENERIC_WRITE, &sharing.write}}) {
        HANDLE h =
            CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        *allowed = h != INVALID_HANDLE_VALUE;
        if (*allowed) CloseHandle(h);
    }
    return sharing;
}

// A picture of ordinary size is read once: the file is let go at once and may be rewritten or
// deleted while the picture is shown, which keeps drawing what was read.
TEST(BmpReader, LoadFileReadsAnOrdinaryPictureOnceAndRefusesAMissingOne) {
    const std::string path = TempPath("dorvane_bmp_reader_test.bmp");
    ASSERT_TRUE(WriteBytes(path, MakeBmp({40, 8, true, 0})));
    {
        CDibBitmap bitmap;
        ASSERT_EQ(bitmap.LoadFile(path.c_str()), 1);
        EXPECT_EQ(bitmap.Path().Name(), "dorvane_bmp_reader_test.bmp");
        const Sharing sharing = OpenableBy(path);
        EXPECT_TRUE(sharing.read);
        EXPECT_TRUE(sharing.write);
        ASSERT_TRUE(WriteBytes(path, Bytes(70, 0)));
        EXPECT_TRUE(DeleteFileA(path.c_str()));
        const Drawn drawn(bitmap, 2, 2);
        EXPECT_EQ(drawn.At(0, 0), kRed);
        EXPECT_EQ(drawn.At(1, 1), kWhite);
    }
    CDibBitmap missing;
    EXPECT_EQ(missing.LoadFile(path.c_str()), 0);
}

// A BMP file of `width` x `height` pixels whose left half has one colour and right half
// another: 24 bits a pixel, or 1 bit with a two-colour table. Rows are written one by one.
bool WriteHalvesBmp(const std::string& path, int width, int height, int bits, COLORREF left, COLORREF right) {
    const uint32_t colours = bits == 1 ? 2 : 0;
    const uint32_t stride = (static_cast<uint32_t>(width) * bits + 31) / 32 * 4;
    const uint32_t bitsAt = 54 + colours * 4;
    Bytes head(bitsAt, 0);
    head[0] = 'B';
    head[1] = 'M';
    Put32(head, 2, static_cast<uint32_t>(bitsAt + static_cast<uint64_t>(stride) * height));
    Put32(head, 10, bitsAt);
    Put32(head, 14, 40);
    Put32(head, 18, static_cast<uint32_t>(width));
    Put32(head, 22, static_cast<uint32_t>(height));
    Put16(head, 26, 1);
    Put16(head, 28, static_cast<uint16_t>(bits));
    Put32(head, 46, colours);
    Bytes row(stride, 0);
    if (bits == 1) {
        for (const auto& [at, c] : {std::pair{54u, left}, std::pair{58u, right}}) {
            head[at] = GetBValue(c);
            head[at + 1] = GetGValue(c);
            head[at + 2] = GetRValue(c);
        }
        for (int x = width / 2; x < width; ++x) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    } else {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = x < width / 2 ? left : right;
            row[x * 3] = GetBValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetRValue(c);
        }
    }
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(h, head.data(), static_cast<DWORD>(head.size()), &written, nullptr) != 0;
    for (int y = 0; ok && y < height; ++y) ok = WriteFile(h, row.data(), stride, &written, nullptr) != 0;
    CloseHandle(h);
    return ok;
}

// Pictures past 16384 pixels a side, 50 million pixels or 64 MB open and draw from the file.
TEST(BmpReader, LargePicturesOpenAndDrawFromTheFile) {
    const struct {
        const char* name;
        int width, height, bits;
    } cases[] = {
        {"20000 pixels wide", 20000, 2, 24},
        {"67 million pixels", 8192, 8192, 1},
        {"72 MB", 6000, 4000, 24},
    };
    const std::string path = TempPath("dorvane_bmp_large_test.bmp");
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteHalvesBmp(path, c.width, c.height, c.bits, kRed, kBlue)) << c.name;
        {
            CDibBitmap bitmap;
            ASSERT_EQ(bitmap.LoadFile(path.c_str()), 1) << c.name;
            EXPECT_EQ(bitmap.Width(), c.width) << c.name;
            EXPECT_EQ(bitmap.Height(), c.height) << c.name;
            const Drawn drawn(bitmap, 40, 20);
            EXPECT_EQ(drawn.At(2, 10), kRed) << c.name;
            EXPECT_EQ(drawn.At(37, 10), kBlue) << c.name;
            // Bits past the copied size are drawn from the file: others may read it, not change it.
            const uint64_t bitsSize = (static_cast<uint64_t>(c.width) * c.bits + 31) / 32 * 4 * c.height;
            const bool mapped = bitsSize > CDibBitmap::kCopiedBitsLimit;
            const Sharing sharing = OpenableBy(path);
            EXPECT_TRUE(sharing.read) << c.name;
            EXPECT_EQ(sharing.write, !mapped) << c.name;
        }
        EXPECT_TRUE(DeleteFileA(path.c_str())) << c.name;
    }
}

// Bits of ordinary size that the process finds no room to copy: a file's are drawn from the
// file instead, bytes already in memory are refused; no exception leaves either.
TEST(BmpReader, BitsWithNoRoomForTheirCopyAreDrawnFromTheFileOrRefused) {
    const std::string path = TempPath("dorvane_bmp_no_room_test.bmp");
    const int width = 1000, height = 400;  // 1.2 MB of bits at 24 bits a pixel
    ASSERT_TRUE(WriteHalvesBmp(path, width, height, 24, kRed, kBlue));
    const std::string file = testkit::ReadFileBytes(path);
    ASSERT_EQ(file.size(), 54u + 3000u * height);
    {
        CDibBitmap bitmap;
        int loaded = -1;
        {
            const NoRoomFor noRoom(1 << 20);
            EXPECT_NO_THROW(loaded = bitmap.LoadFile(path.c_str()));
        }
        ASSERT_EQ(loaded, 1);
        EXPECT_EQ(bitmap.Width(), width);
        EXPECT_EQ(bitmap.Height(), height);
        const Drawn drawn(bitmap, 40, 20);
        EXPECT_EQ(drawn.At(2, 10), kRed);
        EXPECT_EQ(drawn.At(37, 10), kBlue);
        // The bits are the file's: it stays open for others to read, not to change.
        const Sharing sharing = OpenableBy(path);
        EXPECT_TRUE(sharing.read);
        EXPECT_FALSE(sharing.write);

        // The same bytes held in memory: refused, and a picture held before is let go.
        const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
        {
            const NoRoomFor noRoom(1 << 20);
            EXPECT_NO_THROW(loaded = bitmap.LoadBytes(bytes, file.size()));
        }
        EXPECT_EQ(loaded, 0);
        EXPECT_FALSE(bitmap.Loaded());
        EXPECT_EQ(bitmap.Width(), 0);
        EXPECT_FALSE(Drawn(bitmap, 2, 2).Done());
        EXPECT_TRUE(OpenableBy(path).write);
        // With room, the same bytes load.
        EXPECT_EQ(bitmap.LoadBytes(bytes, file.size()), 1);
        EXPECT_EQ(Drawn(bitmap, 40, 20).At(37, 10), kBlue);
    }
    EXPECT_TRUE(DeleteFileA(path.c_str()));
}

// Without a limit of their own, the sizes a header gives are bounded by the file's length and
// by GDI's 32-bit arithmetic; the headers must lie in the bytes read.
TEST(BmpLayout, SizesAreBoundedByTheFileAndByGdisArithmetic) {
    auto header = [](int32_t width, int32_t height, uint16_t bits) {
        Bytes b(54, 0);
        b[0] = 'B';
        b[1] = 'M';
        Put32(b, 10, 54);
        Put32(b, 14, 40);
        Put32(b, 18, static_cast<uint32_t>(width));
        Put32(b, 22, static_cast<uint32_t>(height));
        Put16(b, 26, 1);
        Put16(b, 28, bits);
        return b;
    };
    const uint64_t huge = 1ull << 40;
    // 30000 x 20000 at 24 bits: 1.8 GB of bits in a file that holds them.
    const std::optional<bmp::Layout> large = bmp::ParseLayout(header(30000, 20000, 24), 54 + 1800000000ull);
    ASSERT_TRUE(large.has_value());
    EXPECT_EQ(large->bitsSize, 1800000000ull);
    EXPECT_EQ(large->bitsOffset, 54u);
    // One byte short of them.
    EXPECT_FALSE(bmp::ParseLayout(header(30000, 20000, 24), 54 + 1800000000ull - 1).has_value());
    // Beyond GDI's arithmetic however long the file: the picture, and a single row.
    EXPECT_FALSE(bmp::ParseLayout(header(46341, 46341, 32), huge).has_value());
    EXPECT_FALSE(bmp::ParseLayout(header(0x7FFFFFF0, 1, 1), huge).has_value());
    EXPECT_FALSE(bmp::ParseLayout(header(1, INT32_MIN, 24), huge).has_value());
    // The headers must lie in the bytes read, and those cannot be more than the file.
    const Bytes whole = header(2, 2, 24);
    EXPECT_FALSE(bmp::ParseLayout(std::span(whole).first(50), huge).has_value());
    EXPECT_FALSE(bmp::ParseLayout(whole, 40).has_value());
}

}  // namespace
