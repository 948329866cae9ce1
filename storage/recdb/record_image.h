// The record file read from a memory image: the checks a reader makes before trusting a file
// (byte sum, header record, stored length) and the one-pass fill of a list of wanted records.
// Pure functions over the bytes; CRecordFile reads its files through them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// One item of a list that reads or writes several records in one pass. The caller owns the
// list and the buffers; elementSize x count is the buffer's capacity and, when writing, the
// payload length.
struct RecordDescriptor {
    uint8_t tag = 0;
    uint8_t id = 0;
    void* buffer = nullptr;
    int32_t elementSize = 0;
    int32_t count = 0;
    int32_t bytesRead = 0;             // out: payload length placed in the buffer, 0 absent
    RecordDescriptor* next = nullptr;  // null ends the list
};

namespace record_image {

inline constexpr uint8_t kHeaderTag = 0x81;
inline constexpr uint16_t kHeaderRecordLength = 31;  // the header record's head, length word and signature
inline constexpr size_t kSumOffset = 0;
inline constexpr size_t kHeaderRecordOffset = 4;  // where every scan starts
inline constexpr size_t kLengthOffset = 8;
inline constexpr size_t kVerifiedHead = 12;  // sum, header record head, length
inline constexpr size_t kSignatureOffset = 12;
inline constexpr size_t kNewFileLength = 35;                           // the sum and the header record
inline constexpr const char kSignature[] = "OSTREL FOR WINDOWS V1.0";  // 23 bytes, no zero

// Verify results.
enum : int { kGood = 0, kBadLength = 1, kBadSum = 2, kBadHeader = 3 };

// A record file is read whole into memory only up to this size; a larger one is refused like a
// damaged file (no file the system reads this way comes near it).
inline constexpr uint64_t kLargestImage = 64u << 20;

// The 35 bytes a writer puts first into a new (or empty) file, before any record: sum 0 and
// stored length 31 (the header record's own), which the write's trailer then sets.
std::array<uint8_t, kNewFileLength> NewFileHeader();
// A new file as its creation leaves it: those 35 bytes with their trailer (length 35 and the sum),
// a record file without records that checks out.
std::array<uint8_t, kNewFileLength> EmptyFile();
// True when `image` is shorter than EmptyFile and its bytes are EmptyFile's first ones (none at
// all included): a creation stopped in its one write; or when it is no longer than EmptyFile and
// all zeros: that write cut by a power cut, the file's length on the disk and none of its bytes.
bool IsEmptyFileCutShort(std::span<const uint8_t> image);

// `sum` plus every byte, each taken as unsigned, modulo 2^32.
uint32_t AddBytes(uint32_t sum, std::span<const uint8_t> bytes);
// The checks on a file, given the sum over its offsets 4 to the end, its real length and its
// first bytes (at most 12; fewer when the file is shorter): kGood, kBadSum, kBadHeader or
// kBadLength, in that order.
int VerifyHead(uint32_t sum, uint64_t length, std::span<const uint8_t> head);
// The same checks on a whole image.
int Verify(std::span<const uint8_t> image);

// An item's buffer capacity: elementSize x count, 0 when either is negative or it has no buffer.
int64_t Capacity(const void* buffer, int32_t elementSize, int32_t count);

// Sets every item's bytesRead to 0, then scans the records from offset 4: each goes to the first
// still-empty item of its tag and id whose buffer holds it. Checks nothing but the record
// bounds.
void FillList(std::span<const uint8_t> image, RecordDescriptor* list);
// ReadRecordList on an image: -1 (bytesRead all 0) when the image is 4 bytes or shorter, larger
// than kLargestImage or fails Verify; else FillList and 0.
int ReadList(std::span<const uint8_t> image, RecordDescriptor* list);

}  // namespace record_image
