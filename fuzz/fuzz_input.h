// Helpers of the fuzz targets: an input that stands for several files is a sequence of parts,
// each a 32-bit little-endian length and that many bytes (the last part is cut at the end of
// the input); a record file image whose byte sum and length are put right, so that the fuzzer's
// changes reach the record scan behind the file checks; and the same for the CRC-guarded files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "storage/recdb/rollback_journal.h"

namespace fuzz {

inline std::vector<std::span<const uint8_t>> SplitParts(const uint8_t* data, size_t size, size_t most) {
    std::vector<std::span<const uint8_t>> parts;
    size_t at = 0;
    while (at + 4 <= size && parts.size() < most) {
        uint32_t length = 0;
        std::memcpy(&length, data + at, 4);
        at += 4;
        const size_t take = length < size - at ? length : size - at;
        parts.emplace_back(data + at, take);
        at += take;
    }
    return parts;
}

// A copy of a record file image with the length at offset 8 and the sum at offset 0 made to
// match (when the image is long enough to hold them).
inline std::vector<uint8_t> WithRightTrailer(std::span<const uint8_t> image) {
    std::vector<uint8_t> fixed(image.begin(), image.end());
    if (fixed.size() >= 12) {
        const auto length = static_cast<uint32_t>(fixed.size());
        std::memcpy(fixed.data() + 8, &length, 4);
        uint32_t sum = 0;
        for (size_t i = 4; i < fixed.size(); ++i) sum += fixed[i];
        std::memcpy(fixed.data(), &sum, 4);
    }
    return fixed;
}

// A copy of a CRC-guarded image (the rollback journal, the fetch's swap record) with its length
// at offset 8 and the CRC-32 of everything before its last 4 bytes in them made to match; nothing
// when the image is shorter than `least` or longer than `most` bytes.
inline std::optional<std::vector<uint8_t>> WithRightLengthAndCrc(std::span<const uint8_t> image, size_t least,
                                                                 size_t most) {
    if (image.size() < least || image.size() < 12 || image.size() > most) return std::nullopt;
    std::vector<uint8_t> fixed(image.begin(), image.end());
    const auto length = static_cast<uint32_t>(fixed.size());
    std::memcpy(fixed.data() + 8, &length, 4);
    const uint32_t crc = recdb::Crc32(std::span<const uint8_t>(fixed.data(), fixed.size() - 4));
    std::memcpy(fixed.data() + fixed.size() - 4, &crc, 4);
    return fixed;
}

}  // namespace fuzz
