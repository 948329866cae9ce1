/*
 * Encodes and decodes the channel swap's record as a fixed layout: a 64-byte head (magic, total
 * length, file count, 48-byte backup folder field), one 24-byte entry per file, and a trailing
 * CRC-32. EncodeSwapRecord refuses anything IsValidSwapRecord rejects. DecodeSwapRecord accepts
 * bytes only when every field checks out and re-encoding the result gives the very same bytes, so
 * the two round-trip exactly. IsCutShortSwapRecord tells the leftovers of a torn write apart from
 * bytes that were never a record.
 */
#include "storage/loggerdata/channel_swap_record.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "storage/recdb/byte_image.h"
#include "storage/recdb/rollback_journal.h"

namespace channelswap {

namespace {

// Layout: magic, length of the whole record, file count, the backup folder's name, then one
// entry per file (its name, zero-terminated in a 13-byte field, 3 zero bytes, its index), then
// the CRC-32 of everything before it.
constexpr char kMagic[] = "DVCHSWP1";
constexpr size_t kMagicSize = 8;
constexpr size_t kLength = 8;   // uint32
constexpr size_t kCount = 12;   // uint32
constexpr size_t kBackup = 16;  // char[48]
constexpr size_t kBackupWidth = 48;
// Entries start at byte 64: 8 bytes of magic, 4 of length, 4 of count, and the 48-byte backup
// field.
constexpr size_t kEntries = kBackup + kBackupWidth;
constexpr size_t kEntryName = 0;  // char[13]
constexpr size_t kEntryNameWidth = 13;
// Bytes 13 to 15 of an entry are never written, so they stay zero between the name field and the
// 8-byte index.
constexpr size_t kEntryIndex = 16;  // uint64
constexpr size_t kEntrySize = 24;
constexpr size_t kCrcSize = 4;
constexpr char kBackupPrefix[] = "12swapbackup_";

// Rejects control bytes, DEL and the characters Windows forbids in file names. A '\0' fails the
// range test, and strchr would also match the string's terminator for it.
bool IsPlainCharacter(char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return byte >= 0x20 && byte != 0x7F && std::strchr("\\/:*?\"<>|", ch) == nullptr;
}

// Accepts only 12-character names with the dot at index 8 and channel 01 or 02, such as
// "A0012001.01D". Names beginning with V or v are never swapped, so they are never recorded.
bool IsSwappedFileName(std::string_view name) {
    if (name.size() != 12 || name[8] != '.' || name[0] == 'V' || name[0] == 'v') return false;
    if (!std::all_of(name.begin(), name.end(), IsPlainCharacter)) return false;
    const std::string_view channel = name.substr(9, 2);
    return channel == "01" || channel == "02";
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return upper;
}

// A record of n files takes 64 + 24n + 4 bytes: 68 for none and 98372 for kMostFiles.
size_t SizeFor(size_t files) { return kEntries + files * kEntrySize + kCrcSize; }

}  // namespace

bool IsValidSwapRecord(const SwapRecord& record) {
    const std::string_view backup = record.backupFolder;
    // At most 47 characters, so the name and its terminator fit the 48-byte field. File names are
    // 12 characters and fit the 13-byte field the same way.
    if (backup.size() >= kBackupWidth || !backup.starts_with(kBackupPrefix)) return false;
    if (!std::all_of(backup.begin(), backup.end(), IsPlainCharacter)) return false;
    if (record.files.size() > kMostFiles) return false;
    // Duplicates are compared upper-cased, so two names differing only in case are refused.
    std::set<std::string> seen;
    for (const SwapFile& file : record.files) {
        if (!IsSwappedFileName(file.name) || !seen.insert(Upper(file.name)).second) return false;
    }
    return true;
}

std::vector<uint8_t> EncodeSwapRecord(const SwapRecord& record) {
    if (!IsValidSwapRecord(record)) return {};
    // The buffer is zero-filled, so whatever no field writes stays zero.
    std::vector<uint8_t> bytes(SizeFor(record.files.size()), 0);
    image::PutBytes(bytes.data(), 0, kMagic, kMagicSize);
    image::Put<uint32_t>(bytes.data(), kLength, static_cast<uint32_t>(bytes.size()));
    image::Put<uint32_t>(bytes.data(), kCount, static_cast<uint32_t>(record.files.size()));
    image::PutText(bytes.data(), kBackup, kBackupWidth, record.backupFolder.c_str());
    for (size_t i = 0; i < record.files.size(); ++i) {
        const size_t at = kEntries + i * kEntrySize;
        image::PutText(bytes.data(), at + kEntryName, kEntryNameWidth, record.files[i].name.c_str());
        image::Put<uint64_t>(bytes.data(), at + kEntryIndex, record.files[i].index);
    }
    // The CRC covers every byte before it, head and entries alike.
    const size_t crcAt = bytes.size() - kCrcSize;
    image::Put<uint32_t>(bytes.data(), crcAt, recdb::Crc32(std::span<const uint8_t>(bytes.data(), crcAt)));
    return bytes;
}

std::optional<SwapRecord> DecodeSwapRecord(std::span<const uint8_t> bytes) {
    // The size is bounded before any field is read: fewer than 68 bytes cannot hold the head and
    // the CRC.
    if (bytes.size() < SizeFor(0) || bytes.size() > MostSwapRecordBytes()) return std::nullopt;
    if (std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) return std::nullopt;
    const auto count = image::Get<uint32_t>(bytes.data(), kCount);
    // The count is bounded before SizeFor is called. The length field, the count and the span size
    // must all agree; for example, a count of 2 needs exactly 116 bytes.
    if (image::Get<uint32_t>(bytes.data(), kLength) != bytes.size() || count > kMostFiles ||
        SizeFor(count) != bytes.size()) {
        return std::nullopt;
    }
    const size_t crcAt = bytes.size() - kCrcSize;
    if (image::Get<uint32_t>(bytes.data(), crcAt) != recdb::Crc32(bytes.first(crcAt))) return std::nullopt;
    SwapRecord record;
    record.backupFolder = std::string(image::GetTextView(bytes.data(), kBackup, kBackupWidth));
    for (size_t i = 0; i < count; ++i) {
        const size_t at = kEntries + i * kEntrySize;
        record.files.push_back({std::string(image::GetTextView(bytes.data(), at + kEntryName, kEntryNameWidth)),
                                image::Get<uint64_t>(bytes.data(), at + kEntryIndex)});
    }
    // Re-encoding and comparing rejects anything EncodeSwapRecord would not write itself, such as
    // non-zero bytes in an entry's three-byte gap.
    if (!IsValidSwapRecord(record) || EncodeSwapRecord(record) != std::vector<uint8_t>(bytes.begin(), bytes.end())) {
        return std::nullopt;
    }
    return record;
}

bool IsCutShortSwapRecord(std::span<const uint8_t> bytes) {
    // An empty span counts as cut short too: all_of is true for no bytes, so it returns here
    // before memcmp reads anything.
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; })) return true;
    // Only as much of the magic as there is gets compared, so a 3-byte start of it can still count
    // as cut short.
    if (std::memcmp(bytes.data(), kMagic, std::min(bytes.size(), kMagicSize)) != 0) return false;
    // Fewer than 12 bytes leave the length field incomplete, so a matching start of the magic is
    // enough.
    if (bytes.size() < kLength + sizeof(uint32_t)) return true;
    const auto length = image::Get<uint32_t>(bytes.data(), kLength);
    // The stated length must run past the bytes present without exceeding the largest record. For
    // example, 40 bytes claiming 116 qualify, but 116 bytes claiming 116 do not.
    return length > bytes.size() && length <= MostSwapRecordBytes();
}

size_t MostSwapRecordBytes() { return SizeFor(kMostFiles); }

}  // namespace channelswap
