#include "storage/recdb/record_file.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "storage/recdb/byte_image.h"
#include "storage/files/file_bytes.h"
#include "storage/files/file_helpers.h"
#include "storage/recdb/record_cursor.h"

namespace {

constexpr uint32_t kSumChunk = 65536;

using record_image::Capacity;

// The byte sum of offsets 4 to `length` of an open file; 0 when that is 4 bytes or fewer or the
// bytes cannot be read whole.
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

// Verify on the first `length` bytes of an open file, as if the file ended there.
int VerifyFirst(CFile& file, uint64_t length) {
    const uint32_t sum = SumOfFirst(file, length);
    uint8_t head[record_image::kVerifiedHead] = {};
    file.SeekToBegin();
    const UINT got = file.Read(head, static_cast<UINT>(std::min<uint64_t>(length, sizeof head)));
    return record_image::VerifyHead(sum, length, std::span<const uint8_t>(head, got));
}

// Writes the 35 header bytes of a new file at its start, then the trailer.
void WriteNewHeader(CFile& file) {
    uint8_t header[CRecordFile::kHeaderSize] = {};
    image::Put<uint32_t>(header, CRecordFile::kSumOffset, 0);
    image::Put<uint8_t>(header, CRecordFile::kHeaderRecordOffset, CRecordFile::kHeaderTag);
    image::Put<uint8_t>(header, CRecordFile::kHeaderRecordOffset + 1, 0);
    image::Put<uint16_t>(header, CRecordFile::kHeaderRecordOffset + 2, CRecordFile::kHeaderRecordLength);
    image::Put<uint32_t>(header, CRecordFile::kLengthOffset, CRecordFile::kHeaderRecordLength);
    image::PutBytes(header, CRecordFile::kSignatureOffset, CRecordFile::kSignature,
                    CRecordFile::kHeaderSize - CRecordFile::kSignatureOffset);
    file.SeekToBegin();
    file.Write(header, sizeof header);
    file.SetLength(sizeof header);
    CRecordFile::UpdateTrailer(file);
}

// True when the bytes from `end` to the file's `length` are the start of one record that runs past
// the end of the file: a head cut short, or a whole head whose record needs more bytes than remain.
bool RunsPastTheEnd(CFile& file, uint64_t end, uint64_t length) {
    if (end >= length) return false;
    if (!RecordHeadFits(end, length)) return true;
    uint8_t raw[RecordHead::kSize];
    file.Seek(static_cast<int64_t>(end), CFile::begin);
    if (file.Read(raw, sizeof raw) != sizeof raw) return false;
    const RecordHead head = ParseRecordHead(raw, end);
    return head.length > RecordHead::kSize && head.length > length - end;
}

// The length an existing file keeps when records are written into it: its own length when it
// passes Verify and its records run whole to its end. When its last record runs past the end of
// the file (a write cut short), the start of that record, provided the file verifies either
// whole (its trailer was brought up to date over the cut record) or up to that record (the
// record was being appended when the write stopped). Nothing for any other damage: a header
// record that is not whole or not of its 31 bytes, a sum, header or length that does not hold,
// or a head that ends the records before the end of the file.
std::optional<uint64_t> WritableLength(CFile& file) {
    const uint64_t length = file.GetLength();
    RecordCursor cursor(file, CRecordFile::kHeaderRecordOffset);
    RecordHead head;
    // The header record as every file starts: the scan of the other records starts behind it.
    if (!cursor.Next(head) || head.tag != CRecordFile::kHeaderTag || head.length != CRecordFile::kHeaderRecordLength) {
        return std::nullopt;
    }
    uint64_t end = head.End();
    while (cursor.Next(head)) end = head.End();
    if (end == length) {
        if (CRecordFile::Verify(file) != CRecordFile::kGood) return std::nullopt;
        return length;
    }
    if (!RunsPastTheEnd(file, end, length)) return std::nullopt;
    if (CRecordFile::Verify(file) != CRecordFile::kGood && VerifyFirst(file, end) != CRecordFile::kGood) {
        return std::nullopt;
    }
    return end;
}

// Where the item's record goes: the first record of its tag, id and payload length (those of
// other lengths met before it are marked deleted), else the end of the file.
uint64_t PlaceForReplace(CFile& file, const RecordDescriptor& item, int64_t payload) {
    RecordCursor cursor(file, CRecordFile::kHeaderRecordOffset);
    RecordHead head;
    while (cursor.Next(head)) {
        if (head.tag != item.tag || head.id != item.id) continue;
        if (head.PayloadLength() == payload) return head.position;
        file.Seek(static_cast<int64_t>(head.position), CFile::begin);
        file.Write(&CRecordFile::kDeletedTag, 1);
    }
    return file.GetLength();
}

void WriteRecord(CFile& file, uint64_t position, const RecordDescriptor& item, int64_t payload) {
    std::vector<uint8_t> record(static_cast<size_t>(payload) + RecordHead::kSize);
    image::Put<uint8_t>(record.data(), 0, item.tag);
    image::Put<uint8_t>(record.data(), 1, item.id);
    image::Put<uint16_t>(record.data(), 2, static_cast<uint16_t>(payload + RecordHead::kSize));
    image::PutBytes(record.data(), RecordHead::kSize, item.buffer, static_cast<size_t>(payload));
    file.Seek(static_cast<int64_t>(position), CFile::begin);
    file.Write(record.data(), static_cast<UINT>(record.size()));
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

int CRecordFile::Verify(CFile& file) { return VerifyFirst(file, file.GetLength()); }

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
    for (const RecordDescriptor* item = list; item; item = item->next) {
        const int64_t payload = Capacity(item->buffer, item->elementSize, item->count);
        if (payload <= 0 || payload > kMaxPayload) return 0;
    }

    CRetryFile file;
    if (file.OpenWithRetries(name, kOpenWrite)) {
        if (file.GetLength() == 0) {
            // An empty file holds nothing: it is given its header.
            WriteNewHeader(file);
        } else {
            // Nothing is ever cut away that a reader might still get back: only a record that a
            // write left cut short goes, and any other damage refuses the write untouched.
            const std::optional<uint64_t> keep = WritableLength(file);
            if (!keep) return 0;
            if (*keep < file.GetLength()) file.SetLength(*keep);
        }
    } else if (FileExists(name) || !CreateFile(file, name)) {
        // A file that exists but cannot be opened is never recreated (that would empty it).
        return 0;
    }

    for (const RecordDescriptor* item = list; item; item = item->next) {
        const int64_t payload = Capacity(item->buffer, item->elementSize, item->count);
        const uint64_t position = replace ? PlaceForReplace(file, *item, payload) : file.GetLength();
        WriteRecord(file, position, *item, payload);
    }
    UpdateTrailer(file);
    file.Close();
    return 1;
}

bool CRecordFile::TakesWrites(const char* name) {
    CRetryFile file;
    if (!file.OpenWithRetries(name, kOpenRead)) return false;
    return file.GetLength() == 0 || WritableLength(file).has_value();
}
