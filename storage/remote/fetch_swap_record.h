// The swap record of a database fetch as bytes: the files whose new copies take the place of the
// old ones, each with whether it had an old copy when the swap began, and the renames the fetch's
// caller makes to get ready, which a swap that rolls back undoes; guarded by a CRC-32. The record
// names files only; the names each file has during the swap follow from its own (fetch_swap.h).
// Encoding and decoding are pure functions over byte spans.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The names the fetch gives its own files beside a database's: a file's new copy while it is
// downloaded and until it takes the file's name, the old copy while the new one takes its place,
// the swap record of a database, and a file's time stamp (ftp_time_stamp.h).
inline constexpr char kFetchPartPrefix[] = "FTPPART-";
inline constexpr char kFetchOldPrefix[] = "FTPOLD-";
inline constexpr char kFetchSwapPrefix[] = "FTPSWAP-";
inline constexpr char kFetchStampPrefix[] = "FTPTIME-";

// True for a name that begins with one of the fetch's prefixes (in any case).
bool IsFetchOwnName(std::string_view name);

namespace fetchswap {

// The most files and renames a record holds, and the longest name.
inline constexpr size_t kMostFiles = 4096;
inline constexpr size_t kMostRenames = 16;
inline constexpr size_t kLongestName = 259;

// A file of the swap: its name, and whether an old copy lay under that name when the swap began.
struct SwapFile {
    std::string name;
    bool hadOldCopy = false;

    bool operator==(const SwapFile&) const = default;
};

// A file the caller renames in the folder (`from` becomes `to`), to be renamed back when the swap
// rolls back.
struct Rename {
    std::string from;
    std::string to;

    bool operator==(const Rename&) const = default;
};

struct SwapRecord {
    std::vector<SwapFile> files;  // in the order the swap takes them
    std::vector<Rename> undo;     // in the order they are made
};

// True when every name is a plain file name (ftp_names.h) of at most kLongestName characters
// that is none of the fetch's own, no file is named twice (in any case), no rename's two names
// are the same, and the counts are within their bounds: what a record may hold.
bool IsValidSwapRecord(const SwapRecord& record);

// True when the record concerns database `database` alone: every file is one of its files
// ("<database>.???", in any case) and every rename sets its rollback journal aside
// ("<database>-journal" to a name rollback_journal_file.h gives a journal set aside).
bool IsRecordOfDatabase(const SwapRecord& record, std::string_view database);

// The record's bytes; empty when the record is not valid.
std::vector<uint8_t> EncodeSwapRecord(const SwapRecord& record);
// The record in `bytes`, or none when they are not a whole valid record (cut short, damaged, not
// a record, names that are not plain or that repeat).
std::optional<SwapRecord> DecodeSwapRecord(std::span<const uint8_t> bytes);
// True when `bytes` are what a write of a record that was cut short can leave: nothing, only
// zeros (a power cut before the bytes reached the disk), the start of a record (its magic, or
// the part of it there is) that is shorter than the length it gives, or than its length field,
// or a record that does not decode with sectors a power cut kept from the disk (torn_record.h).
bool IsCutShortSwapRecord(std::span<const uint8_t> bytes);
// The largest record EncodeSwapRecord writes.
size_t MostSwapRecordBytes();

}  // namespace fetchswap
