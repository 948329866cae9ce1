/*
 * Writes and reads the swap record of a database fetch as bytes. The record has a 20-byte head
 * (magic, whole length, file count, rename count), then each file's flag byte and length-prefixed
 * name, then each rename's two names, and last a CRC-32 over every byte before it.
 * EncodeSwapRecord and DecodeSwapRecord both pass through IsValidSwapRecord, so only a record that
 * validates is written or returned. IsCutShortSwapRecord tells the bytes a broken write can leave
 * from bytes that are no record at all, and IsRecordOfDatabase ties a valid record to one
 * database.
 */
#include "storage/remote/fetch_swap_record.h"

#include <algorithm>
#include <cstring>

#include "classlib/cstring.h"
#include "ftpkit/ftp_names.h"
#include "storage/files/torn_record.h"
#include "storage/recdb/byte_image.h"
#include "storage/recdb/rollback_journal.h"

bool IsFetchOwnName(std::string_view name) {
    for (std::string_view prefix : {kFetchPartPrefix, kFetchOldPrefix, kFetchSwapPrefix, kFetchStampPrefix}) {
        // The size test comes first, so substr never runs on a name shorter than the prefix:
        // "ftppart-a.dbf" matches, "FTP" does not.
        if (name.size() >= prefix.size() && CompareTextNoCase(name.substr(0, prefix.size()), prefix) == 0) return true;
    }
    return false;
}

