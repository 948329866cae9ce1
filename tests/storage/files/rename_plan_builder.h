// Test-side builder of a rename plan's record, written byte by byte from its layout (independent
// of the production encoder): "DVRNPLN1", the record's length and the counts of files, renames,
// removals when done and removals when undone (uint32 each), then each file as its name and its
// index (uint64), each rename as its two names, each removal as its name, a name being its length
// (uint16) and its characters, and last the CRC-32 of everything before it (journal_builder.h's).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/storage/recdb/journal_builder.h"

namespace renameplantest {

inline std::string Name(const std::string& name) { return dbtest::Le16(static_cast<uint16_t>(name.size())) + name; }

inline std::string Le64(uint64_t v) {
    return dbtest::Le32(static_cast<uint32_t>(v)) + dbtest::Le32(static_cast<uint32_t>(v >> 32));
}

inline std::string PlanRecord(const std::vector<std::pair<std::string, uint64_t>>& files,
                              const std::vector<std::pair<std::string, std::string>>& renames,
                              const std::vector<std::string>& removeWhenDone = {},
                              const std::vector<std::string>& made = {}) {
    std::string body;
    for (const auto& [name, index] : files) body += Name(name) + Le64(index);
    for (const auto& [from, to] : renames) body += Name(from) + Name(to);
    for (const std::string& name : removeWhenDone) body += Name(name);
    for (const std::string& name : made) body += Name(name);
    const auto count = [](size_t n) { return dbtest::Le32(static_cast<uint32_t>(n)); };
    return dbtest::WithCrc("DVRNPLN1" + count(28 + body.size() + 4) + count(files.size()) + count(renames.size()) +
                           count(removeWhenDone.size()) + count(made.size()) + body);
}

}  // namespace renameplantest
