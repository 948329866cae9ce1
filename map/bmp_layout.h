// The layout of a BMP file, read and checked from its bytes before GDI sees any of them: the
// file header, the info header (the 40-byte one, or the larger V4 and V5 forms), the colour
// table and the pixel bits, each proven to lie inside the file. A pure function over the
// file's first bytes and its length, so it can be fuzzed; CDibBitmap hands the checked parts
// to GDI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace bmp {

// How many of a file's first bytes hold every header, mask and colour table this reader takes
// (14 + 124 + 256 x 4 at most): ParseLayout needs no more of the file than these and its length.
inline constexpr size_t kHeadBytes = 2048;

// The largest pixel bits, in bytes, and the largest row, in bits (width x depth, with the 31
// that rounds it up to whole 32-bit words), that GDI's own arithmetic takes: it counts both in
// a signed 32-bit int. Everything else is bounded by the file itself: the bits must lie in it.
inline constexpr uint64_t kMaxBitsBytes = 0x7FFFFFFF;
inline constexpr uint64_t kMaxRowBits = 0x7FFFFFFF;

struct Layout {
    size_t infoOffset = 14;   // where the info header (BITMAPINFO) starts
    uint32_t headerSize = 0;  // 40, 108 or 124
    int32_t width = 0;
    int32_t height = 0;  // negative: rows stored top-down
    uint16_t bitCount = 0;
    uint32_t compression = 0;  // BI_RGB (0) or BI_BITFIELDS (3)
    uint32_t colours = 0;      // colour table entries
    size_t tableEnd = 0;       // the end of the headers, masks and colour table
    size_t bitsOffset = 0;     // the pixel bits
    uint64_t bitsSize = 0;     // stride x rows
};

// The checked layout, or nothing for anything this reader does not take: a short file, a
// signature other than "BM", an unknown header size, planes other than 1, a bit depth other
// than 1, 4, 8, 16, 24 or 32, compression other than none (or bit fields at 16 and 32 bits),
// a width or height of 0, a row or a picture beyond GDI's arithmetic (kMaxRowBits,
// kMaxBitsBytes), a colour table larger than the depth allows or beyond the file, a bits
// offset inside the headers, or pixel bits beyond the file's end. `head` holds the file's
// first bytes (all of them, or at least kHeadBytes), `fileSize` its whole length.
std::optional<Layout> ParseLayout(std::span<const uint8_t> head, uint64_t fileSize);
// The same for a file held whole in memory.
inline std::optional<Layout> ParseLayout(std::span<const uint8_t> file) { return ParseLayout(file, file.size()); }

}  // namespace bmp
