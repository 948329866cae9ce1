/*
 * Tells a record file with unwritten sectors apart from one that is simply wrong, by looking for
 * 512-byte sectors of zeros.
 */
#include "storage/files/torn_record.h"

#include <algorithm>
#include <cstring>

#include "storage/recdb/byte_image.h"

namespace {

bool Zeros(std::span<const uint8_t> part) {
    return std::all_of(part.begin(), part.end(), [](uint8_t byte) { return byte == 0; });
}

}  // namespace

bool IsTornBySectors(std::span<const uint8_t> bytes, std::string_view magic, size_t lengthAt) {
    if (bytes.empty()) return false;
    // A file shorter than a sector is judged on all of its bytes.
    if (Zeros(bytes.first(std::min(bytes.size(), kDiskSector)))) return true;
    if (bytes.size() < lengthAt + sizeof(uint32_t) || bytes.size() < magic.size() ||
        std::memcmp(bytes.data(), magic.data(), magic.size()) != 0 ||
        image::Get<uint32_t>(bytes.data(), lengthAt) != bytes.size()) {
        return false;
    }
    // The last sector may be partial: 1100 bytes are checked at 512 and at 1024, the latter 76
    // bytes long.
    for (size_t at = kDiskSector; at < bytes.size(); at += kDiskSector) {
        if (Zeros(bytes.subspan(at, std::min(kDiskSector, bytes.size() - at)))) return true;
    }
    return false;
}
