// The journal of one record-file write, as bytes: which file it was written for (volume serial
// number and file index, and the file's length then), the length the write gives it, every range
// the write overwrites inside the file with what it held and what it gets, and the bytes the write
// cuts off its end, guarded by a length and a CRC-32. From it and the file's bytes now, the file
// as it was before the write is worked out, and only when the file is one the write could have
// left: the same file, a length between the old and the new, and in every range only old or new
// bytes. Pure functions over byte spans; record_file_journal_file.h keeps it on the disk.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "storage/recdb/record_write_plan.h"
#include "storage/recdb/rollback_journal.h"

namespace record_journal {

struct RecordFileJournal {
    recdb::DataFileStamp file;  // which file, and its length before the write
    uint64_t newLength = 0;
    std::vector<record_image::ChangedRange> ranges;  // inside the shorter of the two lengths
    std::vector<uint8_t> cutOff;                     // the bytes behind newLength the write cuts off
};

// The journal of the change `change` to the file `file` (whose length is change.oldLength).
RecordFileJournal JournalOf(const recdb::DataFileStamp& file, const record_image::ImageChange& change);

// The largest journal a write makes: every byte of the largest image twice, with room for the
// ranges' heads.
uint64_t MostJournalBytes();

std::vector<uint8_t> Encode(const RecordFileJournal& journal);

// What a journal file holds.
enum class JournalBytes {
    Whole,     // a journal, whole and undamaged
    CutShort,  // nothing, zeros, or the start of a journal shorter than its length field says:
               // its write was cut short, so the file it was for was never touched
    Damaged,   // anything else
};
JournalBytes Classify(std::span<const uint8_t> bytes);
// The journal in `bytes`; none unless they are Whole and describe ranges a file of the journal's
// lengths can have.
std::optional<RecordFileJournal> Decode(std::span<const uint8_t> bytes);

// True when a file that is `now` (which file, its length) and holds `image` is one the journal's
// write could have left: the same file, a length from the shorter to the longer of the two, every
// byte of every range (as far as the file reaches) the old one or the new, and the bytes behind
// the new length that the file still has those the write cuts off.
bool Fits(const RecordFileJournal& journal, const recdb::DataFileStamp& now, std::span<const uint8_t> image);
// The file as it was before the journal's write, from `image`, which Fits.
std::vector<uint8_t> ImageBefore(const RecordFileJournal& journal, std::span<const uint8_t> image);

}  // namespace record_journal
