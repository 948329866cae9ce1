// The journal of one record-file write, as bytes: which file it was written for (its file index
// on its volume), its length then and the length the write gives it, every range the write
// overwrites inside the file with what it held and what it gets (the trailer fields, bytes 0 to
// 11, always the first), and the bytes the write cuts off its end, guarded by a length and a
// CRC-32. A write puts it in the file itself, behind every byte the write touches, with a footer
// at the very end that finds it; then sets a mark in the stored length's last byte (no record file
// is long enough to have that byte set), changes the file, writes the new trailer fields last, and
// cuts the journal off. From the file as it stands, what the last finished write left is worked
// out (CommittedState): the file itself when it checks out; through a journal that fits it, the
// file as it was before the write (or as the write left it, once its trailer was in); otherwise
// the first bytes that its stored length names when they check out. Pure functions over byte
// spans; record_file_journal_file.h reads and writes files with them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "storage/recdb/record_write_plan.h"

namespace record_journal {

// The trailer's fields a write always journals: the sum (0-3), the header record's head (4-7)
// and the stored length (8-11), whose last byte holds the mark while the write is under way.
inline constexpr size_t kTrailerBytes = 12;
inline constexpr size_t kMarkAt = 11;

struct RecordFileJournal {
    uint64_t fileIndex = 0;  // of the file the write was for
    uint64_t oldLength = 0;
    uint64_t newLength = 0;
    std::vector<record_image::ChangedRange> ranges;  // ascending; the first covers bytes 0-11
    std::vector<uint8_t> cutOff;                     // the bytes behind newLength the write cuts off
};

// The byte a write puts at offset 11 (the stored length's last) while it is under way, in place of
// `stored`: 0xFF, or 0xFE where that was there already. The stored length is then above 4 GB less
// 16 MB, which no record file is: no reader takes the file as it stands.
uint8_t WriteMark(uint8_t stored);

// The change `change` of a file (whose first 12 bytes it must cover when the file had them: see
// WithTrailerRange) to the file of index `fileIndex`.
RecordFileJournal JournalOf(uint64_t fileIndex, const record_image::ImageChange& change);
// The change with its first range covering bytes 0 to 11 of both images (they are at least 12
// bytes long), joined with any range that lies there.
record_image::ImageChange WithTrailerRange(record_image::ImageChange change, std::span<const uint8_t> before,
                                           std::span<const uint8_t> after);

// The largest journal a write makes.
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

// True when the file of index `fileIndex`, holding `image` (the file without the journal behind
// it), is one the journal's write could have left: the same file, a length from the shorter to the
// longer of the two, every byte of every range (as far as the file reaches) the old one or the new
// (byte 11 also the mark), and the bytes behind the new length that the file still has those the
// write cuts off.
bool Fits(const RecordFileJournal& journal, uint64_t fileIndex, std::span<const uint8_t> image);
// The file as it was before the journal's write, from `image`, which Fits.
std::vector<uint8_t> ImageBefore(const RecordFileJournal& journal, std::span<const uint8_t> image);
// True when `image` (which Fits) holds the mark: the write was under way past its journal and
// had not yet put its new trailer in.
bool Marked(const RecordFileJournal& journal, std::span<const uint8_t> image);

// The journal as the write puts it in the file: its bytes, then a footer of its whole length
// (footer included) and the text "DVRFJEND".
std::vector<uint8_t> Region(const RecordFileJournal& journal);
// The same for the journal of the change `change` of the file of index `fileIndex`.
std::vector<uint8_t> Region(uint64_t fileIndex, const record_image::ImageChange& change);
// The journal a file holds behind its bytes, and where it starts; none when the file does not
// end with a whole one.
struct JournalInFile {
    RecordFileJournal journal;
    uint64_t start = 0;
};
std::optional<JournalInFile> JournalAtTheEnd(std::span<const uint8_t> file);

// What the last finished write left of a file (see above).
struct CommittedState {
    enum class Kind {
        AsItStands,  // the file as it is (whether or not it checks out)
        Prefix,      // its first `length` bytes
        Before,      // `image`: the file as it was before a write that did not finish
    };
    Kind kind = Kind::AsItStands;
    uint64_t length = 0;
    std::vector<uint8_t> image;
};
CommittedState Committed(std::span<const uint8_t> file, uint64_t fileIndex);

}  // namespace record_journal
