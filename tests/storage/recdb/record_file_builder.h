// Test-side builder of record files, written from the format alone (not from the production
// writer): a 35-byte header (byte sum, header record 0x81 with the file length, signature)
// followed by records of tag, id, 16-bit length and payload.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace recordfile {

inline std::string Le16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

inline std::string Le32(uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

inline uint32_t ByteSum(const std::string& bytes) {
    uint32_t sum = 0;
    for (size_t i = 4; i < bytes.size(); ++i) sum += static_cast<unsigned char>(bytes[i]);
    return sum;
}

inline std::string Head(uint8_t tag, uint8_t id, uint16_t length) {
    return std::string{static_cast<char>(tag), static_cast<char>(id)} + Le16(length);
}

inline std::string Record(uint8_t tag, uint8_t id, const std::string& payload) {
    return Head(tag, id, static_cast<uint16_t>(payload.size() + 4)) + payload;
}

// n bytes of a repeating pattern that starts at `seed`.
inline std::string Payload(size_t n, char seed) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(seed + i % 23);
    return out;
}

// A gap record standing for `bytes` bytes of the data of `dataId`.
inline std::string GapRecord(uint8_t dataId, uint32_t bytes) {
    return Record(0x22, 0xFF, std::string{static_cast<char>(dataId), '\0'} + Le32(bytes));
}

inline void FixSum(std::string& file) { file.replace(0, 4, Le32(ByteSum(file))); }

// Writes the real length at 8, then the sum.
inline void FixTrailer(std::string& file) {
    file.replace(8, 4, Le32(static_cast<uint32_t>(file.size())));
    FixSum(file);
}

// The file with the length field of one record after the header (0 the first) set to `length`,
// its sum made to hold again; the records before it are found by their own length fields.
inline std::string WithRecordLength(std::string file, size_t recordIndex, uint16_t length) {
    size_t at = 35;
    for (size_t i = 0; i < recordIndex; ++i) {
        at += static_cast<unsigned char>(file.at(at + 2)) | static_cast<unsigned char>(file.at(at + 3)) << 8;
    }
    file.replace(at + 2, 2, Le16(length));
    FixSum(file);
    return file;
}

// The 35 bytes a new file starts with before its first trailer: sum 0, the header record with
// its own length 31 as the stored length, and the signature.
inline std::string UntrailedHeader() { return Le32(0) + Head(0x81, 0, 31) + Le32(31) + "OSTREL FOR WINDOWS V1.0"; }

inline std::string File(std::initializer_list<std::string> records = {}) {
    std::string file = UntrailedHeader();
    for (const std::string& r : records) file += r;
    FixTrailer(file);
    return file;
}

}  // namespace recordfile
