// Test-side builder of the channel swap's record, written byte by byte from its layout
// (independent of the production encoder): "DVCHSWP1", the record's length and its number of
// files (uint32 each), the backup folder's name in 48 bytes, then per file its name in 13 bytes,
// 3 zero bytes and its index (uint64), and last the CRC-32 of everything before it
// (journal_builder.h's own).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/storage/recdb/journal_builder.h"

namespace channelswaptest {

inline std::string Field(const std::string& text, size_t width) {
    std::string field = text;
    field.resize(width, '\0');
    return field;
}

inline std::string Le64(uint64_t v) {
    return dbtest::Le32(static_cast<uint32_t>(v)) + dbtest::Le32(static_cast<uint32_t>(v >> 32));
}

inline std::string ChannelSwapRecord(const std::string& backup,
                                     const std::vector<std::pair<std::string, uint64_t>>& files) {
    std::string bytes = "DVCHSWP1" + dbtest::Le32(static_cast<uint32_t>(64 + 24 * files.size() + 4)) +
                        dbtest::Le32(static_cast<uint32_t>(files.size())) + Field(backup, 48);
    for (const auto& [name, index] : files) bytes += Field(name, 16) + Le64(index);
    return dbtest::WithCrc(bytes);
}

}  // namespace channelswaptest
