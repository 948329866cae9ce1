#include "map/bmp_layout.h"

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

std::optional<Layout> ParseLayout(std::span<const uint8_t> file) {
    const uint64_t size = file.size();
    if (size < kFileHeaderSize + 40 || size > kMaxFileBytes) return std::nullopt;
    if (file[0] != 'B' || file[1] != 'M') return std::nullopt;
    const uint32_t offBits = image::Get<uint32_t>(file.data(), 10);

    Layout l;
    l.headerSize = image::Get<uint32_t>(file.data(), 14);
    if (!KnownHeaderSize(l.headerSize) || kFileHeaderSize + l.headerSize > size) return std::nullopt;
    l.width = image::Get<int32_t>(file.data(), 18);
    l.height = image::Get<int32_t>(file.data(), 22);
    const uint16_t planes = image::Get<uint16_t>(file.data(), 26);
    l.bitCount = image::Get<uint16_t>(file.data(), 28);
    l.compression = image::Get<uint32_t>(file.data(), 30);
    const uint32_t used = image::Get<uint32_t>(file.data(), 46);

    if (planes != 1 || !KnownBitCount(l.bitCount)) return std::nullopt;
    if (l.compression != kRgb && !(l.compression == kBitFields && (l.bitCount == 16 || l.bitCount == 32))) {
        return std::nullopt;
    }
    // The height's sign gives the row order; its size is checked without negating INT_MIN.
    const int64_t rows = l.height < 0 ? -static_cast<int64_t>(l.height) : l.height;
    if (l.width <= 0 || l.width > kMaxSide || rows == 0 || rows > kMaxSide) return std::nullopt;
    if (static_cast<uint64_t>(l.width) * static_cast<uint64_t>(rows) > kMaxPixels) return std::nullopt;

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
    if (tableEnd > size) return std::nullopt;

    // The bits start at the file header's offset when it gives one, else after the table.
    const uint64_t bitsOffset = offBits != 0 ? offBits : tableEnd;
    if (bitsOffset < tableStart || bitsOffset > size) return std::nullopt;
    const uint64_t stride = (static_cast<uint64_t>(l.width) * l.bitCount + 31) / 32 * 4;
    l.bitsSize = stride * static_cast<uint64_t>(rows);
    if (l.bitsSize > size - bitsOffset) return std::nullopt;
    l.tableEnd = static_cast<size_t>(tableEnd);
    l.bitsOffset = static_cast<size_t>(bitsOffset);
    return l;
}

}  // namespace bmp
