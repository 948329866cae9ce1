#include "storage/recdb/record_file.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <vector>

#include "storage/recdb/byte_image.h"
#include "storage/files/file_bytes.h"
#include "storage/files/file_helpers.h"
#include "storage/recdb/record_cursor.h"
#include "storage/recdb/record_write_check.h"
#include "storage/recdb/record_file_journal_file.h"
#include "storage/recdb/record_file_journal.h"
#include "storage/recdb/record_head.h"
#include "storage/recdb/record_write_plan.h"

namespace {

constexpr uint32_t kSumChunk = 65536;

using record_image::Capacity;

// The byte sum of offsets 4 to `length` of an open file (0 when that is 4 bytes or fewer, or
// when the bytes cannot be read whole).
uint32_t SumOfFirst(CFile& file, uint64_t length) {
    if (length <= CRecordFile::kHeaderRecordOffset) return 0;
    file.Seek(CRecordFile::kHeaderRecordOffset, CFile::begin);
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<uint64_t>(length, kSumChunk)));
    uint32_t sum = 0;
    for (uint64_t left = length - CRecordFile::kHeaderRecordOffset; left > 0;) {
        const UINT want = static_cast<UINT>(std::min<uint64_t>(left, chunk.size()));
        if (file.Read(chunk.data(), want) != want) return 0;
        sum = record_image::AddBytes(sum, std::span<const uint8_t>(chunk.data(), want));
        left -= want;
    }
    return sum;
}

// An open file's bytes for the checks of record_image.
class FileRecordBytes final : public record_image::RecordFileBytes {
public:
    explicit FileRecordBytes(CFile& file) : file_(file) {}
    uint64_t Size() override { return file_.GetLength(); }
    bool Read(uint64_t offset, std::span<uint8_t> out) override {
        file_.Seek(static_cast<int64_t>(offset), CFile::begin);
        return file_.Read(out.data(), static_cast<UINT>(out.size())) == out.size();
    }
    uint32_t Sum(uint64_t end) override { return SumOfFirst(file_, end); }

private:
    CFile& file_;
};

// Writes the 35 header bytes of a new file at its start, then the trailer.
void WriteNewHeader(CFile& file) {
    const std::array<uint8_t, CRecordFile::kHeaderSize> header = record_image::NewFileHeader();
    file.SeekToBegin();
    file.Write(header.data(), static_cast<UINT>(header.size()));
    file.SetLength(header.size());
    CRecordFile::UpdateTrailer(file);
}

void WriteAt(CFile& file, uint64_t offset, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    file.Seek(static_cast<int64_t>(offset), CFile::begin);
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// Writes the change that makes the file `after` (a file of at least the 35 header bytes, whose
// trailer fields are the change's first range: WithTrailerRange) out of `before`, in three steps
// with a flush between each, so that a power cut anywhere leaves a file that reads as before or
// as after (record_file_journal.h):
//  1. the journal behind every byte the change touches, and the mark into the stored length's last
//     byte (from here on no reader takes the file as it stands, and the journal says what it
//     was); flushed, so both are on the disk before any byte they protect changes;
//  2. every changed byte from byte 12 on, and the bytes the change adds; flushed, so the new file
//     is on the disk, but for its trailer fields, before the journal can go;
//  3. the trailer fields, in one write of 12 bytes inside the file's first sector that puts the
//     mark out with its last byte; then the file's new length, which cuts the journal off.
// `touched` is set once a byte of the file before the journal may have changed. Throws what the
// file throws.
void WriteChange(CFile& file, const record_image::ImageChange& change, std::span<const uint8_t> before,
                 std::span<const uint8_t> after, bool& touched) {
    const std::span<const uint8_t> trailer(change.ranges.front().after);
    WriteAt(file, std::max(change.oldLength, change.newLength), record_journal::Region(change));
    const uint8_t mark = record_journal::WriteMark(before[record_journal::kMarkAt]);
    touched = true;
    WriteAt(file, record_journal::kMarkAt, std::span<const uint8_t>(&mark, 1));
    file.Flush();
    WriteAt(file, record_journal::kTrailerBytes, trailer.subspan(record_journal::kTrailerBytes));
    for (size_t i = 1; i < change.ranges.size(); ++i) WriteAt(file, change.ranges[i].offset, change.ranges[i].after);
    if (change.newLength > change.oldLength) WriteAt(file, change.oldLength, after.subspan(change.oldLength));
    file.Flush();
    WriteAt(file, 0, trailer.first(record_journal::kTrailerBytes));
    file.SetLength(change.newLength);
}

// Puts back what a change that failed part way wrote (record_journal::PutBack), or, before it
// touched a byte of the file, only cuts off what it put behind. Needs no room beyond what the file
// had. Throws nothing; false when some of it could not be put back (the journal then stays for
// the next write to settle).
bool TakeBack(CFile& file, const record_image::ImageChange& change, bool touched) noexcept {
    try {
        if (touched) {
            record_journal::PutBack(file, record_journal::JournalOf(change));
        } else if (file.GetLength() != change.oldLength) {
            file.SetLength(change.oldLength);
        }
        return file.GetLength() == change.oldLength;
    } catch (const CFileException&) {
    }
    return false;
}

// True when every item's payload can be written: not empty, no larger than a record holds, and
// with a buffer.
bool PayloadsFit(const RecordDescriptor* list) {
    for (const RecordDescriptor* item = list; item; item = item->next) {
        const int64_t payload = Capacity(item->buffer, item->elementSize, item->count);
        if (payload <= 0 || payload > CRecordFile::kMaxPayload) return false;
    }
    return true;
}

// The bytes of the record file as its last finished write left them; none when it is missing,
// cannot be read whole or is larger than a record file read into memory.
std::optional<std::vector<uint8_t>> FileImage(const char* name) {
    std::vector<uint8_t> image;
    if (record_journal::ReadRecordFileBytes(name, image) != FileBytes::Read) return std::nullopt;
    return image;
}

}  // namespace

