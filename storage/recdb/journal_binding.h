// Whether a rollback journal belongs to the database files it lies beside. A journal only ever
// restores the very record it was written for: files replaced since (a backup restored, another
// copy dropped in) or a journal made up by hand never have its bytes written into them. A pure
// function; the caller reads what the files hold now at the journal's places.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "storage/recdb/rollback_journal.h"

namespace recdb {

// What the database's files hold now where a journal would write.
struct JournalPlaceNow {
    // The journal's data file now: which file it is, and its length.
    DataFileStamp dataFile;
    // The record header at the journal's header offset and the index entry at its index offset;
    // none where the file ends before them.
    std::optional<std::array<uint8_t, kRecordHeaderSize>> recordHeader;
    std::optional<std::array<uint8_t, kIndexEntrySize>> indexEntry;
};

// True when every one of these holds:
// - (version 2) the data file is the one the journal was written for, and no shorter than it
//   was then (a data file only grows at its end; its records never move);
// - the journal's whole place lies inside the data file;
// - the record header there is the one the journal holds from before the replacement, the one the
//   replacement writes, or (its write cut short) each byte one of those two, its deleted flag
//   aside (a first-version journal does not hold the one written: the old header with the new
//   size stands for it, its checksum aside);
// - that header names the journal's index and name entries, and its space holds the whole place;
// - the index entry at the journal's index offset points at the place (data-file number and
//   header offset), as do the journal's own old and new index entries and its new name entry
//   (the old name entry is taken as the name index held it).
bool JournalBelongs(const RollbackJournal& journal, const JournalPlaceNow& now);

}  // namespace recdb
