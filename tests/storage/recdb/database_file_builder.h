// Test-side builder of record database files, written byte by byte from the file layout and
// independent of the production writer: headers, index entries, name entries, record headers
// and whole databases whose records all lie in data file 000.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "testing/temp_folder.h"

namespace dbtest {

// Writes the low byte first, so 0x1234 gives the bytes 0x34, 0x12.
inline std::string Le16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// Byte i holds bits 8i to 8i+7, so the value comes out low byte first: 0x01020304 gives 04 03 02
// 01.
inline std::string Le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// Reads the inverse of Le32 by starting at the highest byte, at + 3, and shifting each lower byte
// in under it. `at` throws std::out_of_range when fewer than four bytes follow.
inline uint32_t ReadLe32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes.at(at + i));
    return v;
}

// A text in a field of `width` bytes, zero-padded.
inline std::string Field(const std::string& text, size_t width) {
    // Longer text is cut to `width` and shorter text is padded with zero bytes, so "K2" in 8 gives
    // "K2" and six zeros. Text of exactly `width` bytes gets no terminating zero.
    std::string s = text.substr(0, width);
    s.resize(width, '\0');
    return s;
}

// The version 3.1 as stored (single precision).
inline const std::string kVersion310("\x66\x66\x46\x40", 4);

// The float's four bytes in the machine's own order, as memcpy finds them.
inline std::string FloatBytes(float value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    return std::string(bytes, 4);
}

// The header is 122 bytes of name, one byte each for the two lengths, the version and four bytes
// of `used`. With a four-byte version that is 132 bytes, which is why every first entry and record
// below starts at 132.
inline std::string Header(const std::string& name, uint8_t zoneLength, uint8_t numberLength, const std::string& version,
                          uint32_t used) {
    return Field(name, 122) + static_cast<char>(zoneLength) + static_cast<char>(numberLength) + version + Le32(used);
}

// Bytes 8-23 of an index entry, which the name entry copies.
inline std::string Place(int32_t size, int16_t file, int32_t offset, int32_t allocated, uint8_t deleted) {
    // Sixteen bytes: size 4, file 2, offset 4, allocated 4, deleted 1 and a zero. After an 8-byte
    // key they fill bytes 8 to 23.
    return Le32(static_cast<uint32_t>(size)) + Le16(static_cast<uint16_t>(file)) + Le32(static_cast<uint32_t>(offset)) +
           Le32(static_cast<uint32_t>(allocated)) + static_cast<char>(deleted) + '\0';
}

// 8 + 16 = 24 bytes, the stride IndexOffset assumes.
inline std::string IndexEntry(const std::string& key, int32_t size, int16_t file, int32_t offset, int32_t allocated,
                              uint8_t deleted) {
    return Field(key, 8) + Place(size, file, offset, allocated, deleted);
}

// 52 + 16 = 68 bytes, the stride NameOffset assumes.
inline std::string NameEntry(const std::string& description, int32_t size, int16_t file, int32_t offset,
                             int32_t allocated, uint8_t deleted) {
    return Field(description, 52) + Place(size, file, offset, allocated, deleted);
}

// Adds each byte as a signed value and wraps modulo 65536. The bytes 0x01 and 0xFF sum to 1 + (-1)
// = 0, and a lone 0xFF gives 0xFFFF.
inline uint16_t Checksum(const std::string& bytes) {
    uint16_t sum = 0;
    for (char c : bytes) sum = static_cast<uint16_t>(sum + static_cast<int8_t>(c));
    return sum;
}

// Twenty bytes: four 32-bit fields, the deleted flag, a zero and the checksum. This is the 20 that
// every record offset below adds before the payload.
inline std::string RecordHeader(int32_t allocated, int32_t size, int32_t indexOffset, int32_t nameOffset,
                                uint8_t deleted, uint16_t checksum) {
    return Le32(static_cast<uint32_t>(allocated)) + Le32(static_cast<uint32_t>(size)) +
           Le32(static_cast<uint32_t>(indexOffset)) + Le32(static_cast<uint32_t>(nameOffset)) +
           static_cast<char>(deleted) + '\0' + Le16(checksum);
}