CRecordFile::~CRecordFile() = default;

uint32_t RecordFileSum(CFile& file, uint64_t& length) {
    length = file.GetLength();
    return SumOfFirst(file, length);
}

void CRecordFile::UpdateTrailer(CFile& file) {
    const uint64_t position = file.GetPosition();
    const uint64_t length = file.GetLength();
    // The length is written only into a file that holds a whole header record head and
    // length field; a shorter file is never extended by it.
    if (length >= kSignatureOffset) {
        uint8_t tag = 0;
        file.Seek(kHeaderRecordOffset, CFile::begin);
        if (file.Read(&tag, 1) == 1 && tag == kHeaderTag) {
            const uint32_t stored = static_cast<uint32_t>(length);
            file.Seek(kLengthOffset, CFile::begin);
            file.Write(&stored, sizeof stored);
        }
    }
    if (length >= sizeof(uint32_t)) {
        uint64_t ignored = 0;
        const uint32_t sum = RecordFileSum(file, ignored);
        file.Seek(kSumOffset, CFile::begin);
        file.Write(&sum, sizeof sum);
    }
    file.Seek(static_cast<int64_t>(position), CFile::begin);
}

int CRecordFile::Verify(CFile& file) {
    FileRecordBytes bytes(file);
    return record_image::VerifyFirst(bytes, bytes.Size());
}

int CRecordFile::Verify(std::span<const uint8_t> image) { return record_image::Verify(image); }

int CRecordFile::CreateFile(CRetryFile& file, const char* name) {
    if (!file.OpenWithRetries(name, kOpenCreate)) return 0;
    WriteNewHeader(file);
    return 1;
}

int CRecordFile::FindRecord(CFile& file, uint8_t tag, uint8_t id, int32_t& payloadLength) {
    RecordCursor cursor(file, file.GetPosition());
    RecordHead head;
    while (cursor.Next(head)) {
        if (head.tag == tag && head.id == id) {
            payloadLength = static_cast<int32_t>(head.PayloadLength());
            file.Seek(static_cast<int64_t>(head.position), CFile::begin);
            return 1;
        }
    }
    return 0;
}

int32_t ReadRecord(const char* name, uint8_t tag, uint8_t id, void* buffer, int32_t elementSize, int32_t count,
                   bool check) {
    const std::optional<std::vector<uint8_t>> image = FileImage(name);
    if (!image || (check && CRecordFile::Verify(*image) != CRecordFile::kGood)) return 0;
    const int64_t capacity = Capacity(buffer, elementSize, count);
    RecordHead head;
    for (uint64_t position = CRecordFile::kHeaderRecordOffset;
         RecordHeadInImage(image->data(), image->size(), position, head); position = head.End()) {
        if (head.tag != tag || head.id != id || head.PayloadLength() > capacity) continue;
        image::GetBytes(image->data(), static_cast<size_t>(head.PayloadPosition()), buffer, head.PayloadLength());
        return static_cast<int32_t>(head.PayloadLength());
    }
    return 0;
}

