// The journal of one record-file write, as bytes: the file's length then and the length the write
// gives it, every range the write overwrites inside the file with what it held and what it gets
// (the trailer fields, bytes 0 to 11, always the first), and the bytes the write cuts off its end,
// guarded by a length and a CRC-32. It is bound to those bytes only, never to where the file lies,
// so a copy of the file by any route carries it and is settled as the file itself would be.
// A write puts it in the file itself, exactly behind every byte the write touches (at the longer
// of the two lengths), with a footer at the very end that finds it, and sets a mark in the stored
// length's last byte (no record file is long enough to have that byte set); once both are on the
// disk it changes the file; once that is on the disk it writes the new trailer fields, the mark
// out with their last byte, and cuts the journal off.
// A journal is used only where the file shows a write under way that no record's payload can show
// (Committed): the mark, or a stored length that checks out with the journal behind it, where no
// record of the file lies. The journal's first 4 bytes read as a record head of length 0, which
// ends every scan of the records, so no reader ever takes its bytes for a record either. From
// the file as it stands, what the last finished write left is worked out (CommittedState): the
// file itself when it checks out; under the mark, through a journal that fits it, the file as it
// was before the write; once a stored length of the journal's checks out (the old trailer, or the
// new one), the file up to there; under the mark with no whole journal (a power cut before the
// journal reached the disk, or after the file's changed bytes did and before its new trailer
// fields), the file of before or of after with its trailer put right: the write changes no byte
// but the mark before its journal is on the disk, and cuts the journal off only once every byte
// but the trailer fields is; otherwise the first bytes its stored length names when they check out
// and no record can lie behind them (CommittedLength).
// The journals of the earlier build (which named the file's index on its volume as well) are
// read too, and settled by the same rules without that index. Pure functions over byte spans;
// record_file_journal_file.h reads and writes files with them.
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
    bool earlier = false;  // in the earlier build's layout (with a file index, which is not used)
    uint64_t oldLength = 0;
    uint64_t newLength = 0;
    std::vector<record_image::ChangedRange> ranges;  // ascending; the first covers bytes 0-11
    std::vector<uint8_t> cutOff;                     // the bytes behind newLength the write cuts off
};

// The byte a write puts at offset 11 (the stored length's last) while it is under way, in place of
// `stored`: 0xFF, or 0xFE where that was there already. The stored length is then above 4 GB less
// 16 MB, which no record file is: no reader takes the file as it stands.
uint8_t WriteMark(uint8_t stored);

// True when the stored length's last byte of `image` holds a mark (the length is then at least
// 4 GB less 32 MB, which no record file is).
bool HoldsAMark(std::span<const uint8_t> image);

// The journal of the change `change` of a file (whose first 12 bytes it must cover when the file
// had them: see WithTrailerRange).
RecordFileJournal JournalOf(const record_image::ImageChange& change);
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

// True when `image` (the file without the journal behind it) is one the journal's write could have
// left: as long as the longer of its two lengths (where the write puts its journal), every byte of
// every range the old one or the new (byte 11 also the mark), and the bytes behind the new length
// those the write cuts off.
bool Fits(const RecordFileJournal& journal, std::span<const uint8_t> image);
// The file as it was before the journal's write, from `image`, which Fits.
std::vector<uint8_t> ImageBefore(const RecordFileJournal& journal, std::span<const uint8_t> image);
// True when `image` (which Fits) holds the mark: the write was under way past its journal and
// had not yet put its new trailer in.
bool Marked(const RecordFileJournal& journal, std::span<const uint8_t> image);

// The journal as the write puts it in the file: its bytes, then a footer of its whole length
// (footer included) and the text "DVRFJEND".
std::vector<uint8_t> Region(const RecordFileJournal& journal);
// The same for the journal of the change `change`.
std::vector<uint8_t> Region(const record_image::ImageChange& change);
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
        Afresh,      // `image`: under the mark without a journal, the file of before or after, its
                     // trailer put right
    };
    Kind kind = Kind::AsItStands;
    uint64_t length = 0;
    std::vector<uint8_t> image;
};
CommittedState Committed(std::span<const uint8_t> file);

}  // namespace record_journal
