// The stored layouts of a record database: the 132-byte header that opens every one of its
// files, the 24-byte key index entry (".idx"), the 68-byte name entry (".nmx") and the 20-byte
// header in front of each record in a numbered data file, with the record checksum. Entries are
// decoded into plain values and encoded back byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace recdb {

inline constexpr int kHeaderSize = 132;
inline constexpr int kIndexEntrySize = 24;
inline constexpr int kNameEntrySize = 68;
inline constexpr int kRecordHeaderSize = 20;

inline constexpr size_t kNameWidth = 122;        // header: base name
inline constexpr size_t kKeyWidth = 8;           // index entry: key, at most 7 characters
inline constexpr size_t kDescriptionWidth = 52;  // name entry: description, at most 51
inline constexpr int kMaxKeyLength = static_cast<int>(kKeyWidth) - 1;
inline constexpr int kMaxDescriptionLength = static_cast<int>(kDescriptionWidth) - 1;

inline constexpr float kStoredVersion = 3.1f;  // bytes 66 66 46 40
inline constexpr int kCurrentVersion = 310;
inline constexpr int kNoDatabaseVersion = -100;    // the version reported when ".idx" is missing
inline constexpr int kOldKeyLengthsVersion = 210;  // at and below: key lengths 4 and 3
inline constexpr int kOldZoneCodeLength = 4;
inline constexpr int kOldLocationNumberLength = 3;

// A data file takes new records while its used length is below this; the last data file
// (number 999) takes every further record.
inline constexpr int32_t kDataFileFull = 1024000;
inline constexpr int kLastDataFile = 999;

struct FileHeader {
    std::string name;
    uint8_t zoneCodeLength = 0;
    uint8_t locationNumberLength = 0;
    float version = kStoredVersion;
    int32_t usedLength = kHeaderSize;
};

struct IndexEntry {
    std::string key;
    int32_t size = 0;
    int16_t fileNumber = 0;
    int32_t headerOffset = 0;
    int32_t allocated = 0;
    uint8_t deleted = 0;
};

struct NameEntry {
    std::string description;
    IndexEntry place;  // the copy of the index entry's bytes 8-23 (its key stays empty)
};

struct RecordHeader {
    int32_t allocated = 0;
    int32_t size = 0;
    int32_t indexOffset = 0;
    int32_t nameOffset = 0;
    uint8_t deleted = 0;
    uint16_t checksum = 0;
};

void EncodeHeader(const FileHeader& header, uint8_t* out);  // kHeaderSize bytes
FileHeader DecodeHeader(const uint8_t* in);
void EncodeIndexEntry(const IndexEntry& entry, uint8_t* out);  // kIndexEntrySize bytes
IndexEntry DecodeIndexEntry(const uint8_t* in);
void EncodeNameEntry(const NameEntry& entry, uint8_t* out);  // kNameEntrySize bytes
NameEntry DecodeNameEntry(const uint8_t* in);
void EncodeRecordHeader(const RecordHeader& header, uint8_t* out);  // kRecordHeaderSize bytes
RecordHeader DecodeRecordHeader(const uint8_t* in);

// The sum of the bytes, each taken as a signed byte, modulo 65536 (with vector instructions
// where the processor has them).
uint16_t RecordChecksum(std::span<const uint8_t> bytes);
// The same without vector instructions.
uint16_t RecordChecksumPortable(std::span<const uint8_t> bytes);
// round(version x 100), halves away from zero; a version that is not a finite number of
// reasonable size gives 0 (no version this program knows).
int VersionTimes100(float version);

// True when an entry offset read from a file points at a whole entry of that file: at or after
// the header, on an entry boundary, and inside the file's length.
bool IsEntryOffset(int64_t offset, int entrySize, int64_t fileLength);

}  // namespace recdb