int CRecordFile::ReadRecordList(const char* name, RecordDescriptor* list) {
    for (RecordDescriptor* item = list; item; item = item->next) item->bytesRead = 0;
    // A file larger than any record file read this way is refused like a damaged one, before
    // memory is taken for it.
    const std::optional<std::vector<uint8_t>> image = FileImage(name);
    return image ? record_image::ReadList(*image, list) : -1;
}

int ReadRecordList(const char* name, RecordDescriptor* list) { return CRecordFile::ReadRecordList(name, list); }

int CRecordFile::WriteRecordList(const char* name, RecordDescriptor* list, bool replace) {
    if (!PayloadsFit(list)) return 0;
    CRetryFile file;
    if (file.OpenWithRetries(name, kOpenWrite)) return WriteRecordListInto(file, list, replace);
    // A file that exists but cannot be opened is never recreated (that would empty it).
    if (FileExists(name) || !file.OpenWithRetries(name, kOpenCreate)) return 0;
    if (WriteRecordListInto(file, list, replace) == 1) return 1;
    // A file that the failed write created goes again: the write leaves no trace.
    file.Abort();
    ::DeleteFileA(name);
    return 0;
}

int CRecordFile::WriteRecordListInto(CFile& file, RecordDescriptor* list, bool replace) {
    if (!PayloadsFit(list)) return 0;
    // No other write of the library's runs on the file meanwhile; a journal found in it belongs to
    // a write that never finished, and is settled first.
    record_journal::WriterLock lock;
    if (!lock.Take(file)) return 0;
    std::optional<record_image::ImageChange> change;
    std::optional<uint64_t> madeNew;  // the length of a file this write first made a new one
    bool touched = false;
    try {
        std::vector<uint8_t> before;
        if (ReadOpenFileBytes(file, record_image::kLargestImage, record_image::kLargestImage, before) !=
                FileBytes::Read ||
            !record_journal::SettleJournal(file, before)) {
            return 0;
        }
        // A file that is empty, or whose creation was stopped or cut by a power cut, is first made
        // a new file whole (one write of its 35 bytes inside the first sector, which a stop leaves
        // cut short again), on the disk before the records go in as into any other file.
        if (record_image::IsEmptyFileCutShort(before)) {
            const std::array<uint8_t, kHeaderSize> empty = record_image::EmptyFile();
            madeNew = before.size();
            WriteAt(file, 0, empty);
            file.Flush();
            before.assign(empty.begin(), empty.end());
        }
        // What the last finished write left is what the records go into: bytes behind a stored
        // length that checks out are no write's (record_write_check.h), and a file under the mark
        // without its journal is its whole records (record_file_journal.h). Nothing is ever cut
        // away that a reader might still get back, and any other damage refuses the write
        // untouched.
        record_journal::CommittedState state = record_journal::Committed(before);
        std::span<const uint8_t> committed(before);
        if (state.kind == record_journal::CommittedState::Kind::Prefix) {
            committed = committed.first(static_cast<size_t>(state.length));
        } else if (state.kind == record_journal::CommittedState::Kind::Afresh) {
            committed = state.image;
        } else if (state.kind == record_journal::CommittedState::Kind::Before) {
            return 0;  // a journal the settle could not take back
        }
        const std::optional<std::vector<uint8_t>> after = record_image::ImageAfterWrite(committed, list, replace);
        if (!after) return 0;
        change = record_image::ChangeBetween(before, *after);
        if (change->ranges.empty() && change->newLength == change->oldLength) return 1;  // nothing changes
        change = record_journal::WithTrailerRange(std::move(*change), before, *after);
        WriteChange(file, *change, before, *after, touched);
        return 1;
    } catch (const CFileException&) {
    } catch (const std::bad_alloc&) {
    }
    // A write that failed part way (a full disk, an error reading or writing) is taken back whole,
    // the start of a new file it wrote too; where even that fails, its journal stays in the file
    // for the next write to settle.
    if ((!change || TakeBack(file, *change, touched)) && madeNew) {
        try {
            file.SetLength(*madeNew);
        } catch (const CFileException&) {
        }
    }
    return 0;
}

bool CRecordFile::TakesWrites(const char* name) {
    const std::optional<std::vector<uint8_t>> image = FileImage(name);
    if (!image) return false;
    record_image::ImageRecordBytes bytes(*image);
    return image->empty() || record_image::WritableLength(bytes).has_value();
}