// A record of `size` bytes whose content depends on a seed, so records differ.
inline std::string Payload(int size, int seed) {
    // Byte i is (seed*37 + i*11) mod 256, so seed 1 starts 37, 48, 59 and seed 2 starts 74, 85,
    // 96.
    std::string s;
    for (int i = 0; i < size; ++i) s += static_cast<char>((seed * 37 + i * 11) & 0xFF);
    return s;
}

// A whole database with every record in data file 000, in the order added.
class DatabaseBuilder {
public:
    // The defaults give a 3.1 header with lengths 4 and 3.
    explicit DatabaseBuilder(std::string name, uint8_t zoneLength = 4, uint8_t numberLength = 3,
                             std::string version = kVersion310)
        : name_(std::move(name)), zone_(zoneLength), number_(numberLength), version_(std::move(version)) {}

    // Stores the record as given, with no check for repeated keys, and returns the builder so Add
    // calls can be chained.
    DatabaseBuilder& Add(const std::string& key, const std::string& description, const std::string& bytes,
                         uint8_t deleted = 0) {
        records_.push_back({key, description, bytes, deleted});
        return *this;
    }

    // The header's `used` field stays 132 here however many entries follow. `offset` tracks where
    // each record's header lies in the data file, for example 132 and then 182 after a 30-byte
    // record.
    std::string Index() const {
        std::string s = Header(name_, zone_, number_, version_, 132);
        uint32_t offset = 132;
        for (const Rec& r : records_) {
            const int32_t n = static_cast<int32_t>(r.bytes.size());
            s += IndexEntry(r.key, n, 0, static_cast<int32_t>(offset), n, r.deleted);
            offset += 20 + n;
        }
        return s;
    }

    // Uses the same record offsets as Index, so entry i of both files points at the same record.
    std::string Names() const {
        std::string s = Header(name_, zone_, number_, version_, 132);
        uint32_t offset = 132;
        for (const Rec& r : records_) {
            const int32_t n = static_cast<int32_t>(r.bytes.size());
            s += NameEntry(r.description, n, 0, static_cast<int32_t>(offset), n, r.deleted);
            offset += 20 + n;
        }
        return s;
    }

    // Each record header has allocated = size = n and points back at its index entry (132 + 24i)
    // and name entry (132 + 68i). `used` is the data file's whole length: records of 30 and 40
    // bytes give a body of 50 + 60 = 110 and a `used` of 242.
    std::string Data() const {
        std::string body;
        for (size_t i = 0; i < records_.size(); ++i) {
            const Rec& r = records_[i];
            const int32_t n = static_cast<int32_t>(r.bytes.size());
            body += RecordHeader(n, n, static_cast<int32_t>(132 + 24 * i), static_cast<int32_t>(132 + 68 * i),
                                 r.deleted, Checksum(r.bytes)) +
                    r.bytes;
        }
        return Header(name_, zone_, number_, version_, static_cast<uint32_t>(132 + body.size())) + body;
    }

    // Offsets, for tests that damage a file.
    static int32_t IndexOffset(int i) { return 132 + 24 * i; }
    // Entry i of each file starts after the 132-byte header, with 24 bytes per index entry and 68
    // per name entry.
    static int32_t NameOffset(int i) { return 132 + 68 * i; }
    // Sums 20 + size over the records before i. With a 30-byte first record, RecordOffset(1) is
    // 182.
    int32_t RecordOffset(int i) const {
        int32_t offset = 132;
        for (int k = 0; k < i; ++k) offset += 20 + static_cast<int32_t>(records_[k].bytes.size());
        return offset;
    }

    // The && stops at the first failed write, so files written before it stay on disk. The three
    // files are named name.idx, name.nmx and name.000.
    bool WriteTo(const std::string& folder) const {
        return testkit::WriteFileBytes(folder + "\\" + name_ + ".idx", Index()) &&
               testkit::WriteFileBytes(folder + "\\" + name_ + ".nmx", Names()) &&
               testkit::WriteFileBytes(folder + "\\" + name_ + ".000", Data());
    }

private:
    // One added record. Its place in `records_` fixes its entry positions and its data offset.
    struct Rec {
        std::string key;
        std::string description;
        std::string bytes;
        uint8_t deleted;
    };
    std::string name_;
    uint8_t zone_;
    uint8_t number_;
    std::string version_;
    std::vector<Rec> records_;
};

}  // namespace dbtest
