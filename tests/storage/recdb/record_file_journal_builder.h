// Test-side builder of the journal a record-file write keeps in the file, written byte by byte
// from its layout (independent of the production encoder): "DV", two zero bytes and "RFJ2", its
// length, its old and new lengths, the number of ranges and the length of the bytes cut off; then
// each range (offset, length, old bytes, new bytes), the bytes cut off, and the CRC-32 of
// everything before it. The earlier build's layout began "DVRFJNL1" and held the file's index
// behind the length. A write keeps it in the file behind every byte it touches, with a footer
// that finds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/storage/recdb/journal_builder.h"

namespace recordfile {

struct JournalRange {
    uint64_t offset;
    std::string before;
    std::string after;
};

struct RecordJournalParts {
    bool earlier = false;  // the earlier build's layout, with `index`
    uint64_t index = 0;
    uint64_t oldLength = 0;
    uint64_t newLength = 0;
    std::vector<JournalRange> ranges;
    std::string cutOff;
};

// The journal as a write keeps it in the file: its bytes, then its whole length (with this footer)
// and "DVRFJEND".
std::string RecordFileJournal(const RecordJournalParts& p);
inline std::string JournalRegion(const RecordJournalParts& p) {
    const std::string bytes = RecordFileJournal(p);
    return bytes + dbtest::Le32(static_cast<uint32_t>(bytes.size() + 12)) + "DVRFJEND";
}

inline std::string RecordFileJournal(const RecordJournalParts& p) {
    std::string rest;
    for (const JournalRange& range : p.ranges) {
        rest += dbtest::Le64(range.offset) + dbtest::Le32(static_cast<uint32_t>(range.before.size())) + range.before +
                range.after;
    }
    rest += p.cutOff;
    const uint32_t length = static_cast<uint32_t>((p.earlier ? 44 : 36) + rest.size() + 4);
    const std::string body = (p.earlier ? std::string("DVRFJNL1", 8) : std::string("DV\0\0RFJ2", 8)) +
                             dbtest::Le32(length) + (p.earlier ? dbtest::Le64(p.index) : std::string()) +
                             dbtest::Le64(p.oldLength) + dbtest::Le64(p.newLength) +
                             dbtest::Le32(static_cast<uint32_t>(p.ranges.size())) +
                             dbtest::Le32(static_cast<uint32_t>(p.cutOff.size())) + rest;
    return dbtest::WithCrc(body);
}

}  // namespace recordfile
