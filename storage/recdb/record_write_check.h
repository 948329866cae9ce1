// The check a writer makes before it writes records into an existing record file: its records,
// the 31-byte header record first, must run whole to its end (a stale or half-written sum or
// length is what a write killed before its trailer leaves, and a fresh trailer loses nothing),
// or be followed by nothing but zero bytes (what a power cut behind an append leaves), or its one
// damage must be a last record running past the end of the file (a write cut short), which the
// writer cuts away first when no reader could take its bytes. Pure over the file's bytes
// wherever they lie (RecordFileBytes), so it is fuzzed on memory images.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace record_image {

// The bytes of one record file as the check reads them.
class RecordFileBytes {
public:
    virtual uint64_t Size() = 0;
    // The `out.size()` bytes at `offset`; false when they cannot be read whole.
    virtual bool Read(uint64_t offset, std::span<uint8_t> out) = 0;
    // The byte sum of offsets 4 to `end`; 0 when that is 4 bytes or fewer or cannot be read whole.
    virtual uint32_t Sum(uint64_t end) = 0;

protected:
    ~RecordFileBytes() = default;
};

// A record file held whole in memory.
class ImageRecordBytes final : public RecordFileBytes {
public:
    explicit ImageRecordBytes(std::span<const uint8_t> image) : image_(image) {}
    uint64_t Size() override { return image_.size(); }
    bool Read(uint64_t offset, std::span<uint8_t> out) override;
    uint32_t Sum(uint64_t end) override;

private:
    std::span<const uint8_t> image_;
};

// Verify (kGood, kBadSum, kBadHeader or kBadLength) on the first `length` bytes, as if the file
// ended there.
int VerifyFirst(RecordFileBytes& bytes, uint64_t length);

// What a write keeps of a non-empty file: its first `keep` bytes, which hold whole records
// only; `zeroTail` when every byte behind them is zero.
struct WritableFile {
    uint64_t keep = 0;
    bool zeroTail = false;
};

// What a write keeps of a non-empty file. All of it when its records, the 31-byte header record
// first, run whole to its end, whatever its stored sum and length say. When only zero bytes
// follow the whole records, the records: the zeros hold nothing (a zero head ends every scan).
// When its last record (or that record's head) runs past the end of the file, the records
// before it, in three cases:
//  - the file verifies whole (its trailer was brought up to date over the cut record), and no
//    whole record inside the cut-short one ends at the end of the file: readers take such a
//    file, and records that end there may be ones a broken length hides from them;
//  - its stored length is the end of a whole record and the file verifies up to there (the
//    trailer of before a write that appended records behind it and was cut short in its last);
//  - its first 35 bytes are those a writer puts into a new file before any record
//    (NewFileHeader: sum 0, stored length 31): a first write cut short, its trailer not written.
// In the last two readers refuse the file, so the cut-short record's bytes are no reader's,
// whatever they hold. Nothing for any other damage: a header record that is not whole, not of
// tag 0x81 or not of 31 bytes, a head that ends the records before the end of the file with
// bytes other than zeros behind it, or a cut-short record behind a trailer that holds none of
// these ways, or over the whole file with records inside it that end at the end.
std::optional<WritableFile> CheckForWrite(RecordFileBytes& bytes);
// CheckForWrite's `keep`.
std::optional<uint64_t> WritableLength(RecordFileBytes& bytes);

// The text the journal of a write begins with (record_file_journal.h), which the write puts behind
// every byte it touches, after zeros where the file grows: read as a record head, a length of 0,
// which ends every scan. The earlier build's journals began with the other text.
inline constexpr char kWriteJournalMagic[] = {'D', 'V', 0, 0, 'R', 'F', 'J', '2'};  // no terminator
inline constexpr char kEarlierWriteJournalMagic[] = "DVRFJNL1";                     // 8 bytes stored

// True when the 4 bytes at `at` are zeros or the start of a journal of this build: what a write
// leaves there while it puts its journal in, whichever of the journal's sectors reached the disk
// (zeros where its first sector did not, or where the file grows up to the journal). Behind a
// stored length that checks out, what follows such a head is provably no record: the head has a
// length of 0, so every scan of the records ends on it and no reader ever took a byte behind it
// for a record; and a record only comes to lie there with its own head in front of it (a write
// whose record's head did not reach the disk never made a record any reader could take).
bool JournalOrZerosAt(std::span<const uint8_t> image, uint64_t at);

// The length a file's last finished write gave it, when the file is longer: the stored length,
// when the file checks out up to there and what follows is JournalOrZerosAt (the start of a
// write's journal, or zeros where the file grows, whatever lies behind them: what a write stopped
// or cut by a power cut while it put its journal in leaves, in any of the journal's sectors), the
// start of a journal (this build's or the earlier build's) cut short, or zeros
// behind the end of a whole record (what a power cut behind an append leaves). No record lies
// there. None otherwise: bytes of any other kind behind the stored length are judged by
// CheckForWrite.
std::optional<uint64_t> CommittedLength(std::span<const uint8_t> image);

// A record file's image as the next write leaves it before its own records go in: cut to
// WritableLength, its length and sum rewritten. Nothing when a write would refuse the file.
std::optional<std::vector<uint8_t>> ImageAsWritten(std::span<const uint8_t> image);

}  // namespace record_image
