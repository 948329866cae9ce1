// Whether a rollback journal belongs to the database files it lies beside. A journal only ever
// restores the very record it was written for: files replaced since (a backup restored, another
// copy dropped in) or a journal made up by hand never have its bytes written into them. The
// binding is by the bytes the journal protects, never by where the files lie, so a copy of the
// folder made by any route keeps its journal applicable. A pure function; the caller reads what
// the files hold now at the journal's places.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "storage/recdb/rollback_journal.h"

namespace recdb {

// What the database's files hold now where a journal would write.
struct JournalPlaceNow {
    // The journal's data file's length now.
    int64_t dataLength = 0;
    // The bytes at the journal's place (its record header and as many bytes as the place has), the
    // index entry at its index offset and the name entry at its name offset; none where the file
    // ends before them.
    std::optional<std::vector<uint8_t>> place;
    std::optional<std::array<uint8_t, kIndexEntrySize>> indexEntry;
    std::optional<std::array<uint8_t, kNameEntrySize>> nameEntry;
};

// True when every one of these holds:
// - the whole place lies inside the data file, which is no shorter than when the journal was
//   written (version 2 on: a data file only grows at its end; its records never move);
// - the journal is whole in itself: its record header names its index and name entries, its space
//   holds the whole place, and its old and new index entries and new name entry point at the place;
// - the index entry at the journal's index offset points at the place;
// - (version 4) every byte of the place is the one from before the replacement or the one the
//   replacement writes, and so is every byte of the index and the name entry (their deleted flags
//   aside: a delete may have been made since): what a write of the journal's bytes over these very files leaves
//   wherever it is cut, in whatever order its parts reached the disk. Files that hold anything else at those places (an
//   older backup, other records) were not the journal's;
// - (earlier versions, which do not hold the new record's bytes) the record header there is the
//   one the journal holds from before the replacement, the one it writes, or each byte one of those
//   two, its deleted flag aside (a first-version journal does not hold the one written: the old
//   header with the new size stands for it, its checksum aside).
bool JournalBelongs(const RollbackJournal& journal, const JournalPlaceNow& now);

}  // namespace recdb
