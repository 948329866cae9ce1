// Test-side builder of the fetch's swap record, written byte by byte from its layout
// (independent of the production encoder): "DVFSWAP1", the record's length (int32), the number
// of files and of renames (int32 each), then each name as its length (uint16) and its
// characters, the files first and then each rename's two names (from, to), and last the CRC-32
// of everything before it (journal_builder.h's own).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/storage/recdb/journal_builder.h"

namespace swaptest {

using Renames = std::vector<std::pair<std::string, std::string>>;

inline std::string NameBytes(const std::string& name) {
    return dbtest::Le16(static_cast<uint16_t>(name.size())) + name;
}

// The record up to its CRC; `length` is the whole record's length as stored.
inline std::string SwapRecordBody(const std::vector<std::string>& files, const Renames& renames, uint32_t length) {
    std::string names;
    for (const std::string& file : files) names += NameBytes(file);
    for (const auto& [from, to] : renames) names += NameBytes(from) + NameBytes(to);
    return std::string("DVFSWAP1") + dbtest::Le32(length) + dbtest::Le32(static_cast<uint32_t>(files.size())) +
           dbtest::Le32(static_cast<uint32_t>(renames.size())) + names;
}

// The whole record, its length and CRC right.
inline std::string SwapRecord(const std::vector<std::string>& files, const Renames& renames = {}) {
    const size_t length = SwapRecordBody(files, renames, 0).size() + 4;
    return dbtest::WithCrc(SwapRecordBody(files, renames, static_cast<uint32_t>(length)));
}

}  // namespace swaptest
