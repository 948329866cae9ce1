// The journal of a record database write that appends a key's new record and then lets its old
// one go (a record larger than its space, or a place that does not check out): two steps, between
// which the key would have two live entries. It names the old index entry as it was, and the new
// record's entries, header and bytes (a CRC-32) as the append writes them, so that settling can
// tell whether the append ended (then the old entry is let go) or not (then what it left is
// flagged deleted). It lies where the rollback journal does ("<name>-journal") and is told from it
// by its magic. Encoding and decoding are pure functions over byte spans.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "storage/recdb/record_index.h"

namespace recdb {

struct SupersedeJournal {
    // The key's entry the new record takes over from, as it was, and whether its record header
    // and name entry are let go with it (else its index entry only: its place did not check out).
    int32_t oldIndexOffset = 0;
    uint8_t oldIndexEntry[kIndexEntrySize] = {};
    bool wholePlace = false;
    // The new record as the append writes it.
    int32_t newIndexOffset = 0;
    uint8_t newIndexEntry[kIndexEntrySize] = {};
    int32_t newNameOffset = 0;
    uint8_t newNameEntry[kNameEntrySize] = {};
    int16_t fileNumber = 0;
    int32_t headerOffset = 0;
    uint8_t newRecordHeader[kRecordHeaderSize] = {};
    uint32_t newRecordCrc = 0;
};

std::vector<uint8_t> EncodeSupersedeJournal(const SupersedeJournal& journal);
// True when `bytes` begin as a supersede journal does (its magic, or the start of it).
bool LooksLikeSupersedeJournal(std::span<const uint8_t> bytes);
// The journal in `bytes`; none when they are not a whole one (cut short, damaged, places no
// database file can have).
std::optional<SupersedeJournal> DecodeSupersedeJournal(std::span<const uint8_t> bytes);
// The size of every supersede journal.
size_t SupersedeJournalBytes();

}  // namespace recdb
