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
#include "storage/recdb/undoable_write.h"

namespace {

constexpr uint32_t kSumChunk = 65536;

using record_image::Capacity;

// The byte sum of offsets 4 to `length` of an open file (0 when that is 4 bytes or fewer);
// nothing when the bytes cannot be read whole.
std::optional<uint32_t> SumOfBytes(CFile& file, uint64_t length) {
    if (length <= CRecordFile::kHeaderRecordOffset) return 0;
    file.Seek(CRecordFile::kHeaderRecordOffset, CFile::begin);
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<uint64_t>(length, kSumChunk)));
    uint32_t sum = 0;
    for (uint64_t left = length - CRecordFile::kHeaderRecordOffset; left > 0;) {
        const UINT want = static_cast<UINT>(std::min<uint64_t>(left, chunk.size()));
        if (file.Read(chunk.data(), want) != want) return std::nullopt;
        sum = record_image::AddBytes(sum, std::span<const uint8_t>(chunk.data(), want));
        left -= want;
    }
    return sum;
}

// As SumOfBytes, 0 when the bytes cannot be read whole.
uint32_t SumOfFirst(CFile& file, uint64_t length) { return SumOfBytes(file, length).value_or(0); }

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

// The trailer of a file whose records end at `end`: that length at offset 8, then the sum of
// offsets 4 to `end` at offset 0, as UpdateTrailer writes them for a file of that length.
void WriteTrailer(UndoableWrite& change, CFile& file, uint64_t end) {
    uint8_t field[4];
    image::Put<uint32_t>(field, 0, static_cast<uint32_t>(end));
    change.Write(CRecordFile::kLengthOffset, field);
    const std::optional<uint32_t> sum = SumOfBytes(file, end);
    if (!sum) CFileException::ThrowOsError(ERROR_READ_FAULT, file.GetOpenName());
    image::Put<uint32_t>(field, 0, *sum);
    change.Write(CRecordFile::kSumOffset, field);
}

// Where the item's record goes among the records that end at `end`: the first record of its tag,
// id and payload length (those of other lengths met before it are marked deleted), else `end`.
uint64_t PlaceForReplace(UndoableWrite& change, CFile& file, uint64_t end, const RecordDescriptor& item,
                         int64_t payload) {
    RecordCursor cursor(file, CRecordFile::kHeaderRecordOffset, end);
    RecordHead head;
    while (cursor.Next(head)) {
        if (head.tag != item.tag || head.id != item.id) continue;
        if (head.PayloadLength() == payload) return head.position;
        change.Write(head.position, std::span<const uint8_t>(&CRecordFile::kDeletedTag, 1));
    }
    return end;
}

// Writes the item's record at `position`; its length.
uint64_t WriteRecord(UndoableWrite& change, uint64_t position, const RecordDescriptor& item, int64_t payload) {
    std::vector<uint8_t> record(static_cast<size_t>(payload) + RecordHead::kSize);
    image::Put<uint8_t>(record.data(), 0, item.tag);
    image::Put<uint8_t>(record.data(), 1, item.id);
    image::Put<uint16_t>(record.data(), 2, static_cast<uint16_t>(payload + RecordHead::kSize));
    image::PutBytes(record.data(), RecordHead::kSize, item.buffer, static_cast<size_t>(payload));
    change.Write(position, record);
    return record.size();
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
    CRetryFile file;
    if (!file.OpenWithRetries(name, CRecordFile::kOpenRead)) return 0;
    if (check && CRecordFile::Verify(file) != CRecordFile::kGood) return 0;
    const int64_t capacity = Capacity(buffer, elementSize, count);
    RecordCursor cursor(file, CRecordFile::kHeaderRecordOffset);
    RecordHead head;
    while (cursor.Next(head)) {
        if (head.tag != tag || head.id != id || head.PayloadLength() > capacity) continue;
        file.Seek(static_cast<int64_t>(head.PayloadPosition()), CFile::begin);
        const UINT got = file.Read(buffer, head.PayloadLength());
        return got == head.PayloadLength() ? static_cast<int32_t>(got) : 0;
    }
    return 0;
}

int CRecordFile::ReadRecordList(const char* name, RecordDescriptor* list) {
    for (RecordDescriptor* item = list; item; item = item->next) item->bytesRead = 0;
    // A file larger than any record file read this way is refused like a damaged one, before
    // memory is taken for it.
    std::vector<uint8_t> image;
    if (ReadFileBytes(name, record_image::kLargestImage, record_image::kLargestImage, image) != FileBytes::Read) {
        return -1;
    }
    return record_image::ReadList(image, list);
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
    std::optional<UndoableWrite> change;
    try {
        change.emplace(file);
        uint64_t end = 0;
        if (change->OldLength() == 0) {
            // An empty file holds nothing: it is given its header.
            end = kHeaderSize;
            change->Write(0, record_image::NewFileHeader());
        } else {
            // Nothing is ever cut away that a reader might still get back: whole records all stay
            // (under a trailer a killed write left stale, the new trailer covers them), only zeros
            // or a record that a write left cut short go, and any other damage refuses the write
            // untouched.
            FileRecordBytes bytes(file);
            const std::optional<record_image::WritableFile> writable = record_image::CheckForWrite(bytes);
            if (!writable) return 0;
            end = writable->keep;
            if (end < change->OldLength() && !writable->zeroTail) {
                // The cut-short record becomes zeros under a trailer of the records before it, so
                // that the file stays one the next write takes wherever this one is killed; the
                // file is cut to its new length only at the end.
                change->Write(end, std::vector<uint8_t>(static_cast<size_t>(change->OldLength() - end), 0));
                WriteTrailer(*change, file, end);
            }
        }
        for (const RecordDescriptor* item = list; item; item = item->next) {
            const int64_t payload = Capacity(item->buffer, item->elementSize, item->count);
            const uint64_t position = replace ? PlaceForReplace(*change, file, end, *item, payload) : end;
            const uint64_t length = WriteRecord(*change, position, *item, payload);
            if (position == end) end += length;
        }
        WriteTrailer(*change, file, end);
        if (end < file.GetLength()) change->SetLength(end);
        return 1;
    } catch (const CFileException&) {
    } catch (const std::bad_alloc&) {
    }
    // A write that failed part way (a full disk, an error reading or writing) is taken back whole.
    if (change) change->Undo();
    return 0;
}

bool CRecordFile::TakesWrites(const char* name) {
    CRetryFile file;
    if (!file.OpenWithRetries(name, kOpenRead)) return false;
    FileRecordBytes bytes(file);
    return bytes.Size() == 0 || record_image::WritableLength(bytes).has_value();
}