namespace fetchswap {
namespace {

// 8 bytes, no terminator stored. The first layout ("DVFSWAP1") did not say which files had an old
// copy; this one reads no record of it.
constexpr char kMagic[] = "DVFSWAP2";
// kMagic holds a terminator as its ninth char, but only these 8 bytes are written and compared.
constexpr size_t kMagicSize = 8;

// Positions in the record.
constexpr size_t kLength = 8;        // int32: the record's whole length
constexpr size_t kFileCount = 12;    // int32
constexpr size_t kRenameCount = 16;  // int32
// The fixed head ends here: 8 magic bytes plus three int32 fields.
constexpr size_t kNames = 20;        // each file: its flags (uint8), then its name; then each
                                     // rename's two names. A name: its length (uint16), then
                                     // its characters.
constexpr size_t kFlagsSize = 1;
constexpr uint8_t kHadOldCopy = 0x01;
constexpr size_t kNameLengthSize = 2;
constexpr size_t kCrcSize = 4;  // behind the names: CRC-32 of everything before it

bool IsPlainName(const std::string& name) { return name.size() <= kLongestName && IsPlainRemoteName(name); }

// Only files must avoid the fetch's prefixes; rename names are checked with IsPlainName alone.
bool IsRecordName(const std::string& name) { return IsPlainName(name) && !IsFetchOwnName(name); }

// Reads the name at `at`, moving `at` past it; false when it does not lie wholly before `end`.
bool ReadName(std::span<const uint8_t> bytes, size_t end, size_t& at, std::string& name) {
    uint16_t length = 0;
    // Testing at > end before end - at keeps the unsigned subtraction from wrapping.
    if (at > end || end - at < kNameLengthSize || !image::TryGet(bytes, at, length)) return false;
    at += kNameLengthSize;
    // For example, with at 22 and end 30, a stored length of 9 is rejected, since only 8 bytes
    // remain before the CRC.
    if (end - at < length) return false;
    name.assign(reinterpret_cast<const char*>(bytes.data() + at), length);
    at += length;
    return true;
}

void PutName(std::vector<uint8_t>& bytes, const std::string& name) {
    const size_t at = bytes.size();
    bytes.resize(at + kNameLengthSize + name.size());
    // The cast cannot cut a name, because EncodeSwapRecord validates first and a valid name has at
    // most 259 characters.
    image::Put<uint16_t>(bytes.data(), at, static_cast<uint16_t>(name.size()));
    if (!name.empty()) image::PutBytes(bytes.data(), at + kNameLengthSize, name.data(), name.size());
}

}  // namespace

bool IsValidSwapRecord(const SwapRecord& record) {
    if (record.files.size() > kMostFiles || record.undo.size() > kMostRenames) return false;
    for (size_t i = 0; i < record.files.size(); ++i) {
        if (!IsRecordName(record.files[i].name)) return false;
        for (size_t j = 0; j < i; ++j) {
            // Each name is compared with every earlier one, case ignored, so "A.DBF" after "a.dbf"
            // fails.
            if (CompareTextNoCase(record.files[i].name, record.files[j].name) == 0) return false;
        }
    }
    for (const Rename& rename : record.undo) {
        if (!IsPlainName(rename.from) || !IsPlainName(rename.to) || CompareTextNoCase(rename.from, rename.to) == 0) {
            return false;
        }
    }
    return true;
}

bool IsRecordOfDatabase(const SwapRecord& record, std::string_view database) {
    // "<database>.???": the files a fetch of the database downloads.
    const auto isFileOfDatabase = [database](const std::string& name) {
        // With database "SALES", only 9-character names of the form "sales.xxx" pass; the three
        // chars after the dot are not checked.
        return name.size() == database.size() + 4 && name[database.size()] == '.' &&
               CompareTextNoCase(std::string_view(name).substr(0, database.size()), database) == 0;
    };
    for (const SwapFile& file : record.files) {
        if (!isFileOfDatabase(file.name)) return false;
    }
    const std::string journal = recdb::JournalName(database);
    for (const Rename& rename : record.undo) {
        if (CompareTextNoCase(rename.from, journal) != 0 || !recdb::IsSetAsideJournalName(journal, rename.to)) {
            return false;
        }
    }
    return true;
}

size_t MostSwapRecordBytes() {
    // 20 + 4096*(1+2+259) + 2*16*(2+259) + 4 = 1,081,528 bytes.
    return kNames + kMostFiles * (kFlagsSize + kNameLengthSize + kLongestName) +
           2 * kMostRenames * (kNameLengthSize + kLongestName) + kCrcSize;
}

std::vector<uint8_t> EncodeSwapRecord(const SwapRecord& record) {
    if (!IsValidSwapRecord(record)) return {};
    std::vector<uint8_t> bytes(kNames);
    image::PutBytes(bytes.data(), 0, kMagic, kMagicSize);
    image::Put<int32_t>(bytes.data(), kFileCount, static_cast<int32_t>(record.files.size()));
    image::Put<int32_t>(bytes.data(), kRenameCount, static_cast<int32_t>(record.undo.size()));
    for (const SwapFile& file : record.files) {
        bytes.push_back(file.hadOldCopy ? kHadOldCopy : 0);
        PutName(bytes, file.name);
    }
    for (const Rename& rename : record.undo) {
        PutName(bytes, rename.from);
        PutName(bytes, rename.to);
    }
    const size_t crcAt = bytes.size();
    bytes.resize(crcAt + kCrcSize);
    // The length counts the CRC bytes and is written before the CRC is computed, so the CRC covers
    // it.
    image::Put<int32_t>(bytes.data(), kLength, static_cast<int32_t>(bytes.size()));
    image::Put<uint32_t>(bytes.data(), crcAt, recdb::Crc32(std::span<const uint8_t>(bytes.data(), crcAt)));
    return bytes;
}

std::optional<SwapRecord> DecodeSwapRecord(std::span<const uint8_t> bytes) {
    // The size bound comes before any parsing, so a huge input is rejected without reading its
    // counts.
    if (bytes.size() < kNames + kCrcSize || bytes.size() > MostSwapRecordBytes()) return std::nullopt;
    if (std::string_view(reinterpret_cast<const char*>(bytes.data()), kMagicSize) != kMagic) return std::nullopt;
    const auto length = image::Get<int32_t>(bytes.data(), kLength);
    const auto files = image::Get<int32_t>(bytes.data(), kFileCount);
    const auto renames = image::Get<int32_t>(bytes.data(), kRenameCount);
    if (length < 0 || static_cast<size_t>(length) != bytes.size() || files < 0 ||
        static_cast<size_t>(files) > kMostFiles || renames < 0 || static_cast<size_t>(renames) > kMostRenames) {
        return std::nullopt;
    }
    const size_t end = bytes.size() - kCrcSize;
    // The CRC is checked before any name is read, so damaged bytes never reach ReadName.
    if (image::Get<uint32_t>(bytes.data(), end) != recdb::Crc32(bytes.first(end))) return std::nullopt;

    SwapRecord record;
    size_t at = kNames;
    // The count was bounded by kMostFiles just above, so this allocation stays bounded.
    record.files.resize(static_cast<size_t>(files));
    for (SwapFile& file : record.files) {
        // A flag byte other than 0 or 1 rejects the record.
        if (at >= end || (bytes[at] & ~kHadOldCopy) != 0) return std::nullopt;
        file.hadOldCopy = bytes[at++] == kHadOldCopy;
        if (!ReadName(bytes, end, at, file.name)) return std::nullopt;
    }
    record.undo.resize(static_cast<size_t>(renames));
    for (Rename& rename : record.undo) {
        if (!ReadName(bytes, end, at, rename.from) || !ReadName(bytes, end, at, rename.to)) return std::nullopt;
    }
    // Extra bytes between the names and the CRC fail the at != end test; the validity check then
    // rejects repeated or non-plain names.
    if (at != end || !IsValidSwapRecord(record)) return std::nullopt;
    return record;
}

bool IsCutShortSwapRecord(std::span<const uint8_t> bytes) {
    // An empty span counts too, since all_of is true on no elements.
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; })) return true;
    // Reached only by bytes that fail to decode, so a whole record never counts as torn here.
    if (bytes.size() <= MostSwapRecordBytes() && !DecodeSwapRecord(bytes) &&
        IsTornBySectors(bytes, std::string_view(kMagic, kMagicSize), kLength)) {
        return true;
    }
    const size_t magic = std::min(bytes.size(), kMagicSize);
    if (std::memcmp(bytes.data(), kMagic, magic) != 0) return false;
    // Magic, or the part of it present, with the length field not yet complete.
    if (bytes.size() < kLength + sizeof(int32_t)) return true;
    const auto length = image::Get<int32_t>(bytes.data(), kLength);
    // A whole record has length equal to size and gives false; for example, 100 bytes claiming 300
    // give true.
    return length > 0 && static_cast<size_t>(length) > bytes.size() &&
           static_cast<size_t>(length) <= MostSwapRecordBytes();
}

}  // namespace fetchswap
