// Test-side builder of the fetch's swap record, written byte by byte from its layout
// (independent of the production encoder): "DVFSWAP2", the record's length (int32), the number
// of files and of renames (int32 each), then each file as a flags byte (1: it had an old copy)
// and its name, then each rename's two names (from, to), a name being its length (uint16) and
// its characters, and last the CRC-32 of everything before it (journal_builder.h's own).
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/storage/recdb/journal_builder.h"

namespace swaptest {

using Renames = std::vector<std::pair<std::string, std::string>>;

inline std::string NameBytes(const std::string& name) {
    return dbtest::Le16(static_cast<uint16_t>(name.size())) + name;
}

// The record up to its CRC; `length` is the whole record's length as stored. Every file had an
// old copy but those named in `newToFolder`.
inline std::string SwapRecordBody(const std::vector<std::string>& files, const Renames& renames, uint32_t length,
                                  const std::vector<std::string>& newToFolder = {}) {
    std::string names;
    for (const std::string& file : files) {
        const bool isNew = std::find(newToFolder.begin(), newToFolder.end(), file) != newToFolder.end();
        names += std::string(1, isNew ? '\0' : '\1') + NameBytes(file);
    }
    for (const auto& [from, to] : renames) names += NameBytes(from) + NameBytes(to);
    return std::string("DVFSWAP2") + dbtest::Le32(length) + dbtest::Le32(static_cast<uint32_t>(files.size())) +
           dbtest::Le32(static_cast<uint32_t>(renames.size())) + names;
}

// The whole record, its length and CRC right.
inline std::string SwapRecord(const std::vector<std::string>& files, const Renames& renames = {},
                              const std::vector<std::string>& newToFolder = {}) {
    const size_t length = SwapRecordBody(files, renames, 0, newToFolder).size() + 4;
    return dbtest::WithCrc(SwapRecordBody(files, renames, static_cast<uint32_t>(length), newToFolder));
}

}  // namespace swaptest
