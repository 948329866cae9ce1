#include "map/bmp_layout.h"

#include <cstdint>

#include "storage/recdb/byte_image.h"

namespace bmp {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;

bool KnownHeaderSize(uint32_t size) { return size == 40 || size == 108 || size == 124; }

bool KnownBitCount(uint16_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

std::optional<Layout> ParseLayout(std::span<const uint8_t> head, uint64_t fileSize) {
    // The bytes read must be the file's own first bytes: no more than it holds.
    if (head.size() > fileSize) return std::nullopt;
    const uint64_t size = fileSize;
    const uint64_t known = head.size();
    if (known < kFileHeaderSize + 40) return std::nullopt;
    if (head[0] != 'B' || head[1] != 'M') return std::nullopt;
    const uint32_t offBits = image::Get<uint32_t>(head.data(), 10);

    Layout l;
    l.headerSize = image::Get<uint32_t>(head.data(), 14);
    if (!KnownHeaderSize(l.headerSize) || kFileHeaderSize + l.headerSize > known) return std::nullopt;
    l.width = image::Get<int32_t>(head.data(), 18);
    l.height = image::Get<int32_t>(head.data(), 22);
    const uint16_t planes = image::Get<uint16_t>(head.data(), 26);
    l.bitCount = image::Get<uint16_t>(head.data(), 28);
    l.compression = image::Get<uint32_t>(head.data(), 30);
    const uint32_t used = image::Get<uint32_t>(head.data(), 46);

    if (planes != 1 || !KnownBitCount(l.bitCount)) return std::nullopt;
    if (l.compression != kRgb && !(l.compression == kBitFields && (l.bitCount == 16 || l.bitCount == 32))) {
        return std::nullopt;
    }
    // The height's sign gives the row order; its size is checked without negating INT_MIN.
    const int64_t rows = l.height < 0 ? -static_cast<int64_t>(l.height) : l.height;
    if (l.width <= 0 || rows == 0 || rows > INT32_MAX) return std::nullopt;

    // Colour table: up to 2^bits entries at 8 bits or fewer (all of them when the header gives
    // 0), at most 256 optional entries above.
    const uint64_t most = l.bitCount <= 8 ? (1ull << l.bitCount) : 256;
    if (used > most) return std::nullopt;
    l.colours = used != 0 ? used : (l.bitCount <= 8 ? static_cast<uint32_t>(most) : 0);
    // The three masks follow a 40-byte header when the compression is bit fields; the larger
    // headers hold them.
    const uint64_t masks = (l.compression == kBitFields && l.headerSize == 40) ? 12 : 0;
    const uint64_t tableStart = kFileHeaderSize + l.headerSize + masks;
    const uint64_t tableEnd = tableStart + static_cast<uint64_t>(l.colours) * 4;
    if (tableEnd > known) return std::nullopt;

    // The bits start at the file header's offset when it gives one, else after the table.
    const uint64_t bitsOffset = offBits != 0 ? offBits : tableEnd;
    if (bitsOffset < tableStart || bitsOffset > size) return std::nullopt;
    // A row's bits and the whole picture's within GDI's arithmetic, and inside the file.
    const uint64_t rowBits = static_cast<uint64_t>(l.width) * l.bitCount + 31;
    if (rowBits > kMaxRowBits) return std::nullopt;
    const uint64_t stride = rowBits / 32 * 4;
    l.bitsSize = stride * static_cast<uint64_t>(rows);
    if (l.bitsSize > kMaxBitsBytes || l.bitsSize > size - bitsOffset) return std::nullopt;
    l.tableEnd = static_cast<size_t>(tableEnd);
    l.bitsOffset = static_cast<size_t>(bitsOffset);
    return l;
}

}  // namespace bmp
