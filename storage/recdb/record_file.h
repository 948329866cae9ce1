// CRecordFile: the tagged, checksummed record file. A 35-byte header (a 32-bit byte sum of
// everything after it, the header record 0x81 with the file length and a signature), then
// records of tag, id and length. Every operation opens the named file, works and closes it
// again; all opens let other programs read and write the file at the same time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "classlib/cfile.h"
#include "storage/files/retry_file.h"
#include "storage/recdb/record_image.h"

class CRecordFile {
public:
    static constexpr uint8_t kHeaderTag = record_image::kHeaderTag;
    static constexpr uint8_t kDeletedTag = 0xFF;
    static constexpr uint16_t kHeaderRecordLength = record_image::kHeaderRecordLength;
    static constexpr size_t kSumOffset = record_image::kSumOffset;
    static constexpr size_t kHeaderRecordOffset = record_image::kHeaderRecordOffset;  // where every scan starts
    static constexpr size_t kLengthOffset = record_image::kLengthOffset;
    static constexpr size_t kSignatureOffset = record_image::kSignatureOffset;
    static constexpr size_t kHeaderSize = record_image::kNewFileLength;  // a new file
    static constexpr const char* kSignature = record_image::kSignature;  // 23 bytes, no zero
    // The largest payload a record can carry (its length is a 16-bit count of the head too).
    static constexpr int64_t kMaxPayload = 65531;

    // Verify results.
    enum : int {
        kGood = record_image::kGood,
        kBadLength = record_image::kBadLength,
        kBadSum = record_image::kBadSum,
        kBadHeader = record_image::kBadHeader,
    };

    // Open modes, all without sharing restrictions.
    static constexpr unsigned kOpenRead = CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary;
    static constexpr unsigned kOpenWrite = CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary;
    static constexpr unsigned kOpenCreate =
        CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary;

    CRecordFile() = default;
    virtual ~CRecordFile();

    // Rewrites the length (when the file starts with a header record) and then the sum;
    // keeps the file position.
    static void UpdateTrailer(CFile& file);
    // kGood, kBadSum, kBadHeader (first record is no header record) or kBadLength (stored
    // length differs from the real one), checked in that order.
    static int Verify(CFile& file);
    static int Verify(std::span<const uint8_t> image);
    // Creates (or empties) the file and writes the 35-byte header; 1 with the file left open
    // in `file`, 0 when it could not be created.
    static int CreateFile(CRetryFile& file, const char* name);
    // From the current position: 1 with the payload length and the file positioned at the
    // record's head, 0 when no record of the tag and id follows.
    static int FindRecord(CFile& file, uint8_t tag, uint8_t id, int32_t& payloadLength);
    // Reads the whole file in one read and fills the list in one pass: each record goes to the
    // first still-empty item of its tag and id whose buffer holds it. 0, or -1 when the file is
    // missing, shorter than 5 bytes, larger than record_image::kLargestImage, not readable whole
    // or fails Verify. A file a write is under way in, or that a write which never finished left,
    // is read as it was before that write (record_file_journal_file.h). No file or memory
    // exception leaves it.
    static int ReadRecordList(const char* name, RecordDescriptor* list);
    // Writes each item as a record: at the end of the file, or with `replace` over the first
    // record of the same tag, id and payload length (records of that tag and id with another
    // length met before it are marked deleted). A missing file is created, an empty one given
    // its header. An existing file is written into when its records run whole to its end, its
    // sum and stored length up to date or not, when only zero bytes follow its records (they
    // are cut off), or when its one damage is a last record running past the end of the file that
    // no reader could take (record_write_check.h), which is cut off. The write is worked out in
    // memory first (record_write_plan.h) and only the bytes that change are written, behind a
    // journal (record_file_journal_file.h): stopped at any moment or cut inside any of its writes,
    // it leaves the file as it was to every reader of this library, and the next write puts the old
    // bytes back before it writes. 1 written; 0, with the file left as it was, when it is damaged
    // in any other way, exists but cannot be opened, cannot be created, is larger than
    // record_image::kLargestImage, its journal cannot be made or is held by another writer for
    // longer than an open waits, an item's payload is empty, larger than kMaxPayload or has no
    // buffer, or the write fails part way (a full disk, an error reading or writing): every byte
    // it wrote and the file's length are then put back, which needs no room beyond what the file
    // had (where even that fails, the journal stays for the next write), and a file it created is
    // deleted. No file or memory exception leaves it.
    static int WriteRecordList(const char* name, RecordDescriptor* list, bool replace);
    // WriteRecordList's write into a file the caller opened for reading and writing, which it
    // leaves open: 1 written; 0 refused or failed, with the file's bytes and length as they were.
    static int WriteRecordListInto(CFile& file, RecordDescriptor* list, bool replace);
    // True when WriteRecordList would write into the existing file as it is (empty, with whole
    // records, with zeros behind them, or with a cut-short last record), as its last finished
    // write left it; false when it is missing, cannot be opened or is damaged otherwise.
    static bool TakesWrites(const char* name);
};

// The byte sum of offsets 4 to the end of an open file (0 when the file is 4 bytes or shorter
// or cannot be read whole), with the file's length.
uint32_t RecordFileSum(CFile& file, uint64_t& length);

// Reads the first record of the tag and id that fits the buffer (elementSize x count bytes);
// with `check`, only from a file that passes CRecordFile::Verify. The file is read whole, as
// ReadRecordList reads it. The payload length, or 0.
int32_t ReadRecord(const char* name, uint8_t tag, uint8_t id, void* buffer, int32_t elementSize, int32_t count,
                   bool check);

// As CRecordFile::ReadRecordList.
int ReadRecordList(const char* name, RecordDescriptor* list);
